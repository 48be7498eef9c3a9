// Spool type 5. A chunk of lines is the commands mkim and proc, a dsnd and a block for each strip of eight lines, and a
// closing dsnd. Numbers are big-endian.
#include <algorithm>
#include <string_view>

#include "sample/proof/component_decoder.h"
#include "sample/proof/data_decoders.h"

namespace tavo::sample {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr int32_t kChunkLines = 64;
constexpr int32_t kStripLines = 8;
// With at most eight lines in a strip, this bounds the sizes that AppendStrip calculates from a
// header.
constexpr int32_t kWidestChunk = 1 << 20;
constexpr int32_t kGroupBytes = 4;

// Big-endian, so the bytes 0x01 and 0x02 give 258. The result holds four bytes at most.
uint32_t ReadNumber(StreamReader& stream, size_t bytes) {
  uint32_t number = 0;
  for (const uint8_t byte : stream.Take(bytes)) number = number << 8 | byte;
  return number;
}

void Expect(StreamReader& stream, std::string_view text) {
  stream.Require(std::ranges::equal(stream.Take(text.size()), text), "An unexpected name in a raster command");
}

// Returns the command's fields.
StreamReader ReadCommand(StreamReader& stream, char letter, std::string_view name, size_t fieldBytes) {
  // The letter is read after the escape byte has matched, so the two checks must keep their order.
  stream.Require(stream.Byte() == kEsc && stream.Byte() == letter, "An unexpected raster command");
  stream.Require(ReadNumber(stream, 2) == fieldBytes, "A raster command of the wrong length");
  Expect(stream, name);
  return StreamReader(stream.Take(fieldBytes));
}

// The label is checked before the value, so callers must ask for the fields in stream order. A
// four-byte value with its top bit set turns negative, which the range check in ReadImageHeader
// refuses for a place or size.
int32_t ReadField(StreamReader& fields, std::string_view name, size_t bytes) {
  Expect(fields, name);
  return static_cast<int32_t>(ReadNumber(fields, bytes));
}

ToneChunk ReadImageHeader(StreamReader& stream) {
  StreamReader fields = ReadCommand(stream, 'o', "mkim", 44);
  ToneChunk chunk;
  stream.Require(ReadField(fields, "#:", 2) == 0, "An image number other than 0");
  chunk.resolution = ReadField(fields, "D:", 2);
  chunk.left = ReadField(fields, "X:", 4);
  chunk.top = ReadField(fields, "Y:", 4);
  chunk.width = ReadField(fields, "W:", 4);
  chunk.height = ReadField(fields, "H:", 4);
  stream.Require(ReadField(fields, "L:", 1) == 1 && ReadField(fields, "I:", 1) == 0, "A wrong L or I value");
  stream.Require(ReadField(fields, "J:", 4) == chunk.top, "A start line that is not the chunk's top");
  stream.Require(chunk.left >= 0 && chunk.top >= 0 && chunk.width > 0 && chunk.width <= kWidestChunk &&
                     chunk.height > 0 && chunk.height <= kChunkLines,
                 "A chunk of an impossible place or size");
  return chunk;
}

// Returns the bytes behind the command.
StreamReader ReadData(StreamReader& stream, bool closing) {
  StreamReader fields = ReadCommand(stream, 'd', "dsnd", 14);
  stream.Require(ReadField(fields, "#:", 2) == 0, "An image number other than 0");
  // The field must be 0 before a strip and 1 at the end, so a chunk that closes too early or too
  // late is refused here.
  stream.Require(ReadField(fields, "S:", 2) == closing, "A chunk with the wrong number of strips");
  return StreamReader(stream.Take(ReadField(fields, "+:", 4)));
}

void ReadStripHeader(StreamReader& block, int32_t lines, ToneChunk& chunk) {
  block.Require(block.Byte() == 0xFF, "A strip without its mark");
  const ToneKind kind{block.Byte()};
  const int32_t pixelBytes = block.Byte();
  const bool hasInks = kind == ToneKind::Inks || kind == ToneKind::Composed;
  block.Require(kind <= ToneKind::Composed && block.Byte() == (hasInks ? 0x80 : 0), "A strip of an unknown kind");
  block.Require(hasInks ? pixelBytes > 0 && pixelBytes % kGroupBytes == 0 : pixelBytes == kGroupBytes,
                "A strip with impossible pixels");
  block.Require(ReadNumber(block, 4) == static_cast<uint32_t>(lines), "A strip of the wrong height");
  // The first strip settles the kind and the pixel size for the whole chunk. It is recognized by
  // the empty pixels, so this check has to come before AppendStrip makes room.
  block.Require(chunk.pixels.empty() || (kind == chunk.kind && pixelBytes == chunk.pixelBytes), "Unlike strips");
  chunk.kind = kind;
  chunk.pixelBytes = pixelBytes;
}

// The index and the data both go by group of four bytes, then by line, then by byte.
void AppendStrip(StreamReader block, int32_t lines, ToneChunk& chunk) {
  ReadStripHeader(block, lines, chunk);
  const size_t pixelBytes = chunk.pixelBytes, lineBytes = chunk.width * pixelBytes, start = chunk.pixels.size();
  // One four-byte length for each line and pixel byte: eight lines of four-byte pixels take 32
  // entries, or 128 bytes.
  StreamReader index(block.Take(lines * pixelBytes * sizeof(uint32_t)));
  chunk.pixels.resize(start + lines * lineBytes);

  for (size_t group = 0; group < pixelBytes; group += kGroupBytes) {
    for (int32_t y = 0; y < lines; ++y) {
      for (size_t byte = group; byte < group + kGroupBytes; ++byte) {
        // The index holds lengths, not offsets. The data are found only because both readers
        // advance in the same order.
        const auto values = DecodeComponentLine(block.Take(ReadNumber(index, 4)), chunk.width);
        uint8_t* const out = &chunk.pixels[start + y * lineBytes + byte];
        for (size_t x = 0; x < values.size(); ++x) out[x * pixelBytes] = values[x];
      }
    }
  }
  block.Require(block.AtEnd(), "A strip with bytes left over");
}

}  // namespace

void DecodeCompressedRaster(StreamReader& stream, PrintedPage& page) {
  ToneChunk chunk = ReadImageHeader(stream);
  ReadCommand(stream, 'p', "proc", 0);
  // A height of 20 gives strips of 8, 8 and 4 lines.
  for (int32_t y = 0; y < chunk.height; y += kStripLines) {
    AppendStrip(ReadData(stream, false), std::min(chunk.height - y, kStripLines), chunk);
  }
  stream.Require(ReadData(stream, true).AtEnd(), "A closing command with data");
  // The chunk joins the page only after its closing command has been checked.
  page.tones.push_back(std::move(chunk));
}

}  // namespace tavo::sample
