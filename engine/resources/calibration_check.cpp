/*
 * Decides whether a calibration resource belongs to a media colour profile by comparing the
 * profile with the header copy and the name stored in the resource. ProfileHeaderView decodes the
 * header fields on both sides with the same getters. CompareProfile validates the resource, then
 * compares colour space, size, creation date and name, and stops at the first difference. Refuse
 * keeps one pending message, which TakeMessage hands out and clears. SetResource has to come
 * first, and its bytes must outlive the checks, since only a span is kept.
 */
#include "engine/resources/calibration_check.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/core/os/byte_order.h"

namespace tavo {
namespace {

// An ICC profile. Its numbers are big-endian.
constexpr size_t kSignatureSize = 4;
constexpr size_t kDeviceClassAt = 12;
constexpr size_t kColorSpaceAt = 16;
constexpr size_t kCreationDateAt = 24;
constexpr size_t kTagCountAt = 128;
constexpr size_t kTagTableAt = 132;
constexpr size_t kTagSize = 12;
constexpr size_t kTagOffsetAt = 4;
constexpr size_t kTagDataSizeAt = 8;
constexpr size_t kDescriptionCountAt = 8;
constexpr size_t kDescriptionTextAt = 12;

// A calibration resource. One with the opaque signature goes with any profile.
constexpr std::string_view kPlainSignature = "QECC";
constexpr std::string_view kOpaqueSignature = "\x7A\xCF\x86\x5C\x7D\x90\x3C";
constexpr size_t kHeaderCopyAt = 292;
constexpr size_t kProfileNameAt = 420;
constexpr size_t kProfileNameSize = 256;
// Long enough for the fixed fields read below: the header copy covers bytes 292 to 419 and the
// name bytes 420 to 675.
constexpr size_t kSmallestResource = 769;

std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The characters of a description, unless they or their tag reach beyond the profile.
std::optional<std::string_view> DescriptionOf(std::span<const uint8_t> profile, std::span<const uint8_t> tag) {
  const uint32_t offset = LoadBig<uint32_t>(&tag[kTagOffsetAt]);
  // The size is raised to 12 so that the count at byte 8 lies inside the checked range even when
  // the tag declares less. The sum is 64-bit, so an offset near 4294967295 cannot wrap round and
  // pass.
  const uint64_t size = std::max<uint64_t>(LoadBig<uint32_t>(&tag[kTagDataSizeAt]), kDescriptionTextAt);
  if (offset + size > profile.size()) return std::nullopt;
  const uint32_t count = LoadBig<uint32_t>(&profile[offset + kDescriptionCountAt]);
  const std::string_view rest = AsText(profile).substr(offset + kDescriptionTextAt);
  if (count > rest.size()) return std::nullopt;
  return rest.substr(0, count);
}

// What is no printer profile has zeros in every field.
template <typename Field>
bool HaveSame(Result (ProfileHeaderView::*get)(Field&) const, const ProfileHeaderView& a, const ProfileHeaderView& b,
              Field zeros = {}) {
  // The getters' results can be ignored, because a getter that fails leaves these zeros in place.
  // Two views that are no printer profiles therefore match.
  Field first = zeros;
  Field second = zeros;
  (a.*get)(first);
  (b.*get)(second);
  return first == second;
}

}  // namespace

// The size check guards the other getters too: a short profile has an empty class, which is not
// "prtr", so they return before reading at a fixed offset.
std::string_view ProfileHeaderView::GetDeviceClass() const {
  return profile_.size() < kHeaderSize ? "" : AsText(profile_).substr(kDeviceClassAt, kSignatureSize);
}

Result ProfileHeaderView::GetColorSpace(std::string_view& colorSpace) const {
  if (!IsPrinterProfile()) return TAVO_ERR_PARAM;
  colorSpace = AsText(profile_).substr(kColorSpaceAt, kSignatureSize);
  return TAVO_OK;
}

Result ProfileHeaderView::GetSize(uint32_t& size) const {
  if (!IsPrinterProfile()) return TAVO_ERR_PARAM;
  size = LoadBig<uint32_t>(profile_.data());
  return TAVO_OK;
}

Result ProfileHeaderView::GetCreationDate(Date& date) const {
  if (!IsPrinterProfile()) return TAVO_ERR_PARAM;
  for (size_t i = 0; i < date.size(); ++i) date[i] = LoadBig<int16_t>(&profile_[kCreationDateAt + i * sizeof(int16_t)]);
  return TAVO_OK;
}

Result ProfileHeaderView::GetDescription(std::span<char> buffer, uint32_t& length) const {
  if (!IsPrinterProfile()) return TAVO_ERR_PARAM;
  if (profile_.size() < kTagTableAt) return TAVO_OK;
  // The stored count is capped by the room after byte 132. A profile of 160 bytes holds (160 -
  // 132) / 12 = 2 whole entries, even if it claims 1000.
  const size_t tagsThatFit = (profile_.size() - kTagTableAt) / kTagSize;
  const size_t tagCount = std::min<size_t>(LoadBig<uint32_t>(&profile_[kTagCountAt]), tagsThatFit);
  for (size_t i = 0; i < tagCount; ++i) {
    const auto tag = profile_.subspan(kTagTableAt + i * kTagSize, kTagSize);
    if (!AsText(tag).starts_with("desc")) continue;
    const auto text = DescriptionOf(profile_, tag);
    if (!text) continue;
    // Set before the size check, so that the caller learns the length of a text that does not fit.
    // Such a text ends the search, even if a later tag would fit.
    length = static_cast<uint32_t>(text->size());
    if (text->size() > buffer.size()) return TAVO_ERR_BUFFER;
    std::ranges::copy(*text, buffer.begin());
  }
  return TAVO_OK;
}

// Hosts may match on the messages, so their spelling stays as it is.

bool CalibrationCheck::IsValidResource() {
  if (resource_.size() < kSmallestResource) return false;
  return HasKnownSignature() || Refuse("CALIB:Calib Resource is illegal data.!\n");
}

bool CalibrationCheck::CheckProfile(std::span<const uint8_t> profile, bool cmykAllowed, bool rgbAllowed) {
  std::string_view colorSpace;
  if (ProfileHeaderView(profile).GetColorSpace(colorSpace) != TAVO_OK) {
    return Refuse("CALIB:Media Profile is illegal data.!\n");
  }
  // Signatures have four characters, hence the space after RGB. Other colour spaces, such as
  // "GRAY", pass whatever the flags.
  if ((colorSpace == "CMYK" && !cmykAllowed) || (colorSpace == "RGB " && !rgbAllowed)) {
    return Refuse("CALIB:Media Profile is illegal data(color spase).!\n");
  }
  return true;
}

bool CalibrationCheck::CompareProfile(std::span<const uint8_t> profile) {
  if (!IsValidResource() || !profile.data()) return false;
  if (AsText(resource_).starts_with(kOpaqueSignature)) return true;

  const ProfileHeaderView given(profile);
  const ProfileHeaderView recorded(GetEmbeddedHeader());
  // The zeros need their explicit length: a text built from the literal alone would end at the
  // first zero and be empty, unlike the four bytes that the getter yields.
  if (!HaveSame(&ProfileHeaderView::GetColorSpace, given, recorded, std::string_view("\0\0\0\0", kSignatureSize))) {
    return Refuse("CALIB:Color Space of Profile is different in Calib Resouce and Profile!\n");
  }
  if (!HaveSame(&ProfileHeaderView::GetSize, given, recorded)) {
    return Refuse("CALIB:File size of Profile is different in Calib Resouce and Profile!\n");
  }
  if (!HaveSame(&ProfileHeaderView::GetCreationDate, given, recorded)) {
    return Refuse("CALIB:Create date of Profile is different in Calib Resouce and Profile!\n");
  }
  return HasSameName(given) || Refuse("CALIB:File name of Profile is different in Calib Resouce and Profile!\n");
}

// A missing name counts as a whole buffer of zeros, so two missing names match.
bool CalibrationCheck::HasSameName(const ProfileHeaderView& profile) {
  std::array<char, kProfileNameSize> given{};
  std::array<char, kProfileNameSize> recorded{};
  // Both lengths stay at 256 without a name, so a missing name differs from one of 6 bytes.
  uint32_t givenLength = kProfileNameSize;
  uint32_t recordedLength = kProfileNameSize;
  profile.GetDescription(given, givenLength);
  GetProfileName(recorded, recordedLength);
  // The lengths go first: a description that is too long reports more than 256, while the recorded
  // length never exceeds 256, so the comparison stays inside both arrays.
  return givenLength == recordedLength && std::memcmp(given.data(), recorded.data(), recordedLength) == 0;
}

int32_t CalibrationCheck::TakeMessage(char* buffer, int32_t length) {
  const char* const message = TakeMessage();
  const auto messageLength = static_cast<int32_t>(std::strlen(message));
  // The message is already forgotten here, so asking for the length with a null buffer uses it up.
  // A text of 40 characters needs a length of at least 41.
  if (buffer && messageLength > 0 && length > messageLength) std::memcpy(buffer, message, messageLength + 1);
  return messageLength;
}

const char* CalibrationCheck::TakeMessage() { return std::exchange(message_, ""); }

bool CalibrationCheck::HasKnownSignature() const {
  return AsText(resource_).starts_with(kPlainSignature) || AsText(resource_).starts_with(kOpaqueSignature);
}

std::span<const uint8_t> CalibrationCheck::GetEmbeddedHeader() {
  if (!IsValidResource()) return {};
  return resource_.subspan(kHeaderCopyAt, ProfileHeaderView::kHeaderSize);
}

bool CalibrationCheck::GetProfileName(std::span<char> buffer, uint32_t& length) {
  if (!IsValidResource()) return false;
  const std::string_view field = AsText(resource_).substr(kProfileNameAt, kProfileNameSize);
  const size_t end = field.find('\0');
  if (end == 0 || end == std::string_view::npos || end >= buffer.size()) return false;
  length = static_cast<uint32_t>(field.copy(buffer.data(), end + 1));
  return true;
}

bool CalibrationCheck::Refuse(const char* message) {
  // Only the pointer is kept, so the text must outlive this object; the callers pass string
  // literals.
  message_ = message;
  return false;
}

}  // namespace tavo
