// The raster data of each spool type. A decoder is called wherever the stream does not go on with a command, and adds
// at least one unit of its format to the page.
#pragma once

#include "sample/proof/printout.h"
#include "sample/proof/stream_reader.h"

namespace tavo::sample {

// An abort may cut the data short anywhere. This is how its command begins.
inline constexpr std::array<uint8_t, 9> kAbortOpening = {kCommandMark[0],
                                                         kCommandMark[1],
                                                         kCommandMark[2],
                                                         kCommandMark[3],
                                                         static_cast<uint8_t>(Group::PageAbort),
                                                         0,
                                                         0,
                                                         0,
                                                         0};

// Spool types 0 and 1. One command of the sample interleave module (see sample/interleave/interleaver.h), or a feed.
void DecodeHeadPasses(StreamReader& stream, PrintedPage& page);

// Spool type 5. One chunk of compressed whole-tone lines.
void DecodeCompressedRaster(StreamReader& stream, PrintedPage& page);

// Spool type 6. For each line and ink there is a header {0x101, 4, nozzle row}, and then a record {type, word count,
// words} for each bit plane that has a dot. Bit m of word w belongs to dot 32 * w + m.
void DecodeLineRecords(StreamReader& stream, PrintedPage& page);

// Spool type 7. For each line and each ink that is sent there is one packed line of the header's length.
void DecodeFixedLines(StreamReader& stream, PrintedPage& page);

}  // namespace tavo::sample
