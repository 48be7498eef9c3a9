#include "engine/core/diagnostics/raw_image_dump.h"

#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/bounded_list.h"
#include "engine/core/os/file.h"
#include "engine/core/os/memory.h"
#include "engine/core/os/text.h"

namespace tavo {
namespace {

constexpr int32_t kMaxFiles = 20;

int32_t InkCount(const DumpPage& page) { return std::min<int32_t>(CountOf(page.inkCodes), TAVO_INK_NUM_MAX); }

// A line too long to count is described as 0 bytes, and so is not dumped.
int32_t LineSize(int64_t count, int64_t bytesEach) { return CheckedSize({count, bytesEach}).value_or(0); }

Result WriteFile(const std::string& path, FileMode mode, const std::string& text = {}) {
  FileHandle file(path.c_str(), mode);
  const bool written = file.Open() && file.Write(text.data(), CountOf(text)) == CountOf(text) && file.Close();
  return written ? TAVO_OK : TAVO_ERR_OUTPUT;
}

}  // namespace

void RawImageDump::Reset(bool enable) {
  enabled_ = enable;
  pageCount_ = 0;
  paths_.clear();
  descriptions_.clear();
}

Result RawImageDump::StartHeadPage(const DumpPage& page, int32_t headCount, int32_t bitsPerPixel) {
  return StartHeads(page, headCount, bitsPerPixel, InkCount(page));
}

Result RawImageDump::StartHeadPageSingle(const DumpPage& page, int32_t headCount, int32_t bitsPerPixel) {
  return StartHeads(page, headCount, bitsPerPixel, 1);
}

Result RawImageDump::StartHeads(const DumpPage& page, int32_t headCount, int32_t bitsPerPixel, int32_t inksPerLine) {
  const int32_t inkBytes = LineSize((int64_t{page.hSize} * bitsPerPixel + 7) / 8, 1);
  const Layout layout{.kind = PageKind::PerHead,
                      .headCount = headCount,
                      .bitsPerPixel = bitsPerPixel,
                      .colorLineBytes = inkBytes,
                      .pixelLayout = layout_.pixelLayout,
                      .lineBytes = LineSize(inksPerLine, inkBytes),
                      .colorWidthBytes = inkBytes};
  return StartPage(page, layout, 0);
}

Result RawImageDump::StartConvPage(const DumpPage& page, int32_t convIndex) {
  const Layout layout{.kind = PageKind::PerConversion,
                      .colorLineBytes = page.hSize,
                      .pixelLayout = layout_.pixelLayout,
                      .lineBytes = LineSize(InkCount(page), page.hSize),
                      .colorWidthBytes = page.hSize};
  return StartPage(page, layout, convIndex);
}

Result RawImageDump::StartConvPageEx(const DumpPage& page, int32_t bytesPerPixel, int32_t layoutFlag,
                                     int32_t convIndex) {
  const bool planar = layoutFlag == 1;
  const Layout layout{.kind = PageKind::PerConversion,
                      .colorLineBytes = planar ? LineSize(page.hSize, bytesPerPixel) : 1,
                      .pixelLayout = layoutFlag,
                      .lineBytes = planar ? page.hSize : LineSize(InkCount(page), page.hSize),
                      .colorWidthBytes = page.hSize};
  return StartPage(page, layout, convIndex);
}

Result RawImageDump::StartPage(const DumpPage& page, const Layout& layout, int32_t firstFileNumber) {
  if (!page.prefix || !page.name || !page.inkCodes.data()) return TAVO_ERR_PARAM;
  if (!enabled_) return TAVO_OK;

  ++pageCount_;
  linesWritten_ = 0;
  vSize_ = page.vSize;
  layout_ = layout;
  paths_.clear();
  inkCodes_.assign(page.inkCodes.begin(), page.inkCodes.begin() + InkCount(page));

  const std::string descriptionPath = Format("%s%s%dx%d_%dbit_%dc.ini", page.prefix, page.name, page.hSize, page.vSize,
                                             layout.bitsPerPixel, InkCount(page));
  // The name holds no page number: later pages of the job add their sections to what the first one began.
  const bool begun = std::ranges::find(descriptions_, descriptionPath) != descriptions_.end();
  TAVO_TRY(WriteFile(descriptionPath, begun ? FileMode::Append : FileMode::Write, Describe(page)));
  if (!begun) descriptions_.push_back(descriptionPath);

  const bool perHead = layout.kind == PageKind::PerHead;
  std::string fileLines;
  for (int32_t i = 0; i < layout.headCount; ++i) {
    if (i == kMaxFiles) return TAVO_ERR_OUTPUT;
    const int32_t number = firstFileNumber + i;
    const std::string path =
        Format(perHead ? "%s%s%dx%d_%dbit_%dc_%dh_%dp.RAW" : "%s%s%dx%d_%dbit_%dc_%d_%dp.RAW", page.prefix, page.name,
               page.hSize, page.vSize, layout.bitsPerPixel, InkCount(page), number, pageCount_);
    TAVO_TRY(WriteFile(path, FileMode::WriteBinary));
    paths_.push_back(path);
    fileLines += Format(perHead ? "head%d_page%d_filename=%s\n" : "conv%d_page%d_filename=%s\n", number, pageCount_,
                        path.c_str());
  }
  return WriteFile(descriptionPath, FileMode::Append, fileLines + "\n");
}

std::string RawImageDump::Describe(const DumpPage& page) const {
  std::string text = Format("[Information_Page_%d]\n\n", pageCount_);
  text += Format("data_type=%d\n", static_cast<int>(layout_.kind));
  text += Format("h_resolution=%d\n", page.hResolution);
  text += Format("v_resolution=%d\n", page.vResolution);
  text += Format("h_size=%d\n", page.hSize);
  text += Format("v_size=%d\n", page.vSize);
  text += Format("head_num=%d\n", layout_.headCount);
  text += Format("bit_p_pixel=%d\n", layout_.bitsPerPixel);
  text += Format("byte_p_next_color=%d\n", layout_.colorLineBytes);
  text += Format("bytes_for_next_pixel=%d\n", layout_.pixelLayout);
  text += Format("byte_p_next_line=%d\n", layout_.lineBytes);
  text += Format("byte_width_p_color=%d\n", layout_.colorWidthBytes);
  text += Format("ink_num=%d\n", CountOf(inkCodes_));
  for (int32_t i = 0; i < CountOf(inkCodes_); ++i) text += Format("ink_code[%d]=%d\n", i, inkCodes_[i]);
  return text + "\n\n";
}

// Writes one record for each line. fill(line, record) gets the line's index in this call and a zeroed record.
template <typename Fill>
Result RawImageDump::WriteRecords(int32_t file, int32_t firstLine, int32_t lineCount, int64_t recordSize,
                                  Fill fill) const {
  ByteBuffer record;
  if (!record.Reserve(CheckedSize({recordSize}))) return TAVO_ERR_MEMORY;

  const auto start = CheckedSize({firstLine, recordSize});
  FileHandle handle(file < CountOf(paths_) ? paths_[file].c_str() : nullptr, FileMode::UpdateBinary);
  if (!start || !handle.Open() || handle.Seek(*start, SEEK_SET) != 0) return TAVO_ERR_OUTPUT;
  for (int32_t line = 0; line < lineCount && record.Size() > 0; ++line) {
    OsMemZero(record.Data(), record.Size());
    fill(ptrdiff_t{line}, record.Data());
    if (handle.Write(record.Data(), record.Size()) != record.Size()) return TAVO_ERR_OUTPUT;
  }
  return handle.Close() ? TAVO_OK : TAVO_ERR_OUTPUT;
}

Result RawImageDump::WritePlanes(const uint8_t* data, int32_t firstLine, int32_t lineLength, int32_t lineCount,
                                 int32_t planeCount, int32_t planeStride) {
  if (enabled_) {
    if (!data) return TAVO_ERR_PARAM;
    TAVO_TRY(
        WriteRecords(0, firstLine, lineCount, int64_t{planeCount} * lineLength, [&](ptrdiff_t line, uint8_t* record) {
          for (ptrdiff_t plane = 0; plane < planeCount; ++plane) {
            OsMemCopy(record + plane * lineLength, data + line * lineLength + plane * planeStride, lineLength);
          }
        }));
  }
  linesWritten_ = firstLine + lineCount;
  return TAVO_OK;
}

Result RawImageDump::WriteInkLines(const uint8_t* data, int32_t firstLine, int32_t lineBytes, int32_t lineCount,
                                   std::span<const int32_t> inkList, int32_t headCount, int32_t inkStride,
                                   int32_t headStride) {
  if (enabled_ && !data) return TAVO_ERR_PARAM;
  for (int32_t head = 0; enabled_ && head < headCount; ++head) {
    const uint8_t* const headData = data + head * std::ssize(inkList) * headStride * lineBytes;
    TAVO_TRY(WriteRecords(head, firstLine, lineCount, HeadRecordSize(), [&](ptrdiff_t line, uint8_t* record) {
      for (const int32_t ink : inkCodes_) {
        const ptrdiff_t plane = std::ranges::find(inkList, ink) - inkList.begin();
        if (plane < std::ssize(inkList)) {
          OsMemCopy(record, headData + plane * inkStride + line * lineBytes,
                    std::min(lineBytes, layout_.colorWidthBytes));
        }
        record += layout_.colorWidthBytes;
      }
    }));
  }
  linesWritten_ = firstLine + lineCount;
  return TAVO_OK;
}

Result RawImageDump::EndPage() {
  for (int32_t file = 0; linesWritten_ < vSize_ && file < CountOf(paths_); ++file) {
    TAVO_TRY(WriteRecords(file, linesWritten_, vSize_ - linesWritten_, HeadRecordSize(), [](ptrdiff_t, uint8_t*) {}));
  }
  linesWritten_ = vSize_;
  return TAVO_OK;
}

}  // namespace tavo
