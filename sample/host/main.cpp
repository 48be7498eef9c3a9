// The sample host's command line. The printing itself is in print.cpp.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <thread>

#include "sample/host/logged_ini.h"
#include "sample/host/picture_file.h"
#include "sample/host/print.h"
#include "sample/host/test_page.h"
#include "sample/proof/proof.h"
#include "sample/resources/ids.h"

namespace tavo::sample {
namespace {

// The default thread count is clamped to this limit and -j is checked against it, so the default
// stays within what the option accepts.
constexpr int32_t kMostThreads = 16;
constexpr int32_t kPrintableInches = 8;

const std::vector<int32_t> kSpoolTypes = {TAVO_SPOOL_INTERLEAVE, TAVO_SPOOL_INTERLEAVE_TAGGED, TAVO_SPOOL_DIRECT_RASTER,
                                          TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_FIXED_LINES};
const std::map<std::string, int32_t> kModes = {
    {"two-bit", mode::kTwoBit}, {"one-bit", mode::kOneBit},         {"stacked", mode::kStacked},
    {"split", mode::kSplit},    {"edge-merged", mode::kEdgeMerged}, {"edge-stacked", mode::kEdgeStacked}};
const std::map<int32_t, const char*> kInkNames = {
    {ink::kCyan, "cyan"}, {ink::kMagenta, "magenta"}, {ink::kYellow, "yellow"}, {ink::kBlack, "black"}};

// Resolves against the program's own directory, so the default paths hold whatever the working
// directory is.
std::string BesideProgram(const char* file) { return platform::ProgramPath().replace_filename(file).string(); }

struct Options {
  std::string picture;
  int32_t testPageWidth = 900;
  std::string stream = "page.prn";
  std::string proof = "proof.png";
  std::string engine = BesideProgram(TAVO_ENGINE_FILE);
  std::string ini;
  // hardware_concurrency() may answer 0 when it cannot tell, and the clamp turns that into 1.
  PrintSettings print = {.threads = std::clamp<int32_t>(std::thread::hardware_concurrency(), 1, kMostThreads)};
};

void Describe(CLI::App& app, Options& options) {
  app.description("Prints a picture on the sample printer, and decodes the printer's stream into a proof.");
  // Options added later inherit these defaults, so this comes before the first add_option. With
  // take_last, a repeated option overrides the earlier one instead of being an error.
  app.option_defaults()->take_last();
  app.add_option("picture", options.picture, "A PNG or JPEG file; without one, a test page");
  app.add_option("-t,--spool-type", options.print.spoolType,
                 "0: head passes; 1: the same with tags; 5: compressed raster; 6: line records; 7: fixed lines")
      ->check(CLI::IsMember(kSpoolTypes))
      ->capture_default_str();
  // The name is checked against the map's keys before the callback runs, so at() finds it. Without
  // the option, printMode stays empty and SelectPrintMode takes the engine's first suitable mode.
  app.add_option_function<std::string>(
         "-m,--mode", [&](const std::string& name) { options.print.printMode = kModes.at(name); },
         "The print mode; by default the first that suits the spool type")
      ->check(CLI::IsMember(kModes));
  app.add_option("-r,--resolution", options.print.resolution,
                 "The picture's dots per inch: 150, 200, 300 or 600; by default the lowest that fits the paper");
  app.add_option("-w,--test-page-width", options.testPageWidth, "In pixels")
      ->check(CLI::Range(8, 4800))
      ->capture_default_str();
  app.add_option("-j,--threads", options.print.threads, "By default one for each processor")
      ->check(CLI::Range(1, kMostThreads));
  app.add_option("-o,--stream", options.stream, "Where the printer's stream goes")->capture_default_str();
  app.add_option("-p,--proof", options.proof, "Where the proof goes, as a PNG file")->capture_default_str();
  app.add_option("--engine", options.engine, "The engine library; by default the one beside this program");
  app.add_option("--ini", options.ini, "The printer's INI file; by default the one beside this program");
}

// Whether layers are stacked is settled as the engine is created, by the printer's default mode.
std::string BuiltPrinter(const PrintSettings& settings) {
  // An absent mode differs from both stacked ones, so it leads to the ordinary printer.
  if (settings.printMode != mode::kStacked && settings.printMode != mode::kEdgeStacked) return BesideProgram(kIniFile);
  return (std::filesystem::path(BesideProgram(kStackedPrinterDirectory)) / kIniFile).string();
}

// Compares the picture's width with the printable inches: 900 pixels fit at 150 dpi (1200), 2000
// need 300 dpi (2400), and anything wider than 2400 gets kResolution.
int32_t FittingResolution(const Picture& picture, const PrintSettings& settings) {
  if (settings.printMode == mode::kEdgeStacked) return kResolution;  // at any other, the edges would stay as they are
  for (const int32_t resolution : {150, 200, 300}) {
    if (picture.width <= kPrintableInches * resolution) return resolution;
  }
  return kResolution;
}

// Both texts cover 13 columns, so the blanks hide the whole percentage, and the carriage return
// puts the cursor back for the next call. The 64-bit product keeps 100 * linesDone from
// overflowing.
void ShowProgress(int32_t linesDone, int32_t lines) {
  // The line is wiped when all is done, and whatever else is written goes over it.
  std::fprintf(stderr, linesDone < lines ? "Printing %3d%%\r" : "             \r",
               static_cast<int>(int64_t{100} * linesDone / lines));
}

// The library and the INI copy are declared ahead of the try block. Both therefore outlive the
// instance that Print creates, and the log directory still exists when the handler reads it.
std::vector<InkAmount> PrintToFile(const Options& options, const Picture& picture) {
  const EngineLibrary engine(options.engine);
  const LoggedIni ini(options.ini.empty() ? BuiltPrinter(options.print) : options.ini);
  PrintSettings settings = options.print;
  settings.iniPath = ini.Path();
  if (platform::StderrIsTerminal()) settings.progress = [&](int32_t done) { ShowProgress(done, picture.height); };

  // Binary mode keeps Windows from expanding line feed bytes in the printer's data.
  std::ofstream stream(options.stream, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot write " + options.stream);
  try {
    std::vector<InkAmount> inks = Print(engine, settings, picture, stream);
    // Buffered bytes may fail to reach the disk only now, and the stream's destructor would
    // swallow that failure.
    if (!stream.flush()) throw std::runtime_error("cannot write " + options.stream);
    return inks;
  } catch (EngineError& error) {
    // If the stream has failed, WriteToStream answered 0 and so failed the engine's call: the file
    // is to blame, and the log is not consulted. Text that came with the error is kept. Catching
    // by reference lets the rethrow carry the new text.
    if (error.text.empty()) error.text = stream ? ini.Errors() : "cannot write " + options.stream + "\n";
    throw;
  }
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes(static_cast<size_t>(std::filesystem::file_size(path)));
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) throw std::runtime_error("cannot read " + path);
  return bytes;
}

void Run(Options options) {
  const Picture picture = options.picture.empty() ? TestPage(options.testPageWidth) : LoadPicture(options.picture);
  if (options.print.resolution == 0) options.print.resolution = FittingResolution(picture, options.print);
  const std::vector<InkAmount> inks = PrintToFile(options, picture);

  // PrintToFile has closed the file on returning, so the proof is decoded from the complete bytes
  // on disk.
  const std::vector<uint8_t> stream = ReadFile(options.stream);
  const Printout printout = Decode(stream);
  if (printout.pages.empty()) throw std::runtime_error("the stream holds no page");
  SavePng(Proof(printout.pages.front()), options.proof);

  std::printf("Picture  %d x %d pixels at %d dpi\n", picture.width, picture.height, options.print.resolution);
  std::printf("Stream   %s (spool type %d, %zu bytes)\n", options.stream.c_str(), options.print.spoolType,
              stream.size());
  std::printf("Proof    %s\n", options.proof.c_str());
  for (const InkAmount& used : inks) {
    const std::string name = kInkNames.contains(used.ink) ? kInkNames.at(used.ink) : std::to_string(used.ink);
    // Amounts are shown as hundredths, with the zero kept: 1205 appears as 12.05.
    std::printf("Ink      %-8s%4d.%02d microlitres\n", name.c_str(), used.amount / 100, used.amount % 100);
  }
}

}  // namespace
}  // namespace tavo::sample

int main(int argc, char** argv) {
  using namespace tavo::sample;
  // The defaults in Options look up the program's path and may throw, so they are created inside
  // the try. EngineError derives from std::runtime_error, so its handler has to come first.
  try {
    CLI::App app;
    Options options;
    Describe(app, options);
    // For --help or a bad argument, this macro returns from main itself with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);
    Run(options);
    return EXIT_SUCCESS;
  } catch (const EngineError& error) {
    const char* lineEnd = error.text.ends_with('\n') ? "" : "\n";
    std::fprintf(stderr, "tavo_print: %s failed with 0x%08X%s%s%s", error.what(), error.code,
                 error.text.empty() ? "" : ": ", error.text.c_str(), lineEnd);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavo_print: %s\n", error.what());
  }
  return EXIT_FAILURE;
}
