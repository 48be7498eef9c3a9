/*
 * Starts from a profile and a resource that match, changes a few bytes for each case, and checks
 * both the verdict and the message that CalibrationCheck leaves. The cases use the fixed offsets
 * of the two builders, so a change to those layouts moves the numbers here too. A fresh
 * CalibrationCheck per case keeps messages from carrying over.
 */
#include "engine/resources/calibration_check.h"

#include <gtest/gtest.h>

#include "tests/resources/calibration_files.h"

namespace tavo::test {
namespace {

using namespace std::string_view_literals;

constexpr char kWrongName[] = "CALIB:File name of Profile is different in Calib Resouce and Profile!\n";

Bytes First(Bytes bytes, size_t size) { return {bytes.begin(), bytes.begin() + size}; }

// The count becomes 0x0101, or 257, and the data grows to hold it. The size in the header still
// says 174 while there are now 425 bytes; the case fails on the name, not on the size, because the
// recorded field is what gets compared.
Bytes WithLongDescription() {
  Bytes profile = With(Profile(), 164, "\0\0\1\1"sv);
  profile.resize(168 + 257);
  return profile;
}

TEST(CalibrationCheck, ComparesTheProfileWithWhatTheResourceRecords) {
  struct Case {
    const char* name;
    Bytes resource;
    Bytes profile;
    bool matches;
    std::string message;
  };
  // The view literal keeps the zero byte, which a plain string would drop as its end. It cuts the
  // name "Gloss" to nothing.
  const Bytes nameless = With(Resource(), 420, "\0"sv);
  // The numbers behind some cases: text at 168 with 6 bytes needs all 174, so 173 cut it. A tag of
  // 0x13 bytes at 156 would end at 175. The offset 0xFFFFFFFC plus 8 is 4 in 32 bits. The name of
  // 256 letters fills its field, and the zero behind the field does not end it.
  const Case cases[] = {
      {"the same", Resource(), Profile(), true, ""},
      {"768 bytes", First(Resource(), 768), Profile(), false, ""},
      {"no profile", Resource(), {}, false, ""},
      {"signature", With(Resource(), 3, "D"), Profile(), false, "CALIB:Calib Resource is illegal data.!\n"},
      {"opaque resource", With(Resource(), 0, "\x7A\xCF\x86\x5C\x7D\x90\x3C"), {1}, true, ""},
      {"colour space", Resource(), With(Profile(), 16, "RGB "), false,
       "CALIB:Color Space of Profile is different in Calib Resouce and Profile!\n"},
      {"size", Resource(), With(Profile(), 0, "\1"), false,
       "CALIB:File size of Profile is different in Calib Resouce and Profile!\n"},
      {"seconds", Resource(), With(Profile(), 35, "\6"), false,
       "CALIB:Create date of Profile is different in Calib Resouce and Profile!\n"},
      {"name", Resource(), With(Profile(), 172, "y"), false, kWrongName},
      {"longer name", With(Resource(), 425, "y"), Profile(), false, kWrongName},
      {"description of 257 bytes", nameless, WithLongDescription(), false, kWrongName},
      {"a later description wins", Resource(), With(Profile(), 132, "desc\0\0\0\x30"sv), true, ""},
      {"more tags than bytes", Resource(), With(Profile(), 128, "\xFF\xFF\xFF\xFF"), true, ""},
      // From here on the profile counts as having no description, which goes with a resource that has no name.
      {"no tag table", nameless, First(Profile(), 130), true, ""},
      {"cut text", nameless, First(Profile(), 173), true, ""},
      {"tag too long", nameless, With(Profile(), 155, "\x13"), true, ""},
      {"offset wraps", nameless, With(Profile(), 148, "\xFF\xFF\xFF\xFC"), true, ""},
      {"count wraps", nameless, With(Profile(), 164, "\xFF\xFF\xFF\xFF"), true, ""},
      {"name without end", With(Resource(), 420, std::string(256, 'x')), First(Profile(), 128), true, ""},
  };
  for (const Case& c : cases) {
    CalibrationCheck check;
    check.SetResource(c.resource);
    EXPECT_EQ(check.CompareProfile(c.profile), c.matches) << c.name;
    EXPECT_EQ(check.TakeMessage(), c.message) << c.name;
  }
}

TEST(CalibrationCheck, AcceptsPrinterProfilesOfAnAllowedColourSpace) {
  const std::string notAProfile = "CALIB:Media Profile is illegal data.!\n";
  const std::string wrongSpace = "CALIB:Media Profile is illegal data(color spase).!\n";
  // The flags allow CMYK and RGB in that order. They do not affect other spaces, so GRAY passes
  // with both off. The 128 bytes of the header are enough.
  const std::tuple<Bytes, bool, bool, std::string> cases[] = {
      {First(Profile(), 128), true, false, ""},
      {First(Profile(), 127), true, true, notAProfile},
      {With(Profile(), 12, "mntr"), true, true, notAProfile},
      {Profile(), false, true, wrongSpace},
      {With(Profile(), 16, "RGB "), false, true, ""},
      {With(Profile(), 16, "RGB "), true, false, wrongSpace},
      {With(Profile(), 16, "GRAY"), false, false, ""},
  };
  for (const auto& [profile, cmyk, rgb, message] : cases) {
    CalibrationCheck check;
    EXPECT_EQ(check.CheckProfile(profile, cmyk, rgb), message.empty());
    EXPECT_EQ(check.TakeMessage(), message);
  }
}

TEST(CalibrationCheck, AMessageIsTakenOnceAndCopiedOnlyWhole) {
  CalibrationCheck check;
  // The message has 38 characters and needs 39 bytes with its end. A buffer of 38 is left as it
  // was, but the message is used up all the same, so the next call returns 0.
  char buffer[39] = "old";
  check.CheckProfile({}, true, true);
  EXPECT_EQ(check.TakeMessage(buffer, 38), 38);
  EXPECT_EQ(check.TakeMessage(buffer, 39), 0);
  EXPECT_STREQ(buffer, "old");
  check.CheckProfile({}, true, true);
  EXPECT_EQ(check.TakeMessage(buffer, 39), 38);
  EXPECT_STREQ(buffer, "CALIB:Media Profile is illegal data.!\n");
}

}  // namespace
}  // namespace tavo::test
