// What the sample printer makes of a stream. The decoders are written from the formats and share no code with the
// engine. They are strict: whatever the formats do not allow throws std::runtime_error.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "sample/proof/dot_page.h"
#include "sample/proof/tone_chunk.h"
#include "sample/resources/command_language.h"

namespace tavo::sample {

struct Command {
  Group group;
  std::vector<uint8_t> payload;
  size_t offset;  // in the stream
};

// The payload of a PageStart command.
struct PageHeader {
  int32_t spoolType = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t resolutionX = 0;
  int32_t resolutionY = 0;
  int32_t bitsPerDot = 0;
  int32_t lineBytes = 0;  // this and the three flags are for spool type 7
  bool sendsColor = false;
  bool sendsWhite = false;
  bool sendsSpecial = false;
  std::vector<int32_t> inks;
  std::vector<int32_t> nozzleRows;  // one for each ink
  std::vector<int32_t> colorInks;
};

// All from one PageStart command to the next, so the pages of a banner come out as one.
struct PrintedPage {
  PageHeader header;
  DotPage dots;                  // as high as the lines that came, whatever the header says
  std::vector<ToneChunk> tones;  // what spool type 5 sends in place of dots
  bool aborted = false;
  int64_t linesFed = 0;  // spool types 0 and 1: the sum of the paper feeds
};

struct Printout {
  std::vector<Command> commands;
  std::vector<PrintedPage> pages;

  // The commands' groups, in order.
  std::vector<Group> Groups() const;
};

// Each page's header says which spool type's data follow it.
Printout Decode(std::span<const uint8_t> stream);

std::ostream& operator<<(std::ostream& out, Group group);

}  // namespace tavo::sample
