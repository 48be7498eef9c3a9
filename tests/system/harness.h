// A host for tests, benchmarks and fuzzers. It drives the built libraries through their C interfaces:
//
//   TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .mode = mode::kOneBit, .threads = 3});
//   const Page page{{TestImage(TAVO_DATA_RGB, 50, 40)}};
//   host.PrintJob(page, BandsOf(page, 16));
//   EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");
//
// The calls that return a TAVO_RESULT are the engine's, one to one. The others throw when the engine fails, with the
// call, the code and the engine's text. For anything else, hand Handle() to the C functions.
#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sample/proof/printout.h"
#include "sample/resources/printer.h"
#include "tests/support/files.h"
#include "tests/system/expected_dots.h"
#include "tests/system/page.h"

namespace tavo::test {

namespace ink = sample::ink;
namespace ink_amounts = sample::ink_amounts;
namespace mode = sample::mode;
namespace param = sample::param;
namespace pmi = sample::pmi;
namespace public_id = sample::public_id;
using sample::Difference;
using sample::DotPage;
using sample::Group;
using sample::Printer;
using sample::Printout;

enum class Logs {
  Off,
  Errors,    // so that TAVO_GetErrDetails has its text; TableInfo.log comes with it
  ApiTrace,  // API.log as well. Other categories are switched on with the INI key LogLevel.
};

struct HostOptions {
  int32_t spoolType = TAVO_SPOOL_LINE_RECORDS;
  std::optional<int32_t> mode;  // becomes the printer's default; else kTwoBit, or kDirectRaster for spool type 5
  std::optional<int32_t> threads;
  int32_t ringMegabytes = 0;
  bool inkModule = false;
  Ints inks = sample::kCmyk;
  Logs logs = Logs::Errors;
  bool imageDumps = false;
  // Has the last word on the printer and its INI keys.
  std::function<void(Printer&)> change;
  // False: the files are written, and the test calls Create.
  bool create = true;
  // False: the output is only counted.
  bool record = true;
};

struct Block {
  Bytes data;
  int32_t tag = 0;  // spool type 1 only
  std::thread::id thread;
};

// A call of spool type 2 or 3.
struct DataOut {
  Ints inks;
  TAVO_RECT rect;
  int32_t bitsPerPixel;
  int32_t bytesPerLine;
  int32_t group;
  std::vector<Bytes> planes;  // one for each ink; empty for a null plane
};

struct ErrorDetails {
  uint32_t origin = 0;
  int32_t detail = 0;
  std::string text;
};

// A call's result and the engine's text, for tables of failures.
struct Outcome {
  TAVO_RESULT result = TAVO_OK;
  std::string text;

  bool operator==(const Outcome&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Outcome& outcome);

// The one of the three callbacks that the spool type calls.
TAVO_SPOOL_FUNC SpoolFunction(int32_t spoolType, TAVO_WRITE_FUNC write, TAVO_TAGGED_WRITE_FUNC taggedWrite,
                              TAVO_DATA_OUT_FUNC dataOut);

class TestHost {
 public:
  explicit TestHost(HostOptions options = {});
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // ---- Files ----

  // Holds the printer's files, and the directories "log" and "dumps".
  const TempDir& Directory() const { return directory_; }
  const std::string& IniPath() const { return iniPath_; }
  // The log whose name ends so, for example "ErrStrInfo.log"; empty when there is none.
  std::string Log(const std::string& nameEnd) const;

  // ---- The engine's calls ----

  // TAVO_SPOOL_DEFAULT goes through TAVO_CreateInstance, with a plain write function.
  TAVO_RESULT Create();
  // The destructor deletes an instance that is left.
  TAVO_RESULT Delete();
  TAVO_HANDLE Handle() const { return handle_; }

  TAVO_RESULT StartJob() { return TAVO_StartJob(handle_); }
  TAVO_RESULT EndJob() { return TAVO_EndJob(handle_); }
  // The page must live until it ends.
  TAVO_RESULT StartPage(const Page& page);
  TAVO_RESULT StartPage(const Page&&) = delete;
  TAVO_RESULT StartPage(PageRecords& records);
  TAVO_RESULT EndPage(int32_t flag = TAVO_PAGE_COMPLETE) { return TAVO_EndPage(handle_, flag); }
  // TAVO_HtBandOutIA for one halftoned image, TAVO_BandOut2 when any image is planar, else TAVO_BandOut.
  TAVO_RESULT BandOut(const Page& page, const Band& band);
  TAVO_RESULT BandOut(const Page& page, const BandRecords& records);

  ErrorDetails Error() const;
  Outcome OutcomeOf(TAVO_RESULT result) const { return {result, Error().text}; }
  // Throws unless the result is TAVO_OK.
  void Check(TAVO_RESULT result, const char* call = "The call") const;

  // ---- Whole pages and jobs. Without bands, the page goes in one. ----

  void PrintPage(const Page& page, const Bands& bands = {});
  void PrintJob(const Page& page, const Bands& bands = {});

  // ---- Parameters, by internal id and whatever their access ----

  // Goes through TAVO_SetValue where a host may, so that the engine hears of the change.
  void Set(int32_t id, int32_t value) { Set(id, Ints{value}); }
  void Set(int32_t id, const Ints& values);
  void SetBytes(int32_t id, const Bytes& bytes);
  void SetText(int32_t id, const std::string& text);

  int32_t Get(int32_t id) const;
  Ints GetInts(int32_t id) const;
  int64_t GetLong(int32_t id) const;
  Bytes GetBytes(int32_t id) const;
  std::string GetText(int32_t id) const;
  // DotCountTotals or DotCountRaw: one count for each ink at one bit per dot, three at two bits.
  std::vector<uint64_t> DotCounts(int32_t id = param::DotCountTotals) const;

  // ---- The output. Any thread may deliver it. ----

  // Is asked for the answer to each write and data-out call, numbered from 1 from now on. What it answers with 0 is not
  // recorded. It runs on the delivering thread and may block. An empty one accepts everything again.
  using Answer = std::function<int32_t(int32_t number)>;
  void AnswerWrites(Answer answer);
  void RefuseWrite(int32_t number);
  void RefuseWritesFrom(int32_t number);

  std::vector<Block> Blocks() const;
  Bytes Stream() const;
  std::vector<DataOut> DataOuts() const;
  uint64_t ByteCount() const;
  void ClearOutput();

  Printout Decode() const { return sample::Decode(Stream()); }
  // Throws unless the stream holds exactly one page.
  DotPage OnlyPage() const;

  // What the page should come out as in the current print mode. See expected_dots.h.
  Screening CurrentScreening() const;
  DotPage ExpectedDots(const Page& page, const Bands& bands = {}) const;

 private:
  struct Callbacks;

  void SetValues(int32_t id, const void* values, size_t count);
  template <typename T>
  std::vector<T> GetValues(int32_t id) const;

  HostOptions options_;
  TempDir directory_;
  Printer printer_;
  std::string iniPath_;
  TAVO_HANDLE handle_ = nullptr;
  std::unique_ptr<PageRecords> openPage_;

  mutable std::mutex outputLock_;
  std::shared_ptr<Answer> answer_;
  int32_t writeCount_ = 0;
  uint64_t byteCount_ = 0;
  std::vector<Block> blocks_;
  std::vector<DataOut> dataOuts_;
};

}  // namespace tavo::test
