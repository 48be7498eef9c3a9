/*
 * Plays the host program around the engine and keeps what comes back. The constructor turns the
 * options into printer settings, writes them to a temporary directory and creates an instance from
 * the INI file there, with the host itself as the user pointer. The engine then delivers through
 * static callbacks, which number and store the deliveries under one lock, since they may come on
 * any thread. The readers take the same lock and return copies. Printing helpers and parameter
 * access turn engine failures into exceptions that carry the engine's own text.
 */
#include "tests/system/harness.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace tavo::test {
namespace {

// A file of this name in the log directory replaces the API trace by a category that does not exist.
constexpr char kNoTraceMarker[] = "log/512";

// Must run before the printer's files are written, or its settings miss the INI file. An unset
// thread count or a ring size of 0 adds no key.
void Configure(Printer& printer, const HostOptions& options, const TempDir& directory) {
  const bool raster = options.spoolType == TAVO_SPOOL_DIRECT_RASTER;
  printer.Set(param::PrintMode, options.mode.value_or(raster ? mode::kDirectRaster : mode::kTwoBit));

  printer.ini["HT"] = BuiltLibrary("sample_halftone");
  printer.ini["LS"] = BuiltLibrary("sample_interleave");
  if (options.inkModule) printer.ini["AM"] = BuiltFile(TAVO_INK_MODULE_FILE);
  if (options.threads) printer.ini["HT_ThreadNum"] = std::to_string(*options.threads);
  if (options.ringMegabytes != 0) printer.ini["LS_SpoolBufferSize"] = std::to_string(options.ringMegabytes);
  if (options.logs != Logs::Off) printer.ini["OR"] = directory.MakeDirectory("log");
  // Errors has passed the test above too, so the directory for the marker has been made by now.
  if (options.logs == Logs::Errors) directory.Write(kNoTraceMarker, "");
  if (options.imageDumps) printer.ini["IB"] = directory.MakeDirectory("dumps");

  if (options.change) options.change(printer);
}

}  // namespace

// The cast only erases the function's type. The instance must be created with the same spool type,
// because a call through another signature is undefined.
TAVO_SPOOL_FUNC SpoolFunction(int32_t spoolType, TAVO_WRITE_FUNC write, TAVO_TAGGED_WRITE_FUNC taggedWrite,
                              TAVO_DATA_OUT_FUNC dataOut) {
  switch (spoolType) {
    case TAVO_SPOOL_INTERLEAVE_TAGGED:
      return reinterpret_cast<TAVO_SPOOL_FUNC>(taggedWrite);
    case TAVO_SPOOL_INK_PLANES:
    case TAVO_SPOOL_DOT_PLANES:
      return reinterpret_cast<TAVO_SPOOL_FUNC>(dataOut);
    default:
      return reinterpret_cast<TAVO_SPOOL_FUNC>(write);
  }
}

struct TestHost::Callbacks {
  // Nothing may be thrown into the engine: a host that cannot keep the data refuses them.
  template <typename Record>
  static int32_t Receive(void* user, uint64_t size, const Record& record) noexcept try {
    TestHost& host = *static_cast<TestHost*>(user);
    std::unique_lock lock(host.outputLock_);
    // Counted under the lock, so no two threads get the same number. Refused calls use up a number
    // too.
    const int32_t number = ++host.writeCount_;
    int32_t answer = 1;
    // The copied pointer keeps the function alive if AnswerWrites replaces it during the call. The
    // lock is released meanwhile, so that an answer that blocks holds up neither other deliveries
    // nor the readers. As a result, delivery 2 may be stored before delivery 1.
    if (const auto ask = host.answer_) {
      lock.unlock();
      answer = (*ask)(number);
      lock.lock();
    }
    if (answer == 0) return 0;
    // Storing comes before counting: if memory runs out here, the byte count does not include the
    // refused data.
    if (host.options_.record) record(host);
    host.byteCount_ += size;
    return answer;
  } catch (const std::bad_alloc&) {
    return 0;
  }

