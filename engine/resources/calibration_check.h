// Whether a calibration resource was made for a media colour profile. Nothing here throws or allocates.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/core/os/result.h"

namespace tavo {

// An ICC profile, or a copy of its header. Unless it is a printer profile, the operations that return a result give
// TAVO_ERR_PARAM and leave their arguments alone.
class ProfileHeaderView {
 public:
  static constexpr size_t kHeaderSize = 128;
  using Date = std::array<int32_t, 6>;  // year, month, day, hours, minutes, seconds

  explicit ProfileHeaderView(std::span<const uint8_t> profile) : profile_(profile) {}

  bool IsPrinterProfile() const { return GetDeviceClass() == "prtr"; }
  // Empty without a whole header.
  std::string_view GetDeviceClass() const;
  Result GetColorSpace(std::string_view& colorSpace) const;
  Result GetSize(uint32_t& size) const;
  Result GetCreationDate(Date& date) const;
  // The text of the last "desc" tag and its length with the terminator; TAVO_ERR_BUFFER and the length when a text does
  // not fit. A tag that reaches beyond the profile is passed over; without one, buffer and length stay as they are.
  Result GetDescription(std::span<char> buffer, uint32_t& length) const;

 private:
  std::span<const uint8_t> profile_;
};

// A refusal leaves a line of text, which replaces any that has not been taken yet.
class CalibrationCheck {
 public:
  // The bytes are not copied.
  void SetResource(std::span<const uint8_t> resource) { resource_ = resource; }

  // A resource that is missing or too short is refused without a message.
  bool IsValidResource();
  bool CheckProfile(std::span<const uint8_t> profile, bool cmykAllowed, bool rgbAllowed);
  bool CompareProfile(std::span<const uint8_t> profile);

  // Returns the length of the pending message and forgets it. It is copied only when it fits with its terminator.
  int32_t TakeMessage(char* buffer, int32_t length);
  // The same, as a text that lives for ever; empty when nothing is pending.
  const char* TakeMessage();

  bool HasKnownSignature() const;
  // The resource's copy of its profile's header; empty unless the resource is valid.
  std::span<const uint8_t> GetEmbeddedHeader();
  // The name of the resource's profile and its length with the terminator; false, with buffer and length as they were,
  // when the name is empty, unterminated or does not fit.
  bool GetProfileName(std::span<char> buffer, uint32_t& length);

 private:
  bool Refuse(const char* message);
  bool HasSameName(const ProfileHeaderView& profile);

  std::span<const uint8_t> resource_;
  const char* message_ = "";
};

}  // namespace tavo
