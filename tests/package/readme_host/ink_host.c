/*
 * Exits with 0 only if a module can be created from the single argument and deleted again; a
 * failed creation skips the deletion.
 */
#include <zukora/zukora.h>

int main(int argc, char** argv) {
  ZuHandle module;
  return argc == 2 && ZuCreateInstance(&module, argv[1]) == ZU_OK && ZuDeleteInstance(module) == ZU_OK ? 0 : 1;
}
