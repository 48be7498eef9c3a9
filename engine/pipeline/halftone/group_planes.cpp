/*
 * Gathers the planes of several conversions into one buffer for an output group, with the inks in
 * one common order. The constructor settles that order, and records for each group the conversions
 * that feed it and the inks it prints. CopyToGroupPlanes works from these records and relies on
 * source and target having the same PlaneShape; only their ink lists may differ.
 */
#include "engine/pipeline/halftone/group_planes.h"

#include <algorithm>

#include "engine/core/job/hs_ctrl.h"
#include "engine/core/os/arithmetic.h"
#include "engine/core/os/memory.h"
#include "engine/pipeline/image/halftone_output.h"

namespace tavo {
namespace {

// A single image at print resolution makes the whole ink set the order. Otherwise the groups are
// taken in turn, each in the sequence of InkAll, and repeats are dropped: with InkAll C M Y K, a
// group of K followed by one of C and K gives K, C.
InkList InkOrderOf(const HSCtrl& job, const InkList& inkSet) {
  const auto atPrintResolution = [](const IMAGE_INFO& image) { return image.data_type == TAVO_DATA_PRINT_RESOLUTION; };
  if (std::ranges::any_of(job.Images(), atPrintResolution)) return inkSet;

  InkList order;
  for (const OUTGROUP& group : job.Groups()) {
    for (const int32_t ink : job.InkAll()) {
      if (Contains(InksOf(group), ink) && !Contains(order, ink)) order.Add(ink);
    }
  }
  return order;
}

// The planes of one row lie together, before those of the next. With 4 inks and planes of 1000
// bytes, plane 2 of row 1 starts at (1 * 4 + 2) * 1000 = 6000.
ptrdiff_t PlaneOffset(const PlaneShape& shape, ptrdiff_t row, ptrdiff_t inkCount, ptrdiff_t plane) {
  return (row * inkCount + plane) * shape.planeBytes;
}

}  // namespace

bool PlaneShape::Fits(int32_t lines, int32_t inks, size_t bufferSize) const {
  const auto size = CheckedSize({rows, inks, planeBytes});
  // lineBytes is tested first because it is the divisor. A plane of 1000 bytes with lines of 300
  // has room for 3 lines.
  return lineBytes > 0 && rows > 0 && planeBytes / lineBytes >= lines && size && std::cmp_less_equal(*size, bufferSize);
}

void PlaneShape::Describe(HtPlaneDesc& desc, std::span<const int32_t> inks) const {
  desc.rows_per_line = rows;
  // Covers one line of all the inks together, whereas plane_bytes is for a single ink. ink_codes
  // must have room for all of `inks`.
  desc.row_bytes = lineBytes * CountOf(inks);
  desc.plane_bytes = planeBytes;
  desc.ink_num = CountOf(inks);
  std::ranges::copy(inks, desc.ink_codes);
}

PlaneShape ShapeOf(const HtPlaneDesc& desc) { return {InkLineBytes(desc), desc.plane_bytes, desc.rows_per_line}; }

GroupPlanes::GroupPlanes(const HSCtrl& job, const InkList& inkSet) : inkOrder_(InkOrderOf(job, inkSet)) {
  for (int32_t index = 0; index < CountOf(job.Groups()); ++index) {
    Group group;
    for (const int32_t conv : ConvsOf(job.Groups()[index])) {
      // CopyToGroupPlanes indexes its descriptors with these numbers unchecked, so it must be
      // given one for each of the job's conversions.
      if (conv >= 0 && conv < CountOf(job.Convs())) group.convs.Add(conv);
    }
    for (int32_t i = 0; i < inkSet.Count(); ++i) {
      const int32_t position = FindInkIndex(inkOrder_, inkSet[i]);
      // GroupHasInk takes the place in the ink set, while `prints` goes by the place in inkOrder_.
      if (position >= 0 && job.GroupHasInk(index, i)) group.prints.set(position);
    }
    groups_.Add(group);
  }
}

void GroupPlanes::CopyToGroupPlanes(int32_t group, std::span<const HtPlaneDesc> convs, const PlaneShape& shape,
                                    int32_t lines, uint8_t* to) const {
  const int32_t bytes = lines * shape.lineBytes;
  for (int32_t row = 0; row < shape.rows; ++row) {
    for (int32_t position = 0; position < inkOrder_.Count(); ++position) {
      uint8_t* const plane = to + PlaneOffset(shape, row, inkOrder_.Count(), position);
      bool filled = false;
      for (const int32_t conv : groups_[group].convs) {
        const HtPlaneDesc& desc = convs[conv];
        const int32_t source = FindInkIndex(InksOf(desc), inkOrder_[position]);
        if (!groups_[group].prints[position] || desc.line_num == 0 || source < 0) continue;

        const uint8_t* const from = desc.buffer + PlaneOffset(shape, row, desc.ink_num, source);
        // The first source replaces what the plane held, and later ones are combined with it bit
        // by bit: 0x80 and 0x01 give 0x81. A first source that already lies in the target is left
        // in place.
        if (filled) {
          OsMemOr(plane, from, bytes);
        } else if (from != plane) {
          OsMemCopy(plane, from, bytes);
        }
        filled = true;
      }
      // Without a source the plane must be cleared, or the buffer's earlier contents would print.
      if (!filled) OsMemZero(plane, bytes);
    }
  }
}

}  // namespace tavo
