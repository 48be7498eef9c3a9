/*
 * Checks the module's functions call by call: the order in which they are accepted, the results
 * for unusable arguments, and how values are set, read, erased and reset. An instance goes from
 * idle into a job, from there into a page, and back the same way. Dots are accepted inside a page,
 * while parameters can be set and read in all three states. Values are read again after refused
 * calls to see that nothing has changed.
 */
#include <array>
#include <filesystem>

#include "tests/inkamount/module.h"

namespace zukora::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The counts of one ink: large, middle and small. The small dot has volume 4 in the plain printer.
constexpr uint64_t kOneSmallDot[] = {0, 0, 1};

using InkInterface = ModuleTest;

TEST_F(InkInterface, EachStateAcceptsItsOwnCalls) {
  const Instance instance = Create(PlainPrinter().Doubles(id::kInkDivisors, {1e-7, 1e-7}));
  const Instance other = Create(PlainPrinter());
  const auto expectParametersWork = [&] {
    instance.Set({{ZUIDS32_ZU_INK_ORDER, {0, 1}}});
    EXPECT_THAT(instance.Ints(ZUIDS32_ZU_INK_ORDER), ElementsAre(0, 1));
  };
  // The listed functions share the type of StartJob, so one list can hold them.
  const auto expectRefused = [&](std::initializer_list<decltype(zu.StartJob)> calls) {
    for (const auto call : calls) EXPECT_EQ(call(instance), ZU_ERR_STATE);
  };

  // The second round shows that EndJob leads back to the first state and that the first job's dots
  // are not carried over.
  for (int job = 0; job < 2; ++job) {
    expectParametersWork();
    expectRefused({zu.EndJob, zu.StartPage, zu.EndPage});
    EXPECT_EQ(zu.AddDotCount(instance, 1, kOneSmallDot), ZU_ERR_STATE);
    ASSERT_EQ(zu.StartJob(instance), ZU_OK);
    // A job belongs to its instance: the other one has not started any.
    EXPECT_EQ(zu.StartPage(other), ZU_ERR_STATE);

    expectParametersWork();
    expectRefused({zu.StartJob, zu.EndPage});
    EXPECT_EQ(zu.AddDotCount(instance, 1, kOneSmallDot), ZU_ERR_STATE);
    ASSERT_EQ(zu.StartPage(instance), ZU_OK);

    expectParametersWork();
    expectRefused({zu.StartJob, zu.EndJob, zu.StartPage});
    EXPECT_EQ(zu.AddDotCount(instance, 1, kOneSmallDot), ZU_OK);
    ASSERT_EQ(zu.EndPage(instance), ZU_OK);
    ASSERT_EQ(zu.EndJob(instance), ZU_OK);
    EXPECT_THAT(instance.Amounts(), ElementsAre(4, 0));  // the refused dots are not among them
  }
}

TEST_F(InkInterface, UnusableArgumentsAreRefused) {
  // Must still be 7 after the failing reads below.
  int32_t value = 7;
  int32_t count = 1;
  for (const auto call : {zu.StartJob, zu.EndJob, zu.StartPage, zu.EndPage}) EXPECT_EQ(call(nullptr), 2);
  EXPECT_EQ(zu.SetValue(nullptr, ZUIDS32_ZU_PRINT_UNIT, &value, 1), 2);
  EXPECT_EQ(zu.GetValue(nullptr, ZUIDS32_ZU_VERSION, &value, &count), 2);
  EXPECT_EQ(zu.AddDotCount(nullptr, 1, kOneSmallDot), 2);
  EXPECT_EQ(zu.DeleteInstance(nullptr), 0);

  const std::string path = Write(PlainPrinter().Build());
  ZuHandle handle = nullptr;
  EXPECT_EQ(zu.CreateInstance(nullptr, path.c_str()), 2);
  EXPECT_EQ(zu.CreateInstance(&handle, nullptr), 2);

  const Instance instance(zu, path);
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {0, 1}}});
  // Bits 16 to 23 of an id hold the value's type. Types 1 to 7 exist, and these two ids have 0 and
  // 8.
  for (const ZuParamId unknownType : {0x01000003, 0x01080003}) {
    EXPECT_EQ(zu.SetValue(instance, unknownType, &value, 1), 2);
    EXPECT_EQ(zu.GetValue(instance, unknownType, &value, &count), 2);
  }
  // A negative count gives -1 here, not 2, and must leave the stored list as it was.
  EXPECT_EQ(zu.SetValue(instance, ZUIDS32_ZU_INK_ORDER, &value, -1), -1);
  EXPECT_EQ(zu.GetValue(instance, ZUIDS32_ZU_INK_ORDER, &value, nullptr), 2);
  count = -1;
  EXPECT_EQ(zu.GetValue(instance, ZUIDS32_ZU_INK_ORDER, &value, &count), 2);
  EXPECT_EQ(value, 7);
  EXPECT_THAT(instance.Ints(ZUIDS32_ZU_INK_ORDER), ElementsAre(0, 1));

  ASSERT_EQ(zu.StartJob(instance), 0);
  EXPECT_EQ(zu.AddDotCount(instance, -1, nullptr), 4);  // the state comes first
  ASSERT_EQ(zu.StartPage(instance), 0);
  EXPECT_EQ(zu.AddDotCount(instance, -1, kOneSmallDot), 2);
  EXPECT_EQ(zu.AddDotCount(instance, 1, nullptr), 2);
  // With no inks there is nothing to read, so a null pointer is accepted.
  EXPECT_EQ(zu.AddDotCount(instance, 0, nullptr), 0);
}

