/*
 * Splits a spool stream into its commands and the raster data between them. Decode keeps each
 * command, opens a page at a page start and hands data to the decoder of that page's spool type.
 * The decoders advance the same stream, and after each unit the loop looks for a command again.
 */
#include "sample/proof/printout.h"

#include <tavo/tavo.h>

#include <numeric>
#include <ostream>

#include "sample/proof/data_decoders.h"

namespace tavo::sample {
namespace {

Command ReadCommand(StreamReader& stream) {
  // Taken before the mark, so it is the place of the command's first byte.
  const size_t offset = stream.Offset();
  stream.Take(kCommandMark.size());
  const Group group{stream.Byte()};
  const std::span<const uint8_t> payload = stream.Take(stream.Little32());
  // The sum covers the payload alone and keeps its low eight bits: the bytes 200 and 100 give 44.
  const auto sum = static_cast<uint8_t>(std::accumulate(payload.begin(), payload.end(), 0u));
  stream.Require(stream.Byte() == sum, "A command with a wrong sum");
  return {group, {payload.begin(), payload.end()}, offset};
}

std::vector<int32_t> ReadList(StreamReader& payload) {
  // The list starts with its length in bytes, not in numbers: 12 stands for three entries.
  StreamReader values(payload.Take(payload.Little32()));
  std::vector<int32_t> list;
  while (!values.AtEnd()) list.push_back(values.Little32());
  return list;
}

PrintedPage StartPage(const Command& command) {
  StreamReader payload(command.payload);
  PageHeader header;
  // The order of these pointers is the order of the numbers in the payload, and so it is with the
  // flags and lists below.
  for (int32_t* number : {&header.spoolType, &header.width, &header.height, &header.resolutionX, &header.resolutionY,
                          &header.bitsPerDot, &header.lineBytes}) {
    *number = payload.Little32();
  }
  for (bool* flag : {&header.sendsColor, &header.sendsWhite, &header.sendsSpecial}) *flag = payload.Little32() != 0;
  for (auto* list : {&header.inks, &header.nozzleRows, &header.colorInks}) *list = ReadList(payload);
  // The decoders step through a byte by this number of bits. With 0 their loops would not end.
  payload.Require(header.bitsPerDot == 1 || header.bitsPerDot == 2, "A page header with impossible dots");
  // The page starts without lines, and the decoders add them as data arrive.
  return {header, DotPage(header.width, 0, header.bitsPerDot, header.inks)};
}

void DecodeData(StreamReader& stream, PrintedPage& page) {
  switch (page.header.spoolType) {
    case TAVO_SPOOL_INTERLEAVE:
    case TAVO_SPOOL_INTERLEAVE_TAGGED:
      return DecodeHeadPasses(stream, page);
    case TAVO_SPOOL_DIRECT_RASTER:
      return DecodeCompressedRaster(stream, page);
    case TAVO_SPOOL_LINE_RECORDS:
      return DecodeLineRecords(stream, page);
    case TAVO_SPOOL_FIXED_LINES:
      return DecodeFixedLines(stream, page);
    default:
      stream.Require(false, "Data of an unknown spool type");
  }
}

}  // namespace

Printout Decode(std::span<const uint8_t> bytes) {
  Printout printout;
  bool pageOpen = false;
  for (StreamReader stream(bytes); !stream.AtEnd();) {
    if (!stream.At(kCommandMark)) {
      // An open page also means that there is a last page to pass on.
      stream.Require(pageOpen, "Data outside a page");
      DecodeData(stream, printout.pages.back());
      continue;
    }
    // The reference holds until the next command is added, so it must not be kept beyond this
    // round.
    const Command& command = printout.commands.emplace_back(ReadCommand(stream));
    if (command.group == Group::PageStart) {
      printout.pages.push_back(StartPage(command));
      pageOpen = true;
    }
    // An abort marks the page but leaves it open. Only an eject closes it.
    if (command.group == Group::PageAbort && pageOpen) printout.pages.back().aborted = true;
    if (command.group == Group::PageEject) pageOpen = false;
  }
  return printout;
}

std::vector<Group> Printout::Groups() const {
  std::vector<Group> groups;
  for (const Command& command : commands) groups.push_back(command.group);
  return groups;
}

std::ostream& operator<<(std::ostream& out, Group group) { return out << "group " << static_cast<int>(group); }

}  // namespace tavo::sample
