// Parameters as a host sees them: types, checks and access rules, and the ids that do more than hold a value.
#include <gmock/gmock.h>

#include <cmath>

#include "tests/system/parameter_calls.h"

namespace tavo::test {
namespace {

using pmi::Type;
using testing::ElementsAre;
using testing::IsEmpty;

// The result for a value that fails its check or a wrong number of values, and also for an id or
// an access that a call does not allow.
constexpr TAVO_RESULT kRange = TAVO_ERR_PARAM_OUTRANGE;

// The first of the ids that the sample printer leaves free, and its built-in public id.
constexpr int32_t kSpareId = 2048;
// The two numberings run in parallel here: index id kSpareId + n answers to public id kSpare + n.
// The tests add the same offset to both.
constexpr int32_t kSpare = 800;

// Adds definitions to the end of the sample printer's index. The lambda captures the list by value
// because it runs after this function has returned.
HostOptions WithParams(std::vector<pmi::Param> params) {
  return {.change = [params](Printer& printer) {
    printer.index.params.insert(printer.index.params.end(), params.begin(), params.end());
  }};
}

// Each refused value must leave the accepted one in place.
template <typename T>
void ExpectChecked(const TestHost& host, int32_t id, std::vector<T> accepted, std::vector<std::vector<T>> refused) {
  // Names the id in a failure message, since many parameters share these expectations.
  SCOPED_TRACE(id);
  EXPECT_EQ(SetValue(host, id, accepted), TAVO_OK);
  for (const std::vector<T>& values : refused) EXPECT_EQ(SetValue(host, id, values), kRange);
  EXPECT_EQ(GetValue<T>(host, id), accepted);
}

// The two checks share the values -5, 0 and 200, and the refused values are chosen to become legal
// if they are narrowed or cut to an integer before the check.
TEST(Parameters, EveryTypeIsCheckedAndStoredAtItsOwnWidth) {
  const pmi::ValueCheck ranges = pmi::InRanges({{-5, 5}, {200, 200}});
  const pmi::ValueCheck list = pmi::OneOf({-5, 0, 200});
  const TestHost host(WithParams({
      {kSpareId + 0, "A", Type::Int, pmi::kReadWrite, 0, ranges},
      {kSpareId + 1, "B", Type::Short, pmi::kReadWrite, 0, list},
      {kSpareId + 2, "C", Type::Long, pmi::kReadWrite, 0, ranges},
      {kSpareId + 3, "D", Type::Double, pmi::kReadWrite, 0, ranges},
      {kSpareId + 4, "E", Type::Ints, pmi::kReadWrite, 0, list, {{1, 1}, {3, 4}}, pmi::Empty::Refused},
      {kSpareId + 5, "F", Type::Bytes, pmi::kReadWrite, {}, ranges},
      {kSpareId + 6, "G", Type::Shorts, pmi::kReadWrite, {}, ranges},
      {kSpareId + 7, "H", Type::Longs, pmi::kReadWrite, {}, list},
      {kSpareId + 8, "I", Type::Doubles, pmi::kReadWrite, {}, list},
      {kSpareId + 9, "J", Type::Text, pmi::kReadWrite, {}, ranges},
      {kSpareId + 10, "K", Type::Bool},
  }));
  // The low 32 bits are all zero, so a cut to int32_t would give 0, which both the ranges and the
  // list accept.
  constexpr int64_t kLowWordZero = int64_t{1} << 32;
  ExpectChecked<int32_t>(host, kSpare + 0, {200}, {{6}, {-6}, {1, 1}});
  ExpectChecked<int16_t>(host, kSpare + 1, {-5}, {{1}});
  ExpectChecked<int64_t>(host, kSpare + 2, {-5}, {{kLowWordZero}});
  // 5.25 would pass as 5 if it were cut to an integer. NaN makes every comparison false, so it
  // passes a check that only looks for values below or above the bounds.
  ExpectChecked<double>(host, kSpare + 3, {4.5}, {{5.25}, {std::nan("")}});
  // The counts allowed are 1, 3 and 4. Refused are two values, a third value that is not in the
  // list, five values, and none at all because of Empty::Refused.
  ExpectChecked<int32_t>(host, kSpare + 4, {0, 200, -5}, {{0, 0}, {0, 0, 1}, {0, 0, 0, 0, 0}, {}});
  // Plain bytes are unsigned: 0xFB is 251 and lies outside the ranges, while the text below takes
  // the same byte as -5.
  ExpectChecked<uint8_t>(host, kSpare + 5, {200, 5}, {{0, 0xFB}});
  ExpectChecked<int16_t>(host, kSpare + 6, {-5, 5, 200, 0, 1}, {{0, 6}});
  ExpectChecked<int64_t>(host, kSpare + 7, {200, -5}, {{0, kLowWordZero}});
  ExpectChecked<double>(host, kSpare + 8, {-5, 200}, {{0.5}});
  ExpectChecked<uint8_t>(host, kSpare + 9, {0xFB, 0}, {{200, 0}, {1, 2}});  // a text's bytes are signed

  // The low byte of 0x700 is zero, so storing just that byte would give false. Any nonzero value
  // has to read back as 1.
  EXPECT_EQ(SetValue(host, kSpare + 10, {0x700}), TAVO_OK);
  EXPECT_THAT(GetValue(host, kSpare + 10), ElementsAre(1));
  // A single value cannot be empty and has a result of its own for that, whereas a list without a
  // limit on its count can be emptied.
  EXPECT_EQ(SetValue(host, kSpare + 0, {}), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(SetValue(host, kSpare + 6, {}), TAVO_OK);
  EXPECT_THAT(GetValue(host, kSpare + 6), IsEmpty());

  int32_t buffer[2] = {7, 7};
  int32_t count = 2;
  // The list holds three values and the buffer two. The call must report the size needed and leave
  // the buffer alone instead of filling it in part.
  EXPECT_EQ(TAVO_GetValue(host.Handle(), kSpare + 4, buffer, &count), TAVO_ERR_BUFFER);
  EXPECT_EQ(count, 3);
  EXPECT_THAT(buffer, ElementsAre(7, 7));
}

// A directory exists but is not a file, so it fails like a missing one. On a list of integers the
// check has no text to look at and gives TAVO_ERR_UNKNOWN.
TEST(Parameters, ATextCanBeRequiredToNameAFile) {
  const TestHost host(WithParams({{kSpareId, "A", Type::Text, pmi::kReadWrite, {}, pmi::ExistingFile()},
                                  {kSpareId + 1, "B", Type::Ints, pmi::kReadWrite, {}, pmi::ExistingFile()}}));
  EXPECT_EQ(SetText(host, kSpare, host.IniPath()), TAVO_OK);
  EXPECT_EQ(SetText(host, kSpare, host.Directory().Path()), TAVO_ERR_FILE_OPEN);
  EXPECT_EQ(SetValue(host, kSpare + 1, {0}), TAVO_ERR_UNKNOWN);
}

// The Prv calls take index ids and ignore the access rule, so all four parameters can be set to 9
// and read back. The same parameters are then tried through their public ids.
TEST(Parameters, AccessRulesBindOnlyThePublicCalls) {
  const TestHost host(WithParams({{kSpareId + 0, "A", Type::Int, pmi::kReadWrite},
                                  {kSpareId + 1, "B", Type::Int, pmi::kReadOnly},
                                  {kSpareId + 2, "C", Type::Int, pmi::kWriteOnly},
                                  {kSpareId + 3, "D", Type::Int, pmi::kInternal}}));
  const TAVO_RESULT reads[] = {TAVO_OK, TAVO_OK, kRange, kRange};
  const TAVO_RESULT writes[] = {TAVO_OK, kRange, TAVO_OK, kRange};
  int32_t value = 9;
  int32_t count = 1;
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(TAVO_PrvSetValue(host.Handle(), kSpareId + i, &value, 1), TAVO_OK);
    EXPECT_EQ(host.Get(kSpareId + i), 9);
    // The read has to come before the public write of 1. It stores into value, which the next
    // round writes and expects to be 9.
    EXPECT_EQ(TAVO_GetValue(host.Handle(), kSpare + i, &value, &count), reads[i]) << i;
    EXPECT_EQ(SetValue(host, kSpare + i, {1}), writes[i]) << i;
  }

  // These ids are outside what the index can hold, which is a different failure from the one
  // below. 0x10102 would turn into 0x0102 if it were cut to 16 bits.
  for (const int32_t noItem : {-1, 255, 316, 2365, 2366, 0x10102}) {
    EXPECT_EQ(TAVO_PrvGetValue(host.Handle(), noItem, &value, &count), kRange) << noItem;
  }
  EXPECT_EQ(TAVO_PrvSetValue(host.Handle(), kSpareId + 4, &value, 1), TAVO_ERR_UNKNOWN);  // not defined
}

// The defaults 1 and 2 differ so that a read shows which definition a public id leads to: 322
// leads to index id 796 and 810 to 2058.
TEST(Parameters, BuiltInPublicIdsServeWhereTheIndexNamesNone) {
  const TestHost host(WithParams({{796, "A", Type::Int, pmi::kReadWrite, 1},
                                  {2058, "B", Type::Int, pmi::kReadWrite, 2},
                                  {1810, "C", Type::Int, pmi::kReadWrite, 3}}));
  EXPECT_THAT(GetValue(host, 322), ElementsAre(1));
  EXPECT_THAT(GetValue(host, 810), ElementsAre(2));
  EXPECT_EQ(SetValue(host, 718, {0}), kRange);
  EXPECT_EQ(GetValue(host, 528), sample::kCmyk);
}

TEST(SpecialParameters, InkSetsAreReadWithoutTheirPadding) {
  TestHost host;
  // Padding also stands between the inks here, so the read has to filter the list and cannot just
  // stop at the first -1.
  host.Set(param::InkSetAll, {201, -1, 202, -1});
  EXPECT_THAT(GetValue(host, public_id::InkSetAll), ElementsAre(201, 202));

  host.Set(param::InkSetAll, Ints(21, 201));
  Ints buffer(21);
  int32_t count = 21;
  // Called directly, because the GetValue helper takes TAVO_ERR_BUFFER from its sizing call as a
  // normal answer. The buffer has room for all 21 inks, but the call still fails, and with a count
  // of 0 and not the size needed.
  EXPECT_EQ(TAVO_GetValue(host.Handle(), public_id::InkSetAll, buffer.data(), &count), TAVO_ERR_BUFFER);
  EXPECT_EQ(count, 0);

  // The job's ink list gets no such filter, so its -1 is handed back.
  host.Set(param::JobInkList, {201, -1});
  EXPECT_THAT(GetValue(host, public_id::JobInkList), ElementsAre(201, -1));
}

// A record is 16 bytes, so a count of 2 writes 32 bytes, and the read then counts 32 single bytes.
TEST(SpecialParameters, TheRecordListIsWrittenInRecordsAndReadInBytes) {
  const TestHost host;
  Bytes records(32, 1);
  // The last byte differs from the others, so a list that lost or moved its end would not compare
  // equal.
  records.back() = 2;
  EXPECT_EQ(TAVO_SetValue(host.Handle(), public_id::RecordList, records.data(), 2), TAVO_OK);
  // Sixteen times this count wraps round to one record.
  EXPECT_EQ(TAVO_SetValue(host.Handle(), public_id::RecordList, records.data(), 0x10000001), kRange);
  EXPECT_EQ(GetValue<uint8_t>(host, public_id::RecordList), records);
}

// User and note texts keep 31 characters and the job name 63, and the write succeeds all the same.
// A path that is too long is refused, since a shortened path would name another file.
TEST(SpecialParameters, JobTextsAreCutWhereOthersAreRefused) {
  TestHost host;
  for (const int32_t id : {param::UserText, param::NoteText}) {
    host.SetText(id, std::string(40, 'x'));
    EXPECT_EQ(host.GetText(id), std::string(31, 'x'));
  }
  EXPECT_EQ(SetText(host, public_id::FirstTablePath, std::string(260, 'x')), kRange);

  host.SetText(param::JobName, "four");
  EXPECT_EQ(host.Get(param::JobNameLength), 4);
  // JobNameLength follows the text as stored, so it is 63 and not the 100 that were passed in.
  host.SetText(param::JobName, std::string(100, 'x'));
  EXPECT_EQ(host.GetText(param::JobName), std::string(63, 'x'));
  EXPECT_EQ(host.Get(param::JobNameLength), 63);
}

// The first two bytes go only when the whole command has the wrapped form. Each of the plain
// commands differs from it in one point, a missing last byte, a 6 in the second place or a 2 in
// the fifth, and has to be kept byte for byte.
TEST(SpecialParameters, AWrappedCommandLosesItsOuterHeader) {
  TestHost host;
  host.SetBytes(param::PrefixedCommand, {0x20, 5, 0x20, 3, 1, 0});
  EXPECT_THAT(host.GetBytes(param::PrefixedCommand), ElementsAre(0x20, 3, 1, 0));
  for (const Bytes& plain :
       {Bytes{0x20, 5, 0x20, 3, 1}, Bytes{0x20, 6, 0x20, 3, 1, 0}, Bytes{0x20, 5, 0x20, 3, 2, 0}}) {
    host.SetBytes(param::PrefixedCommand, plain);
    EXPECT_EQ(host.GetBytes(param::PrefixedCommand), plain);
  }
}

// The support parameter matters only for switching on: 0 is accepted without it.
TEST(SpecialParameters, EdgeProcessingNeedsAModeThatSupportsIt) {
  TestHost host;
  EXPECT_EQ(SetValue(host, public_id::GeometricEdgeOn, {1}), kRange);
  EXPECT_EQ(SetValue(host, public_id::GeometricEdgeOn, {0}), TAVO_OK);
  host.Set(param::GeometricEdgeSupported, 1);
  EXPECT_EQ(SetValue(host, public_id::GeometricEdgeOn, {1}), TAVO_OK);
}

TEST(SpecialParameters, TheInkAmountModeSelectsTheOutput) {
  TestHost host(
      {.change = [](Printer& printer) { printer.Definition(param::InkAmountMode).values = pmi::Between(0, 1); }});
  // The write is a statement of its own because the order in which function arguments are
  // evaluated is not fixed. Inside the tuple, the parameters could be read before the write.
  const auto setMode = [&](int32_t value) {
    const TAVO_RESULT result = SetValue(host, public_id::InkAmountMode, {value});
    return std::tuple(result, host.Get(param::InkAmountMode), host.Get(param::OutputSelection));
  };
  // The selection is written before the mode's own check runs. A 3 is refused by the selection and
  // changes nothing, but a 2 has already moved the selection to 0 when the mode, limited here to 0
  // and 1, refuses it.
  EXPECT_EQ(setMode(1), std::tuple(TAVO_OK, 1, 1));
  EXPECT_EQ(setMode(3), std::tuple(kRange, 1, 1));  // the selection refuses it
  EXPECT_EQ(setMode(2), std::tuple(kRange, 1, 0));  // only the mode does
}

// The two lists, and the three single percentages.
std::vector<Ints> Densities(const TestHost& host) {
  // In units, 1024 is 100 percent, rounded to the nearest: 80 percent is 819.2 and becomes 819, 15
  // percent is 153.6 and becomes 154.
  return {host.GetInts(param::DensityPercent),
          host.GetInts(param::DensityUnits),
          {host.Get(param::ColorDensityPercent), host.Get(param::WhiteDensityPercent),
           host.Get(param::ExtraDensityPercent)}};
}
using Lists = std::vector<Ints>;

// The list entries follow the order of the inks: cyan, white, magenta, extra. The color percentage
// therefore governs the first and third entries, and reading it after a list write gives their
// average.
TEST(InkDensities, AllFormsStayInStep) {
  TestHost host({.inks = {ink::kCyan, TAVO_INK_WHITE, ink::kMagenta, TAVO_INK_EXTRA}, .change = [](Printer& printer) {
                   printer.Definition(param::DensityUnits).values = pmi::Between(100, 4096);
                 }});
  host.Set(param::ColorDensityPercent, 80);
  EXPECT_EQ(Densities(host), (Lists{{80, 100, 80, 100}, {819, 1024, 819, 1024}, {80, 100, 100}}));
  host.Set(param::WhiteDensityPercent, 15);
  host.Set(param::ExtraDensityPercent, 150);
  EXPECT_EQ(Densities(host), (Lists{{80, 15, 80, 150}, {819, 154, 819, 1536}, {80, 15, 150}}));

  // Each list's mirror is held within its own range.
  host.Set(param::DensityPercent, {50, 1, 75, 20});
  EXPECT_EQ(Densities(host), (Lists{{50, 1, 75, 20}, {512, 100, 768, 205}, {63, 1, 20}}));
  // 4096 units are 400 percent, held at 200 in the percent list. 517 units are 50.49 percent and
  // 518 are 50.59, so they round to 50 and 51.
  host.Set(param::DensityUnits, {4096, 517, 1024, 518});
  EXPECT_EQ(Densities(host), (Lists{{200, 50, 100, 51}, {4096, 517, 1024, 518}, {150, 50, 51}}));

  host.Set(param::FullDensityInks, ink::kMagenta);
  // Magenta stays at full density and is left out of the color percentage, which is 25 and not an
  // average with 100. White keeps its 517 units, although its 50 percent would convert to 512,
  // because a color write converts only the color entries.
  host.Set(param::ColorDensityPercent, 25);
  EXPECT_EQ(Densities(host), (Lists{{25, 50, 100, 51}, {256, 517, 1024, 518}, {25, 50, 51}}));
  host.Set(param::DensityPercent, {50, 50, 50, 50});
  EXPECT_EQ(Densities(host), (Lists{{50, 50, 100, 50}, {512, 512, 1024, 512}, {50, 50, 50}}));
}

// The list has one entry for three inks. Magenta then counts as 100, which makes the color average
// 75, and white and extra read as 100.
TEST(InkDensities, WhatAListOrSetLacksHasFullDensity) {
  TestHost host({.inks = {ink::kCyan, ink::kMagenta, TAVO_INK_WHITE}});
  host.Set(param::DensityPercent, 50);
  EXPECT_EQ(Densities(host), (Lists{{50}, {512}, {75, 100, 100}}));
  // White is the third ink, so the list has to grow to reach it, with 100 filled in for magenta.
  host.Set(param::WhiteDensityPercent, 25);
  EXPECT_EQ(Densities(host), (Lists{{50, 100, 25}, {512, 1024, 256}, {75, 25, 100}}));

  // Without any color ink there is nothing to average, and the percentage is 100.
  host.Set(param::InkSetColor, -1);
  host.Set(param::DensityPercent, {50, 50, 50});
  EXPECT_EQ(host.Get(param::ColorDensityPercent), 100);
}

// One write touches both lists and a percentage, each with its own limits. All of them must accept
// before the first is stored, or a refusal would leave the forms out of step.
TEST(InkDensities, ARefusedWriteChangesNoneOfThem) {
  TestHost host({.inks = {ink::kCyan, TAVO_INK_WHITE, ink::kMagenta, TAVO_INK_EXTRA}, .change = [](Printer& printer) {
                   printer.Definition(param::DensityUnits).values = pmi::Between(100, 2048);
                   printer.Definition(param::ColorDensityPercent).values = pmi::Between(0, 150);
                 }});
  host.Set(param::DensityPercent, {50, 60, 70, 80});
  // Magenta goes back to full density only at the next density write.
  host.Set(param::FullDensityInks, ink::kMagenta);
  const Lists before{{50, 60, 70, 80}, {512, 614, 717, 819}, {60, 60, 80}};
  ASSERT_EQ(Densities(host), before);

  // When a list is written, its mirror is clamped, but the list itself must be in range. A single
  // percentage gets no clamping: 5 percent is 51 units, below the minimum of 100, and is refused.
  const std::pair<int32_t, Ints> refused[] = {
      {public_id::DensityPercent, {300, 300, 300, 300}},  // its mirror, clamped to 2048, would be taken
      {public_id::DensityUnits, {50, 50, 50, 50}},        // and here 5 percent
      {public_id::ColorDensityPercent, {180}},            // both lists take it, the percentage itself not
      {public_id::WhiteDensityPercent, {250}},            // the percent list refuses it
      {public_id::ExtraDensityPercent, {5}},              // the percent list takes it, the units list not
  };
  for (const auto& [id, values] : refused) {
    EXPECT_EQ(SetValue(host, id, values), kRange) << id;
    EXPECT_EQ(Densities(host), before) << id;
  }

  // An accepted write now brings magenta to 100. The color percentage stays 60, as a write to
  // white does not work it out again.
  host.Set(param::WhiteDensityPercent, 25);
  EXPECT_EQ(Densities(host), (Lists{{50, 25, 100, 80}, {512, 256, 1024, 819}, {60, 25, 80}}));
}

// The mirror has to be stored in the type that the index gives it: the percentages come in as
// bytes, and 150 percent comes out as 1536 in a short. The read-only color percentage refuses the
// public write.
TEST(InkDensities, FollowTheIndexsTypesAndAccessRules) {
  const TestHost host({.change = [](Printer& printer) {
    printer.Definition(param::DensityPercent).type = Type::Bytes;
    printer.Definition(param::DensityUnits).type = Type::Shorts;
    printer.Definition(param::ColorDensityPercent).access = pmi::kReadOnly;
  }});
  EXPECT_EQ(SetValue<uint8_t>(host, public_id::DensityPercent, {50, 150, 25}), TAVO_OK);
  EXPECT_EQ(SetValue(host, public_id::ColorDensityPercent, {10}), kRange);
  EXPECT_THAT(GetValue<int16_t>(host, public_id::DensityUnits), ElementsAre(512, 1536, 256));
}

// The header of a printer profile, with no tags.
Bytes Profile(const char* colorSpace, uint8_t year) {
  // Zero-filled, so that two profiles differ only in the fields set below. The copies take four
  // characters and leave out the terminating zero of the strings.
  Bytes profile(132);
  std::copy_n("prtr", 4, &profile[12]);
  std::copy_n(colorSpace, 4, &profile[16]);
  profile[25] = year;
  return profile;
}

TEST(SpecialParameters, TheCalibrationIsComparedWithTheProfileWheneverEitherIsSet) {
  TestHost host({.change = [](Printer& printer) { printer.Set(param::SupportedDataTypes, TAVO_DATA_CMYK_16); }});
  Bytes calibration(769);
  std::copy_n("QECC", 4, calibration.begin());
  // Embeds the header that the comparison looks for: the first 128 of the 132 bytes. The temporary
  // profile lives until the end of the statement, so its iterator is valid for the whole copy.
  std::copy_n(Profile("CMYK", 1).begin(), 128, &calibration[292]);

  // The steps share one host, so each result depends on those before it. A refused RGB profile
  // changes no match. After the refused all-zero calibration, the year 1 profile no longer
  // matches, although it did in the second step, so the earlier calibration is not in force any
  // more and has to be set again.
  const struct {
    int32_t id;
    Bytes value;
    TAVO_RESULT result;
    int32_t matches;
  } steps[] = {
      {public_id::CalibrationResource, calibration, TAVO_OK, 0},
      {public_id::MediaProfile, Profile("CMYK", 1), TAVO_OK, 1},
      {public_id::MediaProfile, Profile("CMYK", 2), TAVO_OK, 0},
      {public_id::MediaProfile, Profile("RGB ", 1), kRange, 0},
      {public_id::CalibrationResource, Bytes(769), kRange, 0},
      {public_id::MediaProfile, Profile("CMYK", 1), TAVO_OK, 0},
      {public_id::CalibrationResource, calibration, TAVO_OK, 1},
      {public_id::CalibrationResource, {}, TAVO_OK, 0},
  };
  for (const auto& step : steps) {
    // The pointer difference is the index of the step, which works because the loop variable is a
    // reference into the array.
    SCOPED_TRACE(&step - steps);
    EXPECT_EQ(SetValue(host, step.id, step.value), step.result);
    EXPECT_EQ(host.Get(param::CalibrationMatches), step.matches);
  }
}

TEST(SpecialParameters, ReinitialisingKeepsTheIniPathsButNotItsNumbersOrTheHostsValues) {
  // Three threads come from the host's options, so the 1 read after the reset shows that this
  // number was not kept.
  TestHost host({.threads = 3});
  const std::string modulePath = host.GetText(param::HalftoneModulePath);
  host.Set(param::PrintMode, mode::kOneBit);
  // Writing 0 is accepted and resets nothing, and neither do the two refused writes: BitsPerColor
  // is still that of the one-bit mode.
  host.Set(param::Reinitialize, 0);
  EXPECT_EQ(SetValue(host, public_id::Reinitialize, {1, 1}), kRange);
  EXPECT_EQ(SetValue(host, public_id::Reinitialize, {}), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(host.Get(param::BitsPerColor), 1);

  // Only now do the values go back to their defaults, while the module path, saved above, has to
  // survive.
  host.Set(param::Reinitialize, 1);
  EXPECT_EQ(host.Get(param::BitsPerColor), 2);
  EXPECT_EQ(host.Get(param::ThreadCount), 1);
  EXPECT_EQ(host.Get(param::IdLimit), 2366);
  EXPECT_EQ(host.GetText(param::HalftoneModulePath), modulePath);

  const Page page{{TestImage(TAVO_DATA_RGB, 16, 8)}};
  // Printing a whole job and comparing its dots shows that the engine still works after the reset,
  // not just that its parameters read well.
  host.PrintJob(page);
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");
}

}  // namespace
}  // namespace tavo::test
