/*
 * Turns a band of two-bit dots into several coarser layers, by dealing the dots of each cell out
 * to them. Split finds the cell, takes the waiting lines from carry_ first and the band's own
 * lines next, and sends each through Deal to the DealLine for the cell's column count, which
 * writes into layers_. Lines that do not complete a row of cells go to carry_ for the next call.
 * The bands of a page must therefore come from top to bottom, each directly below the one before.
 */
#include "engine/output/raster/split_layer_buffer.h"

#include <algorithm>
#include <span>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/bounded_list.h"
#include "engine/pipeline/image/band.h"

namespace tavo {
namespace {

using ColumnLines = std::array<uint8_t*, kMaxCellSide>;

// kColumns source bytes fill one byte for each column. By position among them and by value: what a source byte adds
// to those, the first column's byte lowest.
template <int32_t kColumns>
constexpr auto kGather = [] {
  // Dots go to the columns in turn. With two columns, dot 5 of a line is slot 1 of source byte 1,
  // and goes to slot 5 / 2 = 2 of column 5 % 2 = 1.
  std::array<std::array<uint32_t, 256>, kColumns> table{};
  for (int32_t position = 0; position < kColumns; ++position) {
    for (uint32_t byte = 0; byte < 256; ++byte) {
      for (int32_t slot = 0; slot < kLayerDotsPerByte; ++slot) {
        const int32_t x = position * kLayerDotsPerByte + slot;
        table[position][byte] |= DotToSlot(DotInSlot(byte, slot), x / kColumns) << 8 * (x % kColumns);
      }
    }
  }
  return table;
}();

// Deals the dots of one line out to the columns of the cell, filling `count` bytes for each.
template <int32_t kColumns>
void DealLine(std::span<const uint8_t> line, ColumnLines columns, int32_t count) {
  const auto deal = [&](int32_t at, int32_t sourceBytes) {
    uint32_t word = 0;
    for (int32_t i = 0; i < sourceBytes; ++i) word |= kGather<kColumns>[i][line[at * kColumns + i]];
    for (int32_t column = 0; column < kColumns; ++column)
      columns[column][at] = static_cast<uint8_t>(word >> 8 * column);
  };

  const int32_t whole = std::min(count, CountOf(line) / kColumns);
  if constexpr (kColumns == 1) {
    OsMemCopy(columns[0], line.data(), whole);
  } else {
    for (int32_t at = 0; at < whole; ++at) deal(at, kColumns);
  }
  // The first byte after the whole ones takes the source bytes that are left: ten of them for
  // three columns give three whole bytes, and a fourth from one source byte. An empty line writes
  // zeros throughout, which matters because the buffer is used again from split to split.
  for (int32_t at = whole; at < count; ++at) deal(at, at == whole ? CountOf(line) % kColumns : 0);
}

// Indexed by the column count less one. Four is the limit, as the gathered word has one byte for
// each column.
constexpr std::array kDealers = {DealLine<1>, DealLine<2>, DealLine<3>, DealLine<4>};

// Deals out line y of the rows of cells that are ready.
void Deal(const DotCell& cell, std::span<const uint8_t> line, int32_t plane, int32_t y, const SplitBand& to) {
  ColumnLines columns{};
  for (int32_t column = 0; column < cell.columns; ++column) {
    columns[column] = to.layers[cell.layerAt[y % cell.lines][column]] + to.layout.Offset(plane, y / cell.lines);
  }
  kDealers[cell.columns - 1](line, columns, to.layout.lineBytes);
}

// Products in 64 bits compare the proportions without rounding: 600 by 1200 fits a cell of one
// column and two lines. Two resolutions of 0 would fit any cell, hence the test.
const DotCell* FindCell(int32_t layerCount, int64_t resolutionX, int64_t resolutionY) {
  if (resolutionX == 0) return nullptr;
  for (const DotCell& cell : kDotCells) {
    if (cell.LayerCount() == layerCount && resolutionY * cell.columns == resolutionX * cell.lines) return &cell;
  }
  return nullptr;
}

std::span<const uint8_t> LineOf(const uint8_t* data, const PlaneLayout& layout, int32_t plane, int32_t line) {
  return AsSpan(data + layout.Offset(plane, line),
                std::min(layout.lineBytes, CeilDiv(Width(layout.rect), kLayerDotsPerByte)));
}

}  // namespace

Result SplitLayerBuffer::Split(int32_t layerCount, int32_t resolutionX, int32_t resolutionY, const uint8_t* data,
                               const PlaneLayout& from, bool last, SplitBand* ready) {
  const DotCell* cell = FindCell(layerCount, resolutionX, resolutionY);
  if (!cell || from.bitsPerPixel != kLayerDotBits) return TAVO_ERR_PARAM;
  *ready = {};

  const int32_t newLines = std::max(Height(from.rect), 0);
  if (newLines > 0) {
    TAVO_TRY(ShapeCarry(*cell, from));
    // Must follow ShapeCarry, which may drop the waiting lines. Those lie directly above the band:
    // with three lines to a cell, two waiting and a top of 8, the next output line is (8 - 2) / 3
    // = 2.
    nextOutputLine_ = (from.rect.top - pendingLines_) / cell->lines;
  } else if (cell != cell_) {
    return TAVO_OK;
  }

  const int32_t carried = pendingLines_;
  const int32_t available = carried + newLines;
  // With two lines waiting, five new ones and three to a cell, this is two rows, or three for the
  // last band, which two blank lines then complete.
  const int32_t rows = last ? CeilDiv(available, cell->lines) : available / cell->lines;
  if (rows > 0 && carryLayout_.lineBytes > 0) {
    TAVO_TRY(MakeRoom(*cell, rows, ready));
    for (int32_t plane = 0; plane < carryLayout_.planeCount; ++plane) {
      for (int32_t y = 0; y < rows * cell->lines; ++y) {
        const auto line = y < carried     ? LineOf(carry_.Data(), carryLayout_, plane, y)
                          : y < available ? LineOf(data, from, plane, y - carried)
                                          : std::span<const uint8_t>();
        Deal(*cell, line, plane, y, *ready);
      }
    }
  }

  // An empty last band brings no position of its own, so its lines go where this count has
  // arrived.
  nextOutputLine_ += rows;
  if (rows > 0) pendingLines_ = 0;
  // Skips the band's lines that were dealt out above. Fewer than one cell's lines remain, so they
  // fit into carry_.
  Carry(data, from, std::max(rows * cell->lines - carried, 0));
  return TAVO_OK;
}

// Lines of another shape can only be those of an earlier page, so they are dropped.
Result SplitLayerBuffer::ShapeCarry(const DotCell& cell, const PlaneLayout& from) {
  if (&cell == cell_ && from.rect.left == carryLayout_.rect.left && from.rect.right == carryLayout_.rect.right &&
      from.planeCount == carryLayout_.planeCount) {
    return TAVO_OK;
  }
  DropPendingLines();
  // Stays null when memory runs out, so that an empty band cannot go on with a carry of the wrong
  // shape.
  cell_ = nullptr;

  const int32_t lineBytes = CeilDiv(Width(from.rect), kLayerDotsPerByte);
  const auto planeBytes = CheckedSize({lineBytes, cell.lines});
  if (!planeBytes || !carry_.Reserve(CheckedSize({*planeBytes, from.planeCount}))) return TAVO_ERR_MEMORY;
  carryLayout_ = {
      {from.rect.left, 0, from.rect.right, cell.lines}, from.planeCount, kLayerDotBits, lineBytes, *planeBytes};
  cell_ = &cell;
  return TAVO_OK;
}

Result SplitLayerBuffer::MakeRoom(const DotCell& cell, int32_t lineCount, SplitBand* ready) {
  // Rounded up, so that a cell cut by the right edge still gets its dots: 37 dots in cells of
  // three columns make 13.
  const int32_t width = CeilDiv(Width(carryLayout_.rect), cell.columns);
  const int32_t lineBytes = CeilDiv(width, kLayerDotsPerByte);
  const auto planeBytes = CheckedSize({lineBytes, lineCount});
  if (!planeBytes || !layers_.Reserve(CheckedSize({*planeBytes, carryLayout_.planeCount, cell.LayerCount()}))) {
    return TAVO_ERR_MEMORY;
  }

  const int32_t left = carryLayout_.rect.left / cell.columns;
  const TAVO_RECT rect = {left, nextOutputLine_, left + width, nextOutputLine_ + lineCount};
  ready->layout = {rect, carryLayout_.planeCount, kLayerDotBits, lineBytes, *planeBytes};
  for (int32_t layer = 0; layer < cell.LayerCount(); ++layer) {
    // The layers lie one behind the other, each with all its planes, so an equal share of the
    // buffer is the step between them.
    ready->layers[layer] = layers_.Data() + layer * (layers_.Size() / cell.LayerCount());
  }
  return TAVO_OK;
}

// Keeps the band's lines from `firstLine` on, behind those that are waiting already.
void SplitLayerBuffer::Carry(const uint8_t* data, const PlaneLayout& from, int32_t firstLine) {
  for (int32_t y = firstLine; y < Height(from.rect); ++y, ++pendingLines_) {
    for (int32_t plane = 0; plane < carryLayout_.planeCount; ++plane) {
      const auto kept = carry_.Bytes().subspan(carryLayout_.Offset(plane, pendingLines_), carryLayout_.lineBytes);
      std::fill(std::ranges::copy(LineOf(data, from, plane, y), kept.begin()).out, kept.end(), 0);
    }
  }
}

}  // namespace tavo
