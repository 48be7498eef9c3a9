/*
 * Decodes all the lines of a page in one call, since nothing in the data separates them. The page
 * header gives the inks and the line length, and from these follows the size to take. An abort
 * command within that size ends the page early.
 */
#include <tavo/types.h>

#include <algorithm>

#include "sample/proof/data_decoders.h"

namespace tavo::sample {
namespace {

// Keeps the order of the header's inks, which is also the order of their lines in the data.
std::vector<int32_t> InksSent(const PageHeader& header) {
  std::vector<int32_t> sent;
  for (const int32_t ink : header.inks) {
    const bool color = std::count(header.colorInks.begin(), header.colorInks.end(), ink) > 0;
    if ((header.sendsColor && color) || (header.sendsWhite && ink == TAVO_INK_WHITE) ||
        (header.sendsSpecial && ink == TAVO_INK_SPECIAL)) {
      sent.push_back(ink);
    }
  }
  return sent;
}

// The lines have no framing, so only the abort command itself tells that a page is shorter than announced.
uint64_t SizeBeforeAbort(std::span<const uint8_t> rest, uint64_t announced) {
  // The window reaches eight bytes further, so that an abort that begins at the last announced
  // byte is still found whole.
  const auto window = rest.first(std::min<uint64_t>(rest.size(), announced + kAbortOpening.size() - 1));
  const auto abort = std::search(window.begin(), window.end(), kAbortOpening.begin(), kAbortOpening.end());
  return abort == window.end() ? announced : abort - window.begin();
}

}  // namespace

void DecodeFixedLines(StreamReader& stream, PrintedPage& page) {
  const PageHeader& header = page.header;
  const std::vector<int32_t> inks = InksSent(header);
  stream.Require(!inks.empty() && header.lineBytes > 0 && header.height > 0, "Data for a page that has none");

  const uint64_t lineSize = uint64_t{inks.size()} * header.lineBytes;
  const uint64_t size = SizeBeforeAbort(stream.Rest(), lineSize * header.height);
  stream.Require(size <= stream.Rest().size(), "The page is shorter than announced");
  StreamReader lines(stream.Take(static_cast<size_t>(size)));

  const int32_t top = page.dots.Height();
  // The division drops a line that was cut short: 1000 bytes at 300 per line give three lines. The
  // other 100 bytes have been taken too, so the stream stands at the abort command.
  page.dots.SetHeight(top + static_cast<int32_t>(size / lineSize));
  for (int32_t y = top; y < page.dots.Height(); ++y) {
    for (const int32_t ink : inks) page.dots.UnpackLine(ink, y, lines.Take(header.lineBytes));
  }
}

}  // namespace tavo::sample
