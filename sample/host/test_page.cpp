/*
 * Computes the test page point by point, without any stored state. TestPage asks SmoothPixel for
 * each pixel, which averages four samples of Drawing. Drawing works in units of a 3600 by 2400
 * page, so the picture looks alike at every size, and it picks border, ramps, title, land or lake
 * by position alone. Land falls through to Sky above the mountains, and Lake asks Land for its
 * reflection.
 */
#include "sample/host/test_page.h"

#include <algorithm>
#include <span>

namespace tavo::sample {
namespace {

// The drawing's own units, whatever its size in pixels.
constexpr int32_t kWidth = 3600;
constexpr int32_t kHeight = 2400;
constexpr int32_t kBorder = 60;
constexpr int32_t kShore = 1420;
constexpr int32_t kSceneBottom = 2000;
// Leaves 280 units above the bottom border: 150 for the inks, a gap of 60 and 70 for the hues.
constexpr int32_t kRampsTop = kSceneBottom + kBorder;

struct Point {
  int32_t x;
  int32_t y;
};

struct Color {
  int32_t red;
  int32_t green;
  int32_t blue;
};

constexpr Color kPaper = {255, 255, 255};

// From `from` at 0 to `to` at `whole`, and no further.
int32_t Mix(int32_t from, int32_t to, int32_t part, int32_t whole) {
  return from + (to - from) * std::clamp(part, 0, whole) / whole;
}

Color Mix(Color from, Color to, int32_t part, int32_t whole) {
  return {Mix(from.red, to.red, part, whole), Mix(from.green, to.green, part, whole),
          Mix(from.blue, to.blue, part, whole)};
}

// The stops bound equal steps. With Sky's five stops and a whole of 1220, part 700 gives step 2
// and a remainder of 2800 - 2440 = 360, so the colour lies 360/1220 of the way from the third stop
// to the fourth. The clamp keeps step + 1 inside the span when part reaches whole.
Color Gradient(std::span<const Color> stops, int32_t part, int32_t whole) {
  const auto steps = static_cast<int32_t>(stops.size()) - 1;
  const int32_t step = std::clamp(part * steps / whole, 0, steps - 1);
  return Mix(stops[step], stops[step + 1], part * steps - step * whole, whole);
}

int32_t SquaredDistance(Point a, Point b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Wanders between -range and range, turning at every `period`.
int32_t Zigzag(int32_t position, int32_t period, int32_t range, uint32_t seed) {
  // A fixed pseudo-random height for each corner. Unsigned arithmetic wraps in a defined way, so
  // platforms agree. A range of 70 gives a remainder of 0 to 140, hence -70 to 70.
  const auto corner = [&](uint32_t number) {
    uint32_t hash = (number + seed * 977) * 0x9E3779B1u;
    hash = (hash ^ hash >> 15) * 0x85EBCA6Bu;
    return static_cast<int32_t>((hash >> 16) % (2 * range + 1)) - range;
  };
  // Neighbouring stretches share a corner, so the line has no jumps: position 500 with period 420
  // lies 80/420 of the way from corner 1 to corner 2. The position must not be negative.
  return Mix(corner(position / period), corner(position / period + 1), position % period, period);
}

// ---- The landscape ----

Color Sky(Point at) {
  constexpr Color kDusk[] = {{24, 30, 92}, {72, 48, 140}, {196, 72, 140}, {252, 132, 96}, {255, 214, 120}};
  constexpr Point kSun = {2480, 860};
  constexpr int32_t kSunRadius = 300;
  constexpr int32_t kGlowSteps = 1024;
  constexpr int32_t kGlowSpread = 900;

  const int32_t distance = SquaredDistance(at, kSun);
  if (distance < kSunRadius * kSunRadius) {
    return Mix({255, 250, 214}, {255, 208, 92}, at.y - kSun.y + kSunRadius, 2 * kSunRadius);
  }
  // Fades with the squared distance, so no root is needed. At the sun's edge, 90000 / 900 = 100
  // gives 153600 / 300 = 512, half of kGlowSteps.
  const int32_t glow = kGlowSteps * 150 / (200 + distance / kGlowSpread);
  return Mix(Gradient(kDusk, at.y, kShore - 200), {255, 200, 130}, glow, kGlowSteps);
}

Color Land(Point at) {
  // The nearest first. Each range fades into the mist at its foot.
  constexpr struct {
    int32_t top;
    int32_t roughness;
    Color peak;
    Color foot;
  } kRanges[] = {{1340, 70, {28, 22, 66}, {44, 30, 84}},
                 {1200, 130, {70, 38, 104}, {132, 66, 128}},
                 {1040, 190, {136, 62, 128}, {236, 126, 126}}};

  // Runs on through the ranges, so each zigzag has its own shape. Periods 420, 140 and 46 use
  // three seeds per range.
  uint32_t seed = 0;
  for (const auto& range : kRanges) {
    int32_t crest = range.top;
    for (int32_t period = 420, height = range.roughness; period > 20; period /= 3, height /= 3) {
      crest += Zigzag(at.x, period, height, ++seed);
    }
    // y grows downwards, so a point at or below the crest is land. The fade is measured from the
    // range's top, not from the jagged crest, which keeps the mist level.
    if (at.y >= crest) return Mix(range.peak, range.foot, at.y - range.top + range.roughness, 3 * range.roughness);
  }
  return Sky(at);
}

Color Lake(Point at) {
  constexpr Color kWater = {46, 30, 112};
  const int32_t depth = at.y - kShore;
  const int32_t ripple = Zigzag(at.y, 9, 6 + depth / 10, 0);
  // The reflection is squeezed: 200 units below the shore shows what is 300 above it. At x = 60 a
  // ripple of -63 would give -3, which Zigzag cannot take, hence the limit at 0.
  const Color mirrored = Land({std::max(at.x + ripple, 0), kShore - depth * 3 / 2});
  return Mix(mirrored, kWater, 220 + depth, 1700);
}

// ---- The lettering ----

bool OnStroke(Point at, Point from, Point to, int32_t radius) {
  // Projects the point onto the stroke without dividing, so `along` runs from 0 to the squared
  // length. At either limit the nearest point is an end, which makes the caps round. Otherwise the
  // cross product is compared in squares, which needs 64 bits: 300000 squared is already 9 *
  // 10^10.
  const int32_t length = SquaredDistance(from, to);
  const int32_t along = std::clamp((at.x - from.x) * (to.x - from.x) + (at.y - from.y) * (to.y - from.y), 0, length);
  if (along == 0 || along == length) return SquaredDistance(at, along == 0 ? from : to) <= radius * radius;
  const int64_t aside = (at.x - from.x) * (to.y - from.y) - (at.y - from.y) * (to.x - from.x);
  return aside * aside <= int64_t{radius} * radius * length;
}

bool OnTitle(Point at) {
  constexpr int32_t kPen = 20;
  constexpr Point kStrokes[][2] = {{{300, 290}, {540, 290}},  {{420, 290}, {420, 590}},     // T
                                   {{590, 590}, {730, 290}},  {{730, 290}, {870, 590}},     // A
                                   {{900, 290}, {1040, 590}}, {{1040, 590}, {1180, 290}}};  // V
  constexpr Point kRingCentre = {1410, 440};
  constexpr int32_t kRingRadius = 154;

  const int32_t distance = SquaredDistance(at, kRingCentre);
  if (distance >= (kRingRadius - kPen) * (kRingRadius - kPen) &&
      distance <= (kRingRadius + kPen) * (kRingRadius + kPen)) {
    return true;
  }
  return std::any_of(std::begin(kStrokes), std::end(kStrokes),
                     [at](const auto& stroke) { return OnStroke(at, stroke[0], stroke[1], kPen); });
}

// ---- The page ----

// Each ink in steps, and all the hues below them.
Color Ramps(Point at) {
  constexpr Color kInks[] = {{0, 255, 255}, {255, 0, 255}, {255, 255, 0}, {0, 0, 0}};
  constexpr Color kHues[] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255},
                             {0, 0, 255}, {255, 0, 255}, {255, 0, 0}};
  constexpr int32_t kInkHeight = 150;
  constexpr int32_t kSteps = 8;
  constexpr int32_t kPitch = (kWidth - kBorder) / 4;

