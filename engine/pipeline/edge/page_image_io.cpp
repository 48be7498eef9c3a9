/*
 * Interleaves the bytes of separate ink planes into a page image, and writes an image's rows to
 * disk as they lie in memory. The callback checks the rectangle before it touches a row, because
 * Row has no range check of its own.
 */
#include "engine/pipeline/edge/page_image_io.h"

#include <array>
#include <type_traits>

#include "engine/core/diagnostics/debug_log.h"
#include "engine/core/os/file.h"
#include "engine/core/os/text.h"
#include "engine/output/spool/host_writer.h"

namespace tavo {
namespace {

bool LiesWithin(const TAVO_RECT& rect, const PageImage& image) {
  return rect.left >= 0 && rect.top >= 0 && rect.right <= image.Width() && rect.bottom <= image.Height();
}

// `line` is indexed by page column, so a plane's lines begin at column 0 even when the rectangle
// starts further right. With 4 channels, column 10 of channel 2 goes to byte 10 * 4 + 2 = 42 of
// the row.
void CopyPlane(const uint8_t* line, int32_t bytesPerLine, TAVO_RECT rect, int32_t channel, PageImage& image) {
  const int32_t step = image.ChannelCount();
  for (int32_t y = rect.top; y < rect.bottom; ++y, line += bytesPerLine) {
    uint8_t* const samples = image.Row(y).data() + channel;
    for (int32_t x = rect.left; x < rect.right; ++x) samples[x * step] = line[x];
  }
}

}  // namespace

static_assert(std::is_same_v<decltype(&CollectPlanes), TAVO_DATA_OUT_FUNC>);

int32_t TAVO_CALL CollectPlanes(void* image, const uint8_t* const* planes, int32_t inkCount, const int32_t* inks,
                                const TAVO_RECT* rect, int32_t /*bitsPerPixel*/, int32_t bytesPerLine,
                                int32_t /*group*/) {
  PageImage& page = *static_cast<PageImage*>(image);
  if (!LiesWithin(*rect, page) || rect->right > bytesPerLine) return kRefused;
  for (int32_t k = 0; k < inkCount; ++k) {
    const int32_t channel = FindInkIndex(page.Channels(), inks[k]);
    // An ink that the image lacks is passed over before its plane is looked at, so that plane may
    // be null. A null plane for an ink it has refuses the band, but planes copied before it stay
    // in the image.
    if (channel < 0) continue;
    if (!planes[k]) return kRefused;
    CopyPlane(planes[k], bytesPerLine, *rect, channel, page);
  }
  return kTaken;
}

void DumpPageImage(const PageImage& image, const char* prefix, const char* tag) {
  PathText path;
  OsFormat(path.data(), path.size(), "%s%s.txt", prefix, tag);
  if (FileHandle file(path.data(), FileMode::WriteBinary); file.Open()) {
    std::array<char, TAVO_MESSAGE_SIZE> text;
    const int length =
        OsFormat(text.data(), text.size(),
                 "[info]\n\n"
                 "width     = %d\n"
                 "height    = %d\n"
                 "color num = %d\n"
                 "res x     = %d\n"
                 "res y     = %d\n",
                 image.Width(), image.Height(), image.ChannelCount(), image.Resolution().x, image.Resolution().y);
    file.Write(text.data(), length);
  }

  OsFormat(path.data(), path.size(), "%s%s.raw", prefix, tag);
  if (FileHandle file(path.data(), FileMode::WriteBinary); file.Open()) {
    // Rows are contiguous only within a strip, hence one write for each.
    for (int32_t y = 0; y < image.Height(); ++y) file.Write(image.Row(y).data(), image.RowBytes());
  }
}

}  // namespace tavo
