#include "engine/core/api/job_options.h"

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

Result ApplyJobOptionBlob(CPRTInfoSet& parameters) {
  std::span<const uint8_t> rest = parameters.Bytes(Param::JobOptionBlob);
  if (IsJpeg(rest)) {
    return parameters.Has(Param::JobOptionImage) ? TAVO_OK : parameters.WriteBytes(Param::JobOptionImage, rest);
  }
  for (int record = 0; record < kRecordLimit && rest.size() >= kHeaderSize; ++record) {
    const size_t length = LoadLittle<uint32_t>(&rest[kLengthOffset]);
    if (length > rest.size() - kHeaderSize) break;
    TAVO_TRY(IgnoreRefusal(StoreRecord(parameters, rest[0], rest.subspan(kHeaderSize, length))));
    rest = rest.subspan(std::min(kHeaderSize + length + kGapSize, rest.size()));
  }
  return TAVO_OK;
}

Result JoinJobOptions(CPRTInfoSet& parameters) {
  const std::span<const uint8_t> head = parameters.Bytes(Param::JobOptionHead);
  const std::span<const uint8_t> tail = parameters.Bytes(Param::JobOptionTail);
  if (head.empty() && tail.empty()) return TAVO_OK;

  ByteBuffer joined;
  if (!joined.Reserve(ToInt32(int64_t{sizeof(int32_t)} + CountOf(head) + CountOf(tail)))) return TAVO_ERR_MEMORY;
  uint8_t* next = StoreLittle(joined.Data(), CountOf(head));
  next = std::ranges::copy(head, next).out;
  std::ranges::copy(tail, next);
  return parameters.WriteBytes(Param::JobOptionData, joined.Bytes());
}

}  // namespace tavo
