// Writes the sample printer into the directory in which its modules lie. The build runs it.
#include <exception>
#include <iostream>

#include "sample/resources/printer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::cerr << "usage: make_printer DIRECTORY [INI_KEY MODULE_FILE]...\n";
    return 2;
  }
  try {
    tavo::sample::Printer printer;
    for (int i = 2; i < argc; i += 2) printer.ini[argv[i]] = tavo::sample::BesideIni(argv[i + 1]);
    printer.Write(argv[1]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "make_printer: " << error.what() << "\n";
    return 1;
  }
}
