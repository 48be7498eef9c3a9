/*
 * Describes the sample printer's print modes and paper sizes as a main index. Modes builds each
 * mode from small groups of settings joined with operator+, and PrintModeIndex adds the
 * parameters, the ids that a host may ask about and the paper rules. It gives no valueIds, so the
 * builder works them out and fills the gaps in each mode with defaults.
 */
#include <tavo/tavo.h>

#include "sample/resources/tables.h"

namespace tavo::sample {
namespace {

constexpr int32_t kFineResolution = 2 * kResolution;
constexpr int32_t kLayers = 4;  // a cell of two by two dots

// Appends without merging, so groups that are joined should not name the same parameter twice.
pmi::Settings operator+(pmi::Settings first, const pmi::Settings& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

pmi::Settings SpoolTypes(const Ints& types) { return {{param::ModeSpoolTypes, types}}; }

// A mode names only what differs from the parameters' defaults.
pmi::Mode ModeWith(int32_t number, pmi::Settings settings) {
  return {.index = number,
          .own = std::move(settings),
          .colorReproductions = {reproduction::kPhoto, reproduction::kGraphics}};
}

std::vector<pmi::Mode> Modes(const Ints& inks) {
  using namespace param;
  // The droplet volumes are asked for at the same one bit per dot that the mode sets, so the two
  // must change together.
  const pmi::Settings oneBit = {{BitsPerColor, 1}, {DotSizeMode, kOneDotSize}, {DropletSizes, DropletVolumes(inks, 1)}};
  const pmi::Settings fineOnPaper = {{MergedResX, kFineResolution}, {MergedResY, kFineResolution}};
  const pmi::Settings fineHalftone = {{PrintResX, kFineResolution},
                                      {PrintResY, kFineResolution},
                                      {HalftoneResX, kFineResolution},
                                      {HalftoneResY, kFineResolution}};
  // Twice the resolution in both directions puts 2 x 2 dots where there was one, hence four
  // layers.
  const pmi::Settings stacked = fineOnPaper + pmi::Settings{{StackedLayers, kLayers}};
  // Here the layers come without the finer paper resolution, so the merged resolution keeps its
  // default.
  const pmi::Settings split = {{SplitLayers, kLayers}};
  const pmi::Settings edges = {{GeometricEdgeSupported, true}, {GeometricEdgeOn, true}};

  return {
      ModeWith(mode::kTwoBit, {{InkSetAll, inks}}),
      ModeWith(mode::kOneBit, oneBit),
      ModeWith(mode::kHeldLines, {{ProcessLine, kHeldLineCount}}),
      ModeWith(mode::kDirectRaster, SpoolTypes({TAVO_SPOOL_DIRECT_RASTER})),
      ModeWith(mode::kStackedRaster, stacked + SpoolTypes({TAVO_SPOOL_DIRECT_RASTER})),
      ModeWith(mode::kStacked,
               stacked + SpoolTypes({TAVO_SPOOL_INTERLEAVE, TAVO_SPOOL_INTERLEAVE_TAGGED, TAVO_SPOOL_LINE_RECORDS})),
      ModeWith(mode::kSplit, split + SpoolTypes({TAVO_SPOOL_INTERLEAVE, TAVO_SPOOL_INTERLEAVE_TAGGED})),
      ModeWith(mode::kEdgeMerged, edges + fineHalftone + fineOnPaper + SpoolTypes({TAVO_SPOOL_LINE_RECORDS})),
      ModeWith(mode::kEdgeStacked, edges + stacked + SpoolTypes({TAVO_SPOOL_LINE_RECORDS})),
  };
}

// The sizes are in 1/360 inch.
pmi::Rule PaperSize(int32_t id, int32_t width, int32_t height) {
  return {.when = {{param::PaperSizeId, id}}, .then = {{param::PaperSizeX, width}, {param::PaperSizeY, height}}};
}

}  // namespace

pmi::Index PrintModeIndex(const Ints& inks) {
  // Both sizes are rules of one group and exclude each other by id. Letter, for example, is 3060 /
  // 360 = 8.5 by 3960 / 360 = 11 inches.
  const pmi::RuleGroup paperSizes = {PaperSize(paper::kA4, 2976, 4209), PaperSize(paper::kLetter, 3060, 3960)};
  return {
      .params = Parameters(inks),
      .modes = Modes(inks),
      .infoIds = {param::PrintResX, param::PrintResY, param::InkSetAll, param::ModeSpoolTypes,
                  param::GeometricEdgeSupported, param::BitsPerColor, param::ColorReproduction, param::StackedLayers},
      .rules = {paperSizes},
  };
}

}  // namespace tavo::sample