  static int32_t TAVO_CALL TaggedWrite(void* user, const uint8_t* data, int32_t length, int32_t tag) {
    return Receive(user, length, [&](TestHost& host) {
      host.blocks_.push_back({Bytes(data, data + length), tag, std::this_thread::get_id()});
    });
  }

  static int32_t TAVO_CALL Write(void* user, const uint8_t* data, int32_t length) {
    return TaggedWrite(user, data, length, 0);
  }

  static int32_t TAVO_CALL Planes(void* user, const uint8_t* const* planes, int32_t inkCount, const int32_t* inks,
                                  const TAVO_RECT* rect, int32_t bitsPerPixel, int32_t bytesPerLine, int32_t group) {
    // Widened before the multiplication, so a large plane does not overflow 32 bits. 16 lines of
    // 100 bytes make 1600, and four inks count as 6400 bytes, null planes included.
    const size_t planeSize = static_cast<size_t>(rect->bottom - rect->top) * bytesPerLine;
    return Receive(user, planeSize * inkCount, [&](TestHost& host) {
      DataOut call{Ints(inks, inks + inkCount), *rect, bitsPerPixel, bytesPerLine, group};
      for (const uint8_t* plane : std::span(planes, inkCount)) {
        // A null plane still takes its place in the list, so that planes[i] belongs to inks[i].
        call.planes.push_back(plane ? Bytes(plane, plane + planeSize) : Bytes());
      }
      host.dataOuts_.push_back(std::move(call));
    });
  }

  static TAVO_SPOOL_FUNC For(int32_t spoolType) { return SpoolFunction(spoolType, Write, TaggedWrite, Planes); }
};

std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
  return out << "0x" << std::hex << outcome.result << std::dec << " \"" << outcome.text << "\"";
}

// The printer reads the inks from options_, since the parameter has been moved from. This relies
// on options_ being declared before printer_.
TestHost::TestHost(HostOptions options) : options_(std::move(options)), printer_(options_.inks) {
  Configure(printer_, options_, directory_);
  iniPath_ = printer_.Write(directory_.Path());
  if (options_.create) Check(Create(), "TAVO_CreateInstance");
}

TestHost::~TestHost() {
  // Runs before any member is destroyed, so the callbacks and the open page's records still exist
  // while the engine shuts down. A failed delete is tried once more, and that result is dropped.
  if (handle_ && Delete() != TAVO_OK) Delete();
}

std::string TestHost::Log(const std::string& nameEnd) const {
  std::string text;
  for (const std::string& path : directory_.FilesEndingIn(nameEnd)) text += ReadText(path);
  return text;
}

// ---- The engine's calls ----

TAVO_RESULT TestHost::Create() {
  const TAVO_SPOOL_FUNC function = Callbacks::For(options_.spoolType);
  return options_.spoolType == TAVO_SPOOL_DEFAULT
             ? TAVO_CreateInstance(&handle_, iniPath_.c_str(), function, this)
             : TAVO_CreateInstance2(&handle_, iniPath_.c_str(), options_.spoolType, function, this);
}

TAVO_RESULT TestHost::Delete() {
  const TAVO_RESULT result = TAVO_DeleteInstance(handle_);
  // After a failure the handle stays, so the error can still be read and the call repeated.
  if (result == TAVO_OK) handle_ = nullptr;
  return result;
}

TAVO_RESULT TestHost::StartPage(const Page& page) {
  auto records = std::make_unique<PageRecords>(page);
  const TAVO_RESULT result = StartPage(*records);
  // The records live on the heap, so this move does not change the addresses given to the engine.
  // They stay until the next page starts successfully; a failed start leaves the earlier ones
  // alone.
  if (result == TAVO_OK) openPage_ = std::move(records);
  return result;
}

