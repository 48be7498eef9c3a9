#include "sample/halftone/halftoner.h"

#include <algorithm>
#include <cstring>

namespace sample::halftone {
namespace {

constexpr int32_t kPercent = 100;

// The main handle of a stacked page gives every ink; each layer then picks those of the conversion.
std::vector<int32_t> InksGiven(const PrintMode& mode) {
  return mode.stacked && !mode.makesDots ? mode.inkSet : mode.convInks;
}

}  // namespace

Halftoner::Halftoner(const HtInitRecord& record)
    : mode_(record),
      inks_(InksGiven(mode_)),
      separator_(mode_),
      screen_(record.slot, mode_.bitsPerDot),
      screenTables_(screen_.Tables(record.sequence_word)),
      levels_(mode_.IsLayer() ? 0 : inks_.size() * mode_.width * mode_.processLine) {}

void Halftoner::ConvertPixel(const uint8_t* pixel, uint8_t* levels) const {
  for (const int32_t ink : mode_.convInks) *levels++ = separator_.LevelOf(pixel, ink);
}

TAVO_RESULT Halftoner::Step(HtLineJob& job, HtPlaneDesc& out) {
  if (mode_.IsLayer()) {
    HalftoneLayer(job, out);
    return TAVO_OK;
  }
  if (!mode_.stacked && job.scale % kPercent != 0) return TAVO_ERR_PARAM_NOT_SUPPORT;
  const int32_t scale = mode_.stacked ? job.scale : job.scale / kPercent;

  out.line_num = 0;
  while (held_ < mode_.processLine) {
    if (!HoldNextLine(job, scale)) return TAVO_OK;
  }
  Flush(out);
  job.convert_flag = out.line_num;
  return TAVO_OK;
}

// The job is this handle's own, so the top of its clip marks how far the handle has got.
bool Halftoner::HoldNextLine(HtLineJob& job, int32_t scale) {
  uint8_t* const line = HeldLine(held_);
  if (repeats_ > 0) {
    const int32_t previous = (held_ + mode_.processLine - 1) % mode_.processLine;
    std::memmove(line, HeldLine(previous), inks_.size() * mode_.width);
  } else if (job.clip.top < job.clip.bottom) {
    for (size_t i = 0; i < inks_.size(); ++i) {
      separator_.Separate(job, job.clip.top - job.first_line, inks_[i], line + i * mode_.width);
    }
    nextLine_ = job.clip.top++ * scale;
    repeats_ = scale;
  } else {
    return false;
  }
  if (held_++ == 0) firstHeld_ = nextLine_;
  ++nextLine_;
  --repeats_;
  return true;
}

void Halftoner::Flush(HtPlaneDesc& out) {
  Describe(out, firstHeld_, held_);
  for (int32_t line = 0; line < held_; ++line) {
    for (int32_t ink = 0; ink < out.ink_num; ++ink) Put(out, ink, line, HeldLine(line) + ink * mode_.width);
  }
  for (int32_t i = 0; mode_.stacked && i < held_ * out.ink_num; ++i) {
    out.ink_lines[i] = out.buffer + i % out.ink_num * out.plane_bytes + i / out.ink_num * mode_.width;
  }
  held_ = 0;
}

// The main handle has left the number of its lines in the job's flag.
void Halftoner::HalftoneLayer(const HtLineJob& job, HtPlaneDesc& out) const {
  Describe(out, job.clip.top, job.convert_flag);
  for (int32_t ink = 0; ink < out.ink_num; ++ink) {
    const int32_t channel = mode_.ChannelOf(inks_[ink]);
    if (channel < 0 || channel >= job.channel_num) continue;
    for (int32_t line = 0; line < out.line_num; ++line) Put(out, ink, line, job.ink_lines[channel][line]);
  }
}

void Halftoner::Describe(HtPlaneDesc& out, int32_t firstLine, int32_t lines) const {
  const auto lineBytes = static_cast<int32_t>(mode_.makesDots ? DotBytes() : LevelBytes());
  out.line_num = lines;
  out.first_line = firstLine;
  out.rows_per_line = mode_.rowsPerLine;
  out.ink_num = static_cast<int32_t>(inks_.size());
  std::ranges::copy(inks_, out.ink_codes);
  out.row_bytes = lineBytes * out.ink_num;
  out.plane_bytes = lineBytes * out.buffer_lines;
}

void Halftoner::Put(const HtPlaneDesc& out, int32_t ink, int32_t line, const uint8_t* levels) const {
  for (int32_t row = 0; row < out.rows_per_line; ++row) {
    uint8_t* const to = out.buffer + (row * out.ink_num + ink) * out.plane_bytes + line * (out.row_bytes / out.ink_num);
    if (mode_.makesDots) {
      screen_.Dither(levels, mode_.width, inks_[ink], out.first_line + line, to);
    } else {
      std::memcpy(to, levels, mode_.width);
    }
  }
}

}  // namespace sample::halftone
