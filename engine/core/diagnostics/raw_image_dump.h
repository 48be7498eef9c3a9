#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/os/result.h"

namespace tavo {

// What every kind of dumped page has.
struct DumpPage {
  const char* prefix;  // the logger's image-dump prefix
  const char* name;
  int32_t hResolution;
  int32_t vResolution;
  int32_t hSize;
  int32_t vSize;
  std::span<const int32_t> inkCodes;
};

// Writes a page's intermediate raster data to headerless ".RAW" files, with an ".ini" that says how to read them.
// While it is disabled it touches no file and holds no memory. A file that cannot be written gives TAVO_ERR_OUTPUT.
class RawImageDump {
 public:
  // At the start of a job.
  void Reset(bool enable);

  // One file for each head, whose lines hold the dots of one ink after another.
  Result StartHeadPage(const DumpPage& page, int32_t headCount, int32_t bitsPerPixel);
  Result StartHeadPageSingle(const DumpPage& page, int32_t headCount, int32_t bitsPerPixel);
  // One file of 8-bit samples.
  Result StartConvPage(const DumpPage& page, int32_t convIndex);
  Result StartConvPageEx(const DumpPage& page, int32_t bytesPerPixel, int32_t layoutFlag, int32_t convIndex);

  // Writes the planes of each line one after another into the first file.
  Result WritePlanes(const uint8_t* data, int32_t firstLine, int32_t lineLength, int32_t lineCount, int32_t planeCount,
                     int32_t planeStride);
  // Writes the page's inks in their own order, taking each from the plane that `inkList` names, or blank.
  Result WriteInkLines(const uint8_t* data, int32_t firstLine, int32_t lineBytes, int32_t lineCount,
                       std::span<const int32_t> inkList, int32_t headCount, int32_t inkStride, int32_t headStride);
  // Fills the page with blank lines.
  Result EndPage();

  int32_t LinesWritten() const { return linesWritten_; }

 private:
  enum class PageKind { PerHead = 0, PerConversion = 1 };

  struct Layout {
    PageKind kind = PageKind::PerHead;
    int32_t headCount = 1;
    int32_t bitsPerPixel = 8;
    int32_t colorLineBytes = 0;
    int32_t pixelLayout = 0;
    int32_t lineBytes = 0;
    int32_t colorWidthBytes = 0;
  };

  Result StartHeads(const DumpPage& page, int32_t headCount, int32_t bitsPerPixel, int32_t inksPerLine);
  Result StartPage(const DumpPage& page, const Layout& layout, int32_t firstFileNumber);
  std::string Describe(const DumpPage& page) const;
  template <typename Fill>
  Result WriteRecords(int32_t file, int32_t firstLine, int32_t lineCount, int64_t recordSize, Fill fill) const;
  int64_t HeadRecordSize() const { return std::ssize(inkCodes_) * int64_t{layout_.colorWidthBytes}; }

  bool enabled_ = false;
  int32_t pageCount_ = 0;
  int32_t vSize_ = 0;
  int32_t linesWritten_ = 0;
  Layout layout_;
  std::vector<int32_t> inkCodes_;
  std::vector<std::string> paths_;
  std::vector<std::string> descriptions_;  // the description files begun since Reset
};

}  // namespace tavo