TAVO_RESULT TestHost::StartPage(PageRecords& records) {
  return TAVO_StartPage(handle_, &records.base, static_cast<int32_t>(records.images.size()), records.images.data(),
                        static_cast<int32_t>(records.conversions.size()), records.conversions.data());
}

TAVO_RESULT TestHost::BandOut(const Page& page, const Band& band) { return BandOut(page, BandRecords(page, band)); }

TAVO_RESULT TestHost::BandOut(const Page& page, const BandRecords& records) {
  const auto areaCount = static_cast<int32_t>(records.areas.size());
  const AREA_INFO* areas = records.areas.data();
  // One planar image is enough to send all of them through the planar records. A page without
  // images takes the interleaved call.
  if (std::none_of(page.images.begin(), page.images.end(), [](const Image& image) { return image.planar; })) {
    const auto count = static_cast<int32_t>(records.interleaved.size());
    return TAVO_BandOut(handle_, areaCount, areas, count, records.interleaved.data());
  }
  const bool halftoned = page.images.size() == 1 && page.images[0].dataType == TAVO_HALFTONE_DIRECT;
  const auto call = halftoned ? TAVO_HtBandOutIA : TAVO_BandOut2;
  return call(handle_, areaCount, areas, static_cast<int32_t>(records.planar.size()), records.planar.data(), 0);
}

ErrorDetails TestHost::Error() const {
  int32_t origin = 0;
  int32_t detail = 0;
  const char* text = "";
  TAVO_GetErrDetails(handle_, &origin, &detail, &text);
  return {static_cast<uint32_t>(origin), detail, text};
}

void TestHost::Check(TAVO_RESULT result, const char* call) const {
  if (result == TAVO_OK) return;
  const ErrorDetails error = Error();
  std::ostringstream text;
  text << call << " failed with "
       << Outcome{result | error.origin | error.detail, handle_ ? error.text : Log("ErrStrInfo.log")};
  throw std::runtime_error(text.str());
}

void TestHost::PrintPage(const Page& page, const Bands& bands) {
  Check(StartPage(page), "TAVO_StartPage");
  for (const Band& band : OrWholePage(page, bands)) Check(BandOut(page, band), "TAVO_BandOut");
  Check(EndPage(), "TAVO_EndPage");
}

// The first failure throws and skips the calls that would end the page and the job.
void TestHost::PrintJob(const Page& page, const Bands& bands) {
  Check(StartJob(), "TAVO_StartJob");
  PrintPage(page, bands);
  Check(EndJob(), "TAVO_EndJob");
}

// ---- Parameters ----

void TestHost::SetValues(int32_t id, const void* values, size_t count) {
  const pmi::Param& definition = printer_.Definition(id);
  const bool writable = definition.access == pmi::kReadWrite || definition.access == pmi::kWriteOnly;
  // An empty publicId compares as less than 0, so the dereference below is reached only when there
  // is a value.
  if (writable && definition.publicId > 0) {
    Check(TAVO_SetValue(handle_, *definition.publicId, values, static_cast<int32_t>(count)), "TAVO_SetValue");
  } else {
    Check(TAVO_PrvSetValue(handle_, id, values, static_cast<int32_t>(count)), "TAVO_PrvSetValue");
  }
}

void TestHost::Set(int32_t id, const Ints& values) { SetValues(id, values.data(), values.size()); }
void TestHost::SetBytes(int32_t id, const Bytes& bytes) { SetValues(id, bytes.data(), bytes.size()); }
// The count includes the terminating zero.
void TestHost::SetText(int32_t id, const std::string& text) { SetValues(id, text.c_str(), text.size() + 1); }