TEST_F(InkInterface, TheVersionIsWrittenOnlyWhereThereIsRoom) {
  const Instance instance = Create(PlainPrinter());
  // Setting the version succeeds but has no effect: 10106 is read below, not 5.
  instance.Set({{ZUIDS32_ZU_VERSION, {5}}});
  std::array<int32_t, 4> buffer = {};
  // Goes in as the room in the buffer and comes back as the number of values. Where nothing is
  // written, it keeps what it had.
  int32_t count = 0;
  EXPECT_EQ(zu.GetValue(instance, ZUIDS32_ZU_VERSION, buffer.data(), &count), ZU_OK);
  EXPECT_EQ(zu.GetValue(instance, ZUIDS32_ZU_VERSION, buffer.data(), nullptr), ZU_OK);
  EXPECT_THAT(buffer, ElementsAre(0, 0, 0, 0));
  EXPECT_EQ(count, 0);

  count = 4;
  EXPECT_EQ(zu.GetValue(instance, ZUIDS32_ZU_VERSION, nullptr, &count), ZU_OK);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(zu.GetValue(instance, ZUIDS32_ZU_VERSION, buffer.data(), &count), ZU_OK);
  EXPECT_THAT(buffer, ElementsAre(10106, 0, 0, 0));
  EXPECT_EQ(count, 1);
}

TEST_F(InkInterface, ValuesOfEveryTypeComeBackAsFarAsTheyFit) {
  const Instance instance = Create(PlainPrinter());
  // 24 characters are enough for three values of 8 bytes, the largest size.
  const std::string stored = "abcdefghijklmnopqrstuvwx";
  const size_t valueSizes[] = {4, 4, 4, 1, 4, 8, 8};
  const auto idOfType = [](uint32_t type) { return 0x01000100 | type << 16; };
  for (uint32_t type = 1; type <= 7; ++type) EXPECT_EQ(zu.SetValue(instance, idOfType(type), stored.data(), 3), ZU_OK);

  for (uint32_t type = 1; type <= 7; ++type) {
    SCOPED_TRACE(type);
    char buffer[32] = {};
    int32_t count = 2;
    EXPECT_EQ(zu.GetValue(instance, idOfType(type), buffer, &count), ZU_OK);
    // This is the number of values stored, not the number copied, as there was room for two.
    EXPECT_EQ(count, 3);
    // The buffer starts as zeros, so read as text it ends after the last byte written. Type 4
    // gives 2 characters and type 6 gives 16; a third value would make the text longer.
    EXPECT_EQ(buffer, stored.substr(0, 2 * valueSizes[type - 1]));

    // Either a null pointer or a count of 0 erases.
    EXPECT_EQ(zu.SetValue(instance, idOfType(type), type % 2 ? nullptr : buffer, type % 2), ZU_OK);
    EXPECT_EQ(zu.GetValue(instance, idOfType(type), buffer, &count), ZU_OK);
    EXPECT_EQ(count, 0);
  }
}

TEST_F(InkInterface, ResetReadsTheFileAgainAndKeepsTheCountedDots) {
  const Instance instance = Create(PlainPrinter());
  // Two things the reset must undo: a host setting, and a printer value that is 360 in the file.
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {0, 1}}, {id::kUnitLengths, {1}}});
  ASSERT_EQ(zu.StartJob(instance), ZU_OK);
  ASSERT_EQ(instance.Page({{0, 0, 10}}), ZU_OK);
  ASSERT_EQ(zu.StartPage(instance), ZU_OK);
  ASSERT_EQ(zu.AddDotCount(instance, 1, kOneSmallDot), ZU_OK);

  // Goes to the path the instance was created from, so the reset finds the new divisors there.
  const std::string path = Write(PlainPrinter().Doubles(id::kInkDivisors, {1e-7, 1e-7}).Build());
  // A reset takes no value, so neither the null pointer nor the count of -1 is refused.
  EXPECT_EQ(zu.SetValue(instance, ZUIDS32_ZU_PARAM_RESET, nullptr, -1), ZU_OK);
  EXPECT_THAT(instance.Ints(ZUIDS32_ZU_INK_ORDER), IsEmpty());
  EXPECT_THAT(instance.Ints(id::kUnitLengths), ElementsAre(360));
  instance.Set({{ZUIDS32_ZU_INK_ORDER, {1, 0}}});
  EXPECT_EQ(zu.EndPage(instance), ZU_OK);
  EXPECT_EQ(zu.EndJob(instance), ZU_OK);
  // Dots are kept by ink, not by place: they were counted for ink 0, which the new order names
  // second. (10 + 1) * 4 = 44 also shows that the new divisors are used.
  EXPECT_THAT(instance.Amounts(), ElementsAre(0, 44));

  std::filesystem::remove(path);
  EXPECT_EQ(zu.SetValue(instance, ZUIDS32_ZU_PARAM_RESET, nullptr, 0), ZU_ERR_ARGUMENT);
  // The old value does not survive a failed reset.
  EXPECT_THAT(instance.Ints(id::kUnitLengths), IsEmpty());
}

}  // namespace
}  // namespace zukora::test