  if (at.y >= kInkHeight + kBorder) return Gradient(kHues, at.x, kWidth - 2 * kBorder);
  // A patch is 825 wide in a pitch of 885. Inside it the step runs from 0 to 7, and in the gap it
  // reaches 8, where Mix yields paper without a separate test.
  const int32_t step = at.x % kPitch * kSteps / (kPitch - kBorder);
  return at.y < kInkHeight ? Mix(kInks[at.x / kPitch], kPaper, step, kSteps) : kPaper;
}

Color Drawing(Point at) {
  if (at.x < kBorder || at.x >= kWidth - kBorder || at.y < kBorder || at.y >= kHeight - kBorder) return kPaper;
  if (at.y >= kRampsTop) return Ramps({at.x - kBorder, at.y - kRampsTop});
  if (at.y >= kSceneBottom || OnTitle(at)) return kPaper;
  return at.y < kShore ? Land(at) : Lake(at);
}

// The mean of several points, for smooth edges.
Pixel SmoothPixel(int32_t x, int32_t y, int32_t width) {
  constexpr int32_t kGrid = 2;
  Color sum = {};
  for (int32_t i = 0; i < kGrid * kGrid; ++i) {
    const Color color = Drawing(
        {(x * kGrid + i % kGrid) * kWidth / (width * kGrid), (y * kGrid + i / kGrid) * kWidth / (width * kGrid)});
    sum = {sum.red + color.red, sum.green + color.green, sum.blue + color.blue};
  }
  const auto mean = [](int32_t total) { return static_cast<uint8_t>(total / (kGrid * kGrid)); };
  return {mean(sum.red), mean(sum.green), mean(sum.blue)};
}

}  // namespace

Picture TestPage(int32_t width) {
  Picture page(width, width * kHeight / kWidth);
  for (int32_t y = 0; y < page.height; ++y) {
    for (int32_t x = 0; x < page.width; ++x) page.At(x, y) = SmoothPixel(x, y, width);
  }
  return page;
}

}  // namespace tavo::sample