template <typename T>
std::vector<T> TestHost::GetValues(int32_t id) const {
  // Asks twice: a null buffer yields the count, for which TAVO_ERR_BUFFER is an expected answer,
  // then the values are fetched. T must match the parameter's element type, as nothing here checks
  // it.
  int32_t count = 0;
  const TAVO_RESULT sizing = TAVO_PrvGetValue(handle_, id, nullptr, &count);
  if (sizing != TAVO_ERR_BUFFER) Check(sizing, "TAVO_PrvGetValue");
  std::vector<T> values(count);
  if (count > 0) Check(TAVO_PrvGetValue(handle_, id, values.data(), &count), "TAVO_PrvGetValue");
  return values;
}

// An empty parameter makes at() throw.
int32_t TestHost::Get(int32_t id) const { return GetInts(id).at(0); }
Ints TestHost::GetInts(int32_t id) const { return GetValues<int32_t>(id); }
int64_t TestHost::GetLong(int32_t id) const { return GetValues<int64_t>(id).at(0); }
Bytes TestHost::GetBytes(int32_t id) const { return GetValues<uint8_t>(id); }

std::string TestHost::GetText(int32_t id) const {
  const std::vector<char> text = GetValues<char>(id);
  return {text.begin(), std::find(text.begin(), text.end(), '\0')};
}

std::vector<uint64_t> TestHost::DotCounts(int32_t id) const {
  const Bytes bytes = GetBytes(id);
  std::vector<uint64_t> counts(bytes.size() / sizeof(uint64_t));
  // Copied bytewise, as a byte buffer may not be read as 64-bit numbers. 32 bytes give 4 counts.
  if (!counts.empty()) std::memcpy(counts.data(), bytes.data(), counts.size() * sizeof(uint64_t));
  return counts;
}

// ---- The output ----

void TestHost::AnswerWrites(Answer answer) {
  const std::lock_guard lock(outputLock_);
  // An empty function becomes a null pointer, which Receive takes as accepting everything.
  answer_ = answer ? std::make_shared<Answer>(std::move(answer)) : nullptr;
  writeCount_ = 0;
}

void TestHost::RefuseWrite(int32_t number) {
  // With 3, deliveries 1 and 2 pass, 3 is refused and 4 passes again.
  AnswerWrites([number](int32_t each) { return each != number; });
}

void TestHost::RefuseWritesFrom(int32_t number) {
  AnswerWrites([number](int32_t each) { return each < number; });
}

std::vector<Block> TestHost::Blocks() const {
  const std::lock_guard lock(outputLock_);
  return blocks_;
}

Bytes TestHost::Stream() const {
  const std::lock_guard lock(outputLock_);
  Bytes stream;
  for (const Block& block : blocks_) stream.insert(stream.end(), block.data.begin(), block.data.end());
  return stream;
}

std::vector<DataOut> TestHost::DataOuts() const {
  const std::lock_guard lock(outputLock_);
  return dataOuts_;
}

uint64_t TestHost::ByteCount() const {
  const std::lock_guard lock(outputLock_);
  return byteCount_;
}

// Leaves the answer and the numbering alone, so a refusal set earlier still falls on the same
// delivery.
void TestHost::ClearOutput() {
  const std::lock_guard lock(outputLock_);
  blocks_.clear();
  dataOuts_.clear();
  byteCount_ = 0;
}

DotPage TestHost::OnlyPage() const {
  Printout printout = Decode();
  if (printout.pages.size() != 1) {
    throw std::runtime_error("The stream holds " + std::to_string(printout.pages.size()) + " pages");
  }
  return std::move(printout.pages[0].dots);
}

Screening TestHost::CurrentScreening() const {
  // Read from the engine at the time of the call, so ask before changing the settings the page was
  // printed with.
  return {Get(param::HalftoneResX), Get(param::HalftoneResY), Get(param::BitsPerColor), GetInts(param::InkSetAll)};
}

DotPage TestHost::ExpectedDots(const Page& page, const Bands& bands) const {
  // Qualified, because the member of the same name hides the free function.
  return test::ExpectedDots(CurrentScreening(), page, bands);
}

}  // namespace tavo::test
