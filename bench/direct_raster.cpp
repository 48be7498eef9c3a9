// Spool type 5, from TAVO_BandOut to the callback, against the PWG raster writer of libcups on the same pixels.
#include <cups/raster.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "bench/printing.h"

namespace tavo::bench {
namespace {

constexpr int32_t kCommandsOnly = 0;

using PageSource = const test::Page& (*)();

ssize_t CountBytes(void* total, unsigned char* /*data*/, size_t length) {
  *static_cast<uint64_t*>(total) += length;
  return static_cast<ssize_t>(length);
}

uint64_t WritePwg(const test::Image& image) {
  cups_page_header2_t header;
  bool ok = cupsRasterInitPWGHeader(&header, pwgMediaForPWG("iso_a4_210x297mm"), "cmyk_8", image.resolutionX,
                                    image.resolutionY, "one-sided", nullptr);
  header.cupsWidth = image.width;
  header.cupsHeight = image.height;
  header.cupsBytesPerLine = image.bytesPerLine;

  uint64_t total = 0;
  cups_raster_t* const raster = cupsRasterOpenIO(CountBytes, &total, CUPS_RASTER_WRITE_PWG);
  ok = ok && raster && cupsRasterWriteHeader2(raster, &header);
  for (int32_t top = 0; ok && top < image.height; top += kBandLines) {
    const unsigned size = std::min(kBandLines, image.height - top) * image.bytesPerLine;
    ok = cupsRasterWritePixels(raster, const_cast<uint8_t*>(&image.data[top * image.bytesPerLine]), size) == size;
  }
  cupsRasterClose(raster);
  if (!ok) throw std::runtime_error("libcups did not write the page");
  return total;
}

Comparison AgainstPwg(const std::string& pageName, PageSource page, int32_t threads, Target target) {
  const auto ours = [=] {
    const auto host = CountingHost({.spoolType = TAVO_SPOOL_DIRECT_RASTER, .threads = threads});
    host->Set(test::param::OutputSelection, kCommandsOnly);
    return PrintingOf(page(), host);
  };
  const auto peer = [=]() -> Work { return [&image = page().images[0]] { return WritePwg(image); }; };
  const std::string count = std::to_string(threads);
  return {"type 5 / PWG raster: " + pageName + ", " + count + (threads == 1 ? " thread" : " threads"),
          target,
          {"raster/" + pageName + "/threads:" + count, ours},
          {"raster/" + pageName + "/pwg", peer}};
}

const Comparison kComparisons[] = {
    AgainstPwg("text", TextPage, 1, AtMost(0.75)),
    AgainstPwg("text", TextPage, 8, AtMost(0.75)),
    AgainstPwg("photograph", PhotographPage, 1, AtMost(2.0)),
    AgainstPwg("photograph", PhotographPage, 8, AtMost(0.5)),
};

}  // namespace
}  // namespace tavo::bench
