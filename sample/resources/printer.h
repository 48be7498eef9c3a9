// The made-up printer as a description, which can be changed before it is written out:
//
//   Printer printer;
//   printer.Set(param::BannerMode, 1);
//   printer.ini["HT"] = halftoneModulePath;
//   const std::string iniPath = printer.Write(directory);
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sample/resources/command_language.h"
#include "sample/resources/command_resource_writer.h"
#include "sample/resources/ids.h"
#include "sample/resources/ink_resource_writer.h"
#include "sample/resources/pmi_builder.h"

namespace tavo::sample {

using Ints = std::vector<int32_t>;

// Not inline: MinGW's linker warns when optimised and unoptimised files share it.
const Ints kCmyk = {ink::kCyan, ink::kMagenta, ink::kYellow, ink::kBlack};

// All but white, special, extra and derived ink.
Ints ColorInks(Ints inks);

// The volume of a small, a medium and a large dot of any ink. At one bit per dot, every dot is large.
inline constexpr int32_t kDotPicolitres[] = {2, 4, 6};

struct Printer {
  // Every table that goes by ink is made for these.
  explicit Printer(const Ints& inks = kCmyk);

  // These throw std::out_of_range for a parameter or a mode that the printer does not have.
  pmi::Param& Definition(int32_t id);
  pmi::Mode& Mode(int32_t number);
  // The parameter's default, in every mode.
  void Set(int32_t id, pmi::Value value);
  // Leaves a number without a value, by making it an empty list.
  void Unset(int32_t id);
  void Remove(int32_t id);

  // Writes the files into a directory that exists, and returns the INI file's path.
  std::string Write(const std::string& directory) const;

  pmi::Index index;
  commands::Groups commands;
  InkResourceWriter inkTables;
  pmi::OnePassLayerTables layerTables;
  // Names the resource files by relative paths. The modules' paths (HT, LS and AM) are left to the caller.
  std::map<std::string, std::string> ini;
};

// The names of the files, besides kIniFile.
inline constexpr char kIndexFile[] = "printer_modes.tdf";
inline constexpr char kHalftoneFile[] = "printer_halftone.tdf";
inline constexpr char kInterleaveFile[] = "printer_interleave.tdf";
inline constexpr char kCommandFile[] = "printer_commands.bin";
inline constexpr char kInkFile[] = "printer_inks.bin";

// How an INI file names a file in its own directory.
inline std::string BesideIni(const std::string& file) { return ".\\" + file; }

// A group's command in the printer's own language.
commands::Command FramedCommand(Group group, const commands::Command& payload = {});

}  // namespace tavo::sample
