// From the planes of the conversions to those of the output groups.
#pragma once

#include <tavo/halftone_module.h>

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/os/bounded_list.h"
#include "engine/core/params/ink_list.h"

namespace tavo {

class HSCtrl;

// How lines lie in a buffer: `rows` blocks of one plane for each ink. All buffers of a band have the same shape.
struct PlaneShape {
  int32_t lineBytes = 0;
  int32_t planeBytes = 0;
  int32_t rows = 0;

  bool operator==(const PlaneShape&) const = default;

  // Whether a buffer of that size holds this many lines of this many inks.
  bool Fits(int32_t lines, int32_t inks, size_t bufferSize) const;
  // Fills in what a descriptor says about shape and inks.
  void Describe(HtPlaneDesc& desc, std::span<const int32_t> inks) const;
};

PlaneShape ShapeOf(const HtPlaneDesc& desc);

// A page's output groups. Each has one plane for every ink of the ink order, blank where it does not print the ink.
class GroupPlanes {
 public:
  GroupPlanes() = default;
  GroupPlanes(const HSCtrl& job, const InkList& inkSet);

  const InkList& Inks() const { return inkOrder_; }
  int32_t Count() const { return groups_.Count(); }

  // Writes `lines` lines of every plane of a group, from `to` on: the OR of what its conversions hold, at the lines
  // that their descriptors point to. The descriptors have been checked, and those with lines have the given shape.
  void CopyToGroupPlanes(int32_t group, std::span<const HtPlaneDesc> convs, const PlaneShape& shape, int32_t lines,
                         uint8_t* to) const;

 private:
  struct Group {
    BoundedList<int32_t, TAVO_CONV_NUM_MAX> convs;
    std::bitset<TAVO_INK_NUM_MAX> prints;  // by position in the ink order
  };

  InkList inkOrder_;
  BoundedList<Group, TAVO_OUTGROUP_NUM_MAX> groups_;
};

}  // namespace tavo
