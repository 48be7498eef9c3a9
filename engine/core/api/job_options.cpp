// Job options: data that a host hands over as parameters, for the command templates to send.
#include "engine/core/api/engine_instance.h"

#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/byte_order.h"
#include "engine/core/os/memory.h"
#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

// A record: its kind, three unused bytes, a little-endian length and that many bytes. Four bytes lie between two.
constexpr int kRecordLimit = 2;
constexpr size_t kLengthOffset = 4;
constexpr size_t kHeaderSize = 8;
constexpr size_t kGapSize = 4;
constexpr uint8_t kImageRecord = 1;
constexpr uint8_t kDataRecord = 2;

bool IsJpeg(std::span<const uint8_t> blob) {
  constexpr uint16_t kStartOfImage = 0xFFD8;
  return blob.size() >= sizeof kStartOfImage && LoadBig<uint16_t>(blob.data()) == kStartOfImage;
}

Result StoreRecord(CPRTInfoSet& parameters, uint8_t kind, std::span<const uint8_t> data) {
  if (kind == kImageRecord) return parameters.WriteBytes(Param::JobOptionImage, data);
  if (kind == kDataRecord) return parameters.WriteBytes(Param::JobOptionData, data);
  return TAVO_OK;
}

}  // namespace

// Param::JobOptionBlob is a JPEG picture, or up to two records for JobOptionImage and JobOptionData.
Result EngineInstance::ApplyJobOptionBlob() {
  std::span<const uint8_t> rest = parameters_.Bytes(Param::JobOptionBlob);
  if (IsJpeg(rest)) {
    return parameters_.Has(Param::JobOptionImage) ? TAVO_OK : parameters_.WriteBytes(Param::JobOptionImage, rest);
  }
  for (int record = 0; record < kRecordLimit && rest.size() >= kHeaderSize; ++record) {
    const size_t length = LoadLittle<uint32_t>(&rest[kLengthOffset]);
    if (length > rest.size() - kHeaderSize) break;
    TAVO_TRY(IgnoreRefusal(StoreRecord(parameters_, rest[0], rest.subspan(kHeaderSize, length))));
    rest = rest.subspan(std::min(kHeaderSize + length + kGapSize, rest.size()));
  }
  return TAVO_OK;
}

// When JobOptionHead or JobOptionTail is set, JobOptionData becomes the head's length, the head and the tail.
Result EngineInstance::JoinJobOptions() {
  const std::span<const uint8_t> head = parameters_.Bytes(Param::JobOptionHead);
  const std::span<const uint8_t> tail = parameters_.Bytes(Param::JobOptionTail);
  if (head.empty() && tail.empty()) return TAVO_OK;

  ByteBuffer joined;
  if (!joined.Reserve(ToInt32(int64_t{sizeof(int32_t)} + CountOf(head) + CountOf(tail)))) return TAVO_ERR_MEMORY;
  uint8_t* next = StoreLittle(joined.Data(), CountOf(head));
  next = std::ranges::copy(head, next).out;
  std::ranges::copy(tail, next);
  return parameters_.WriteBytes(Param::JobOptionData, joined.Bytes());
}

}  // namespace tavo
