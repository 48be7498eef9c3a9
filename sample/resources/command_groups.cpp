/*
 * Builds the command templates of the sample printer, one command for each group. Payload lays out
 * numbers and lists, and FramedCommand puts the mark, length and checksum around them. Lengths and
 * sums refer to items by their index in the finished command, so any item added to the frame
 * shifts them.
 */
#include "sample/resources/tables.h"

namespace tavo::sample {

using namespace commands;

namespace {

constexpr uint32_t kFirstPayloadItem = 2;  // behind the mark and the length

commands::Command Payload(const Ints& numberIds, const Ints& listIds = {}) {
  commands::Command payload;
  // Padded, so that a number without a value still takes its four bytes and the later ones keep
  // their places.
  for (const int32_t id : numberIds) payload.push_back(PaddedField(id));
  for (const int32_t id : listIds) {
    // The index of the list itself, one behind its length. After the ten numbers of PageStart, the
    // first length is item 12 and its values are item 13; the next list is item 15.
    const auto values = static_cast<uint32_t>(kFirstPayloadItem + payload.size() + 1);
    payload.push_back(LengthOf(values, values));
    payload.push_back(OptionalField(id));
  }
  return payload;
}

}  // namespace

commands::Command FramedCommand(Group group, const commands::Command& payload) {
  std::vector<uint8_t> opening(kCommandMark.begin(), kCommandMark.end());
  opening.push_back(static_cast<uint8_t>(group));
  // Without a payload this is 1, so the range from 2 to 1 holds no item.
  const auto last = static_cast<uint32_t>(kFirstPayloadItem + payload.size() - 1);

  commands::Command command = {Literal(opening), LengthOf(kFirstPayloadItem, last)};
  command.insert(command.end(), payload.begin(), payload.end());
  command.push_back(SumOf(kFirstPayloadItem, last));
  return command;
}

Groups CommandGroups() {
  using namespace param;
  const std::map<Group, commands::Command> payloads = {
      {Group::Loaded, {}},
      {Group::Group1, {}},
      {Group::JobStart, {OptionalField(JobName)}},
      {Group::PageSetup, Payload({PrintMode, PaperSizeX, PaperSizeY})},
      {Group::PageStart, Payload({SpoolType, OutputWidth, OutputHeight, MergedResX, MergedResY, BitsPerColor,
                                  OutputLineBytes, UsesColorInks, UsesWhiteInk, UsesSpecialInk},
                                 {OutputInks, OutputInkIds, InkSetColor})},
      {Group::PageAbort, {}},
      {Group::PageEnd, {}},
      {Group::PageEject, {}},
      {Group::JobEnd, {}},
      {Group::Shutdown, {}},
      {Group::RepeatStart, {}},
      {Group::RepeatPage, {}},
      {Group::RepeatEnd, {}},
  };

  Groups groups;
  for (const auto& [group, payload] : payloads) groups[static_cast<uint32_t>(group)] = {FramedCommand(group, payload)};
  return groups;
}

}  // namespace tavo::sample
