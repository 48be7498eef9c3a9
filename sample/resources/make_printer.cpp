// Writes the sample printer into the directory in which its modules lie. The build runs it.
#include <exception>
#include <filesystem>
#include <iostream>

#include "sample/resources/printer.h"

int main(int argc, char** argv) {
  // Program, directory and whole pairs make an even count; an odd one means a key without its
  // file.
  if (argc < 2 || argc % 2 != 0) {
    std::cerr << "usage: make_printer DIRECTORY [INI_KEY MODULE_FILE]...\n";
    return 2;
  }
  try {
    using namespace tavo::sample;
    Printer printer;
    const auto write = [&](const std::filesystem::path& directory, const std::string& wayToModules) {
      for (int i = 2; i < argc; i += 2) printer.ini[argv[i]] = BesideIni(wayToModules + argv[i + 1]);
      std::filesystem::create_directories(directory);
      printer.Write(directory.string());
    };
    // Must come before PrintMode is changed, since both writes use the same printer.
    write(argv[1], "");
    printer.Set(param::PrintMode, mode::kStacked);
    // This copy lies one directory deeper, so its module paths lead back up. They replace those
    // set by the first write.
    write(std::filesystem::path(argv[1]) / kStackedPrinterDirectory, "..\\");
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "make_printer: " << error.what() << "\n";
    return 1;
  }
}
