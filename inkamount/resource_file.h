// The resource file, which describes one printer.
//
//   header       16 signature; 2 byte-order mark ("MM": numbers are big-endian, else little-endian); 2 unused;
//                4 length of the checksummed bytes plus the digest; 4 unused; 4 offset of the directory; 16 unused
//   directory    4 unused; 4 offset of the id table; 4 offset of the entry table; 4 unused
//   id table     4 number of entries; 4 unused; for each entry 8 unused (an id and a value)
//   entry table  for each entry: 4 id; 1 type; 1 number of values; 2 unused; the values
//   digest       16, directly after the last entry: the MD5 of the checksummed bytes, which start at offset 0
//
// Types 0 and 1 are int32, 2 bytes, 3 characters, 4 floats and 5 doubles.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "inkamount/param_dict.h"

namespace zukora {

struct ResourceEntry {
  ZuParamId id;
  ParamValues values;
};

// What a file that has passed every check holds.
struct ResourceImage {
  std::vector<ResourceEntry> entries;  // in file order
};

// Throws InvalidResource for bad content. The stream must be binary and able to seek.
ResourceImage ReadResource(std::istream& stream);

// Also throws InvalidArgument when the path names no regular file.
ResourceImage ReadResourceFile(const std::string& path);

// Stores the entries over what the dictionary holds; one without values erases its id.
void StoreEntries(const ResourceImage& image, ParamDict& dict);

class ResourceLoader {
 public:
  // Reads the file and stores its entries. Returns ZU_OK or throws; nothing of a file that fails a check is stored.
  static ZuResult Load(const std::string& path, ParamDict& dict);
};

}  // namespace zukora
