// The built library, as a host sees it, and two made-up printers.
#pragma once

#include <gmock/gmock.h>
#include <zukora/zukora.h>

#include <string>
#include <vector>

#include "sample/resources/ink_resource_writer.h"
#include "tests/inkamount/log_directory.h"
#include "tests/inkamount/platform.h"
#include "tests/support/files.h"

namespace zukora::test {

using tavo::sample::InkResourceWriter;
using tavo::test::Bytes;
using tavo::test::TempDir;

// Loaded for as long as the object lives.
class Module {
  Holder library_ = OpenLibrary(tavo::test::BuiltFile(ZUKORA_FILE_NAME));

 public:
#define ZU_ENTRY(name) \
  decltype(&Zu##name) name = reinterpret_cast<decltype(&Zu##name)>(FindFunction(library_, "Zu" #name))
  ZU_ENTRY(CreateInstance);
  ZU_ENTRY(DeleteInstance);
  ZU_ENTRY(StartJob);
  ZU_ENTRY(EndJob);
  ZU_ENTRY(StartPage);
  ZU_ENTRY(EndPage);
  ZU_ENTRY(SetValue);
  ZU_ENTRY(GetValue);
  ZU_ENTRY(AddDotCount);
#undef ZU_ENTRY

  // The result of creating an instance, which is deleted again.
  ZuResult TryCreate(const std::string& path) const;
};

// Values for a parameter, stored as doubles or as int32, as its id says. None erase it.
struct Setting {
  ZuParamId id;
  std::vector<double> values;
};
using Settings = std::vector<Setting>;

class Instance {
 public:
  Instance(const Module& zu, const std::string& path);  // throws when it cannot be created
  ~Instance() { zu_.DeleteInstance(handle_); }
  Instance(const Instance&) = delete;

  operator ZuHandle() const { return handle_; }

  void Set(const Settings& settings) const;
  std::vector<int32_t> Ints(ZuParamId id) const;
  std::vector<int32_t> Amounts() const { return Ints(ZUIDS32_ZU_INK_AMOUNT); }

  // A page with one ZuAddDotCount for each list, and a job of one such page. Both run to their end and return the first
  // failure.
  using Counts = std::vector<std::vector<uint64_t>>;
  ZuResult Page(const Counts& counts = {}) const;
  ZuResult Job(const Counts& counts = {}) const;

 private:
  const Module& zu_;
  ZuHandle handle_ = nullptr;
};

// Inks 0 and 1, whose dots of sizes 1 to 3 have the volumes 4, 8 and 12; no extra dots; divisors of 1.
InkResourceWriter PlainPrinter();

// Inks 10 and 20, with every kind of table, and print conditions for it. See the definitions for the figures.
InkResourceWriter FullPrinter();
Settings FullConditions();

// Matches the message with which a failure is logged.
testing::Matcher<std::vector<std::string>> HasError(ZuResult code, const std::string& text);

class ModuleTest : public testing::Test {
 protected:
  std::string Write(const Bytes& resource) const { return dir.Write("printer.rsc", resource); }
  Instance Create(const InkResourceWriter& resource) const { return Instance(zu, Write(resource.Build())); }

  TempDir dir;
  Module zu;
};

// A base of its own, so that the directory outlives the module.
struct WithLogDirectory {
  WithLogDirectory() { log.Make(); }
  LogDirectory log;
};

class LoggingModuleTest : protected WithLogDirectory, public ModuleTest {};

}  // namespace zukora::test
