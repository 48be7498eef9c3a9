#include "engine/output/raster/layer_merge.h"

#include <algorithm>
#include <cstring>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/bounded_list.h"
#include "engine/core/os/byte_order.h"
#include "engine/pipeline/image/band.h"

namespace tavo {
namespace {

using ColumnLines = std::array<const uint8_t*, kMaxCellSide>;

// By column and source byte: its four dots in their places among kColumns merged bytes, the first byte lowest.
template <int32_t kColumns>
constexpr auto kSpread = [] {
  std::array<std::array<uint32_t, 256>, kColumns> table{};
  for (int32_t column = 0; column < kColumns; ++column) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      for (int32_t slot = 0; slot < kLayerDotsPerByte; ++slot) {
        const int32_t x = slot * kColumns + column;
        table[column][byte] |= DotToSlot(DotInSlot(byte, slot), x % kLayerDotsPerByte) << 8 * (x / kLayerDotsPerByte);
      }
    }
  }
  return table;
}();

// Makes one merged line from the `count` bytes that each column of the cell contributes.
template <int32_t kColumns>
void WeaveLine(ColumnLines columns, int32_t count, std::span<uint8_t> line) {
  const auto weave = [&](int32_t at) {
    uint32_t word = 0;
    for (int32_t column = 0; column < kColumns; ++column) word |= kSpread<kColumns>[column][columns[column][at]];
    std::array<uint8_t, sizeof word> bytes;
    StoreLittle(bytes.data(), word);
    return bytes;
  };

  const int32_t whole = std::min(count, CountOf(line) / kColumns);
  if constexpr (kColumns == 1) {
    OsMemCopy(line.data(), columns[0], whole);
  } else {
    for (int32_t at = 0; at < whole; ++at) std::memcpy(&line[at * kColumns], weave(at).data(), kColumns);
  }

  const std::span<uint8_t> rest = line.subspan(whole * kColumns);
  if (whole < count) {
    OsMemCopy(rest.data(), weave(whole).data(), CountOf(rest));
  } else {
    std::ranges::fill(rest, 0);
  }
}

constexpr std::array kWeavers = {WeaveLine<1>, WeaveLine<2>, WeaveLine<3>, WeaveLine<4>};

const DotCell* FindCell(int32_t layerCount, int32_t ratioX, int32_t ratioY) {
  for (const DotCell& cell : kDotCells) {
    if (cell.LayerCount() == layerCount && cell.columns == ratioX && cell.lines == ratioY) return &cell;
  }
  return nullptr;
}

std::optional<PlaneLayout> MergedLayout(const PlaneLayout& from, const DotCell& cell) {
  const auto left = CheckedSize({from.rect.left, cell.columns});
  const auto top = CheckedSize({from.rect.top, cell.lines});
  const auto right = CheckedSize({from.rect.right, cell.columns});
  const auto bottom = CheckedSize({from.rect.bottom, cell.lines});
  if (!left || !top || !right || !bottom || *right < *left) return std::nullopt;

  const int32_t lineBytes = CeilDiv(*right - *left, kLayerDotsPerByte);
  const auto planeBytes = CheckedSize({lineBytes, *bottom - *top});
  if (!planeBytes) return std::nullopt;
  return PlaneLayout{{*left, *top, *right, *bottom}, from.planeCount, kLayerDotBits, lineBytes, *planeBytes};
}

}  // namespace

Result LayerMerge(std::span<const uint8_t* const> layers, const PlaneLayout& from, int32_t ratioX, int32_t ratioY,
                  ByteBuffer& buffer, PlaneLayout* to) {
  const DotCell* cell = FindCell(CountOf(layers), ratioX, ratioY);
  if (!cell || from.bitsPerPixel != kLayerDotBits) return TAVO_ERR_PARAM;

  const auto merged = MergedLayout(from, *cell);
  if (!merged || !buffer.Reserve(CheckedSize({merged->planeBytes, merged->planeCount}))) return TAVO_ERR_MEMORY;
  *to = *merged;

  const int32_t sourceBytes = std::min(from.lineBytes, CeilDiv(Width(from.rect), kLayerDotsPerByte));
  for (int32_t plane = 0; plane < merged->planeCount; ++plane) {
    for (int32_t y = 0; y < Height(merged->rect); ++y) {
      ColumnLines columns{};
      for (int32_t column = 0; column < cell->columns; ++column) {
        columns[column] = layers[cell->layerAt[y % cell->lines][column]] + from.Offset(plane, y / cell->lines);
      }
      const auto line = buffer.Bytes().subspan(merged->Offset(plane, y), merged->lineBytes);
      kWeavers[cell->columns - 1](columns, sourceBytes, line);
    }
  }
  return TAVO_OK;
}

}  // namespace tavo
