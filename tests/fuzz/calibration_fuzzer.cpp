// Input: a line with two sizes, a calibration resource of the first size, and a media profile. The second size is that
// of the buffers for the two names.
#include "engine/resources/calibration_check.h"
#include "tests/fuzz/parameters.h"
#include "tests/fuzz/script.h"
#include "tests/resources/calibration_files.h"

namespace tavo::test {
namespace {

constexpr int32_t kLongestName = 300;

void ReadNames(const Bytes& resource, const Bytes& profile, size_t capacity) {
  std::vector<char> name(capacity);
  uint32_t length = 0;
  if (ProfileHeaderView(profile).GetDescription(name, length) == TAVO_OK) FUZZ_CHECK(length <= capacity);

  CalibrationCheck check;
  check.SetResource(resource);
  if (check.GetProfileName(name, length)) FUZZ_CHECK(name.at(length - 1) == '\0');
  check.GetEmbeddedHeader();
  check.CompareProfile(profile);
  check.TakeMessage(name.data(), CountOf(name));
}

// Whether the engine finds that they belong together.
bool Match(std::initializer_list<std::pair<Param, const Bytes&>> writes) {
  static Parameters parameters(sample::Printer().index);
  for (const auto& [id, bytes] : writes) parameters.manager.WriteBytes(id, {});
  for (const auto& [id, bytes] : writes) parameters.manager.WriteBytes(id, bytes);
  return parameters.manager.IsOn(Param::CalibrationMatches);
}

}  // namespace

void Run(std::span<const uint8_t> input) {
  Script script(input);
  Line sizes = script.NextLine();
  const std::span<const uint8_t> files = script.Rest();
  const auto between = files.begin() + sizes.Below(files.size() + 1);
  const Bytes resource(files.begin(), between);
  const Bytes profile(between, files.end());

  ReadNames(resource, profile, sizes.Below(kLongestName));
  FUZZ_CHECK(Match({{Param::CalibrationResource, resource}, {Param::MediaProfile, profile}}) ==
             Match({{Param::MediaProfile, profile}, {Param::CalibrationResource, resource}}));
}

std::vector<Bytes> Seeds() { return {WriteScript({{CountOf(Resource()), kLongestName - 1}}, Resource() + Profile())}; }

}  // namespace tavo::test
