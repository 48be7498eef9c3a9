/*
 * Keeps the sample printer as tables in memory that can be edited, and writes them as five
 * resource files and an INI file. The edits by parameter look it up with Definition first, so an
 * unknown id throws before anything has changed.
 */
#include "sample/resources/printer.h"

#include <filesystem>
#include <stdexcept>

#include "sample/resources/tables.h"

namespace tavo::sample {
namespace {

void EraseFromModes(pmi::Index& index, pmi::Id id) {
  for (pmi::Mode& mode : index.modes) {
    std::erase_if(mode.own, [id](const pmi::Setting& setting) { return setting.id == id; });
  }
}

// The lines come out sorted by key, as the map keeps them.
pmi::Image IniText(const std::map<std::string, std::string>& keys) {
  std::string text;
  for (const auto& [key, value] : keys) text += key + "=" + value + "\n";
  return {text.begin(), text.end()};
}

}  // namespace

Printer::Printer(const Ints& inks)
    : index(PrintModeIndex(inks)),
      commands(CommandGroups()),
      inkTables(InkTables(inks)),
      ini{{"PM", BesideIni(kIndexFile)},
          {"HR", BesideIni(kHalftoneFile)},
          {"MR", BesideIni(kInterleaveFile)},
          {"CR", BesideIni(kCommandFile)},
          {"AR", BesideIni(kInkFile)}} {}

pmi::Param& Printer::Definition(int32_t id) {
  for (pmi::Param& definition : index.params) {
    if (definition.id == id) return definition;
  }
  throw std::out_of_range("The printer has no parameter " + std::to_string(id));
}

pmi::Mode& Printer::Mode(int32_t number) {
  for (pmi::Mode& mode : index.modes) {
    if (mode.index == number) return mode;
  }
  throw std::out_of_range("The printer has no mode " + std::to_string(number));
}

void Printer::Set(int32_t id, pmi::Value value) {
  Definition(id).defaults = value;
  for (pmi::Mode& mode : index.modes) {
    for (pmi::Setting& setting : mode.own) {
      // Only modes that already name the parameter among their own values are changed; the others
      // follow the new default when the index is built.
      if (setting.id == id) setting.value = value;
    }
  }
}

void Printer::Unset(int32_t id) {
  pmi::Type& type = Definition(id).type;
  // An empty scalar would be written as 0, while an empty list stays empty.
  if (type == pmi::Type::Int || type == pmi::Type::Bool) type = pmi::Type::Ints;
  Set(id, {});
}

void Printer::Remove(int32_t id) {
  // Definition returns a reference into the vector, so the difference of the addresses is the
  // row's position.
  index.params.erase(index.params.begin() + (&Definition(id) - index.params.data()));
  std::erase(index.infoIds, pmi::Id(id));
  EraseFromModes(index, id);
}

std::string Printer::Write(const std::string& directory) const {
  const auto write = [&directory](const char* file, const pmi::Image& content) {
    const std::string path = (std::filesystem::path(directory) / file).make_preferred().string();
    pmi::WriteFile(path, content);
    return path;
  };
  write(kIndexFile, pmi::Build(index));
  write(kHalftoneFile, pmi::BuildHalftoneResource(layerTables));
  write(kInterleaveFile, pmi::BuildInterleaveResource());
  write(kCommandFile, commands::Build(commands));
  write(kInkFile, inkTables.Build());
  // The INI file comes last: if a resource cannot be written, the exception leaves before this
  // line.
  return write(kIniFile, IniText(ini));
}

}  // namespace tavo::sample
