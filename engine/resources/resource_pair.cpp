#include "engine/resources/resource_pair.h"

#include <algorithm>

#include "engine/core/os/file.h"
#include "engine/core/os/memory.h"

namespace tavo {
namespace {

constexpr char kSecondIndexName[] = "ztmc_pmi";

// Whether a size query has found its entry.
bool IsFound(TdffResult asked) { return asked == TDFF_OK || asked == TDFF_ERR_INSUFFICENT_BUFFER; }

Result CheckListArguments(int32_t capacity, const int32_t* count) {
  if (!count) return TAVO_ERR_PARAM_NOT_SUPPORT;
  return capacity < 0 ? TAVO_ERR_PARAM_OUTRANGE : TAVO_OK;
}

Result CheckRoom(const void* buffer, int32_t capacity, int32_t needed) {
  const bool fits = needed == 0 || (buffer && capacity >= needed);
  return fits ? TAVO_OK : ConvertTdffError(TDFF_ERR_INSUFFICENT_BUFFER);
}

Result CopyIdList(const PmiDocument& document, TdffResult (PmiDocument::*getList)(std::vector<int32_t>&) const,
                  int32_t* buffer, int32_t capacity, int32_t* count) {
  TAVO_TRY(CheckListArguments(capacity, count));
  std::vector<int32_t> ids;
  TAVO_TRY(ConvertTdffError((document.*getList)(ids)));
  *count = static_cast<int32_t>(ids.size());
  TAVO_TRY(CheckRoom(buffer, capacity, *count));
  std::ranges::copy(ids, buffer);
  return TAVO_OK;
}

Result CheckKind(TdffResult opened, const PmiDocument& document, ResourceKind kind) {
  TAVO_TRY(ConvertTdffError(opened));
  uint32_t length = 0;
  const TdffResult asked = document.GetKind({}, length);
  if (length == 0) return TAVO_ERR_RESOURCE;
  if (!IsFound(asked)) return ConvertTdffError(asked);
  // An entry of no known type has no bytes, so nothing has been compared with the length that it claims.
  if (length > document.SourceSize()) return ConvertTdffError(TDFF_ERR_PARAM);

  std::string tag(length, '\0');
  TAVO_TRY(ConvertTdffError(document.GetKind(tag, length)));
  return tag.c_str() == KindTag(kind) ? TAVO_OK : TAVO_ERR_RESOURCE;
}

// The image lies in `bytes`; without a path, there is none. Throws TavoException.
ResourcePair::Image ReadWholeFile(const char* path, ByteBuffer& bytes) {
  if (!path) return std::nullopt;
  const int32_t size = OsFileSize(path);
  FileHandle file(path, FileMode::ReadBinary);
  if (!file.Open()) throw TavoException(TAVO_ERR_FILE_OPEN, "TAVO_ERR_FILE_OPEN");
  if (!bytes.Reserve(size)) throw TavoException(TAVO_ERR_MEMORY, "TAVO_ERR_MEMORY");
  if (file.Read(bytes.Data(), size) != size)
    throw TavoException(ConvertTdffError(TDFF_ERR_FILE_READ), "TAVO_ERR_RESOURCE");
  return bytes.Bytes();
}

}  // namespace

Result ResourcePair::CheckFileKind(const char* path, ResourceKind kind) {
  PmiDocument document;
  return Category(CatchAll([&] { return CheckKind(document.OpenFromFile(path, TdffMode::Lazy), document, kind); }));
}

Result ResourcePair::CheckBufferKind(std::span<const uint8_t> image, ResourceKind kind) {
  PmiDocument document;
  return Category(CatchAll([&] { return CheckKind(document.OpenFromMemory(image, TdffMode::Lazy), document, kind); }));
}

Result ResourcePair::LoadFiles(const char* mainPath, const char* secondPath) {
  return CatchAll([&] {
    ByteBuffer mainBytes, secondBytes;
    const Image main = ReadWholeFile(mainPath, mainBytes);
    const Image second = ReadWholeFile(secondPath, secondBytes);
    return AttachBuffers(main, second);
  });
}

Result ResourcePair::AttachBuffers(Image main, Image second) {
  if (main) TAVO_TRY(WithOrigin(CheckBufferKind(*main, ResourceKind::MainIndex), ERR_FROM_PMI_KIND));
  if (second) TAVO_TRY(WithOrigin(CheckBufferKind(*second, ResourceKind::SecondIndex), ERR_FROM_PMI_KIND));
  return ConvertTdffError(OpenBuffers(main, second));
}

TdffResult ResourcePair::FinishOpenMain(TdffResult opened) {
  const TdffResult result = opened == TDFF_OK ? main_.CheckListing() : opened;
  if (result != TDFF_OK) main_.Close();
  return result;
}

// A host whose second index is refused keeps the one that it had, so the new one is opened beside it. It starts from
// the old one's mode mask, as reopening the old document would.
CachedPmiDocument ResourcePair::NewSecond() const {
  CachedPmiDocument candidate;
  candidate.SetModeMask(second_.MaskInForce());
  return candidate;
}

template <typename Open>
TdffResult ResourcePair::OpenSecond(Open&& open, CachedPmiDocument& candidate) const {
  TDFF_TRY(open(candidate));
  TDFF_TRY(CompareSetIds(candidate));
  return candidate.CheckListing();
}

template <typename Open>
TdffResult ResourcePair::OpenAsSecond(Open&& open) {
  CachedPmiDocument candidate = NewSecond();
  TDFF_TRY(OpenSecond(open, candidate));
  second_ = std::move(candidate);
  return TDFF_OK;
}

Result ResourcePair::ReplaceSecond(const char* path, const CountCheck& accept) {
  return CatchAll([&] {
    CachedPmiDocument candidate = NewSecond();
    ByteBuffer bytes;
    if (const Image image = ReadWholeFile(path, bytes)) {
      TAVO_TRY(WithOrigin(CheckBufferKind(*image, ResourceKind::SecondIndex), ERR_FROM_PMI_KIND));
      const auto open = [&](PmiDocument& document) { return document.OpenFromMemory(*image, TdffMode::Lazy); };
      TAVO_TRY(ConvertTdffError(OpenSecond(open, candidate)));
    }
    TAVO_TRY(accept(CountWith(candidate)));
    second_ = std::move(candidate);
    return TAVO_OK;
  });
}

TdffResult ResourcePair::OpenFiles(const char* mainPath, const char* secondPath) {
  if (mainPath) TDFF_TRY(FinishOpenMain(main_.OpenFromFile(mainPath, TdffMode::Lazy)));
  if (!secondPath) return TDFF_OK;
  return OpenAsSecond([&](PmiDocument& document) { return document.OpenFromFile(secondPath, TdffMode::Lazy); });
}

TdffResult ResourcePair::OpenBuffers(Image main, Image second) {
  if (main) TDFF_TRY(FinishOpenMain(main_.OpenFromMemory(*main, TdffMode::Lazy)));
  if (!second) return TDFF_OK;
  return OpenAsSecond([&](PmiDocument& document) { return document.OpenFromMemory(*second, TdffMode::Lazy); });
}

TdffResult ResourcePair::CompareSetIds(const PmiDocument& second) const {
  int32_t mainSet = 0;
  int32_t secondSet = 0;
  if (main_.GetSetId(mainSet) != TDFF_OK || second.GetSetId(secondSet) != TDFF_OK) return TDFF_ERR_FILE_READ;
  return mainSet == secondSet ? TDFF_OK : TDFF_ERR_FILE;
}

int32_t ResourcePair::GetPmIndexCount() { return CountWith(second_); }

int32_t ResourcePair::CountWith(CachedPmiDocument& second) {
  return std::max(main_.GetPmIndexCount(), 0) + std::max(second.GetPmIndexCount(), 0);
}

Result ResourcePair::GetPmIndexAt(int32_t position, int32_t& index) {
  return ListedIndex(std::max(main_.GetPmIndexCount(), 0), position, index);
}

Result ResourcePair::ListedIndex(int32_t mainCount, int32_t position, int32_t& index) {
  return ConvertTdffError(position < mainCount ? main_.GetPmIndex(position, index)
                                               : second_.GetPmIndex(position - mainCount, index));
}

Result ResourcePair::EnumPmIndex(int32_t* buffer, int32_t capacity, int32_t* count) {
  TAVO_TRY(CheckListArguments(capacity, count));
  const int32_t total = *count = GetPmIndexCount();
  if (total == 0) return TAVO_ERR_UNKNOWN;
  TAVO_TRY(CheckRoom(buffer, capacity, total));
  const int32_t mainCount = std::max(main_.GetPmIndexCount(), 0);
  for (int32_t position = 0; position < total; ++position) TAVO_TRY(ListedIndex(mainCount, position, buffer[position]));
  return TAVO_OK;
}

Result ResourcePair::GetPmInfoIdList(int32_t* buffer, int32_t capacity, int32_t* count) {
  return CopyIdList(main_, &PmiDocument::GetPmInfoIdList, buffer, capacity, count);
}

Result ResourcePair::GetPmValueIdList(int32_t* buffer, int32_t capacity, int32_t* count) {
  return CopyIdList(main_, &PmiDocument::GetPmValueIdList, buffer, capacity, count);
}

TdffResult ResourcePair::FindBaseMode(int32_t index, Source& source) {
  source = {&main_, -1};  // an empty entry names no mode
  return second_.GetPmValueU32(index, PMIID_BASE_MODE, source.index);
}

TdffResult ResourcePair::FindSource(int32_t index, int32_t paramId, Source& source) {
  source = {index < kFirstSecondPmIndex ? &main_ : &second_, index};
  if (source.document == &main_) return TDFF_OK;
  TdffEntry entry;
  const TdffResult asked = second_.GetPmValue(index, paramId, entry, {});
  // Lack of memory does not mean that the mode lacks the value.
  if (asked == TDFF_ERR_ALLOC_MEM) return asked;
  return IsFound(asked) ? TDFF_OK : FindBaseMode(index, source);
}

TdffResult ResourcePair::GetPmValue(int32_t index, int32_t paramId, TdffEntry& entry, TdffBuffer buffer) {
  Source source;
  TDFF_TRY(FindSource(index, paramId, source));
  return source.document->GetPmValue(source.index, paramId, entry, buffer);
}

Result ResourcePair::QueryPmValue(int32_t index, int32_t paramId, TdffEntry& entry) {
  const TdffResult asked = GetPmValue(index, paramId, entry, {});
  if (asked == TDFF_ERR_ALLOC_MEM) return ConvertTdffError(asked);
  const bool isReadable = entry.type == TDFF_TYPE_U32 || entry.type == TDFF_TYPE_S32 || entry.type == TDFF_TYPE_TEXT;
  return isReadable ? TAVO_OK : kErrPmiNotFound;
}

Result ResourcePair::ReadPmValue(int32_t index, int32_t paramId, void* buffer, int32_t capacity, int32_t* count) {
  TAVO_TRY(CheckListArguments(capacity, count));
  TdffEntry entry;
  TAVO_TRY(QueryPmValue(index, paramId, entry));
  *count = static_cast<int32_t>(entry.count);
  const TdffBuffer room{buffer, static_cast<uint32_t>(capacity), ElementSize(entry.type)};
  return ConvertTdffError(GetPmValue(index, paramId, entry, room));
}

Result ResourcePair::ReadPmValue(int32_t index, int32_t paramId, PmiValueEntry& value) {
  TdffEntry entry;
  TAVO_TRY(QueryPmValue(index, paramId, entry));
  return CatchAll([&] {
    value = {paramId, std::vector<int32_t>(entry.count), static_cast<int32_t>(entry.ByteSize())};
    return ConvertTdffError(GetPmValue(index, paramId, entry, TdffBuffer::Of(std::span(value.words))));
  });
}

Result ResourcePair::GetPmInfoValue(int32_t index, int32_t paramId, void* buffer, int32_t capacity, int32_t* count) {
  TAVO_TRY(CheckListArguments(capacity, count));
  TdffEntry list;
  const TdffResult asked = main_.GetRawValue({PMIID_MODES, PMIID_INFO_IDS}, list, {});
  if (list.count == 0) return TAVO_ERR_UNKNOWN;
  if (!IsFound(asked)) return ConvertTdffError(asked);
  std::vector<int32_t> ids;
  TAVO_TRY(ConvertTdffError(main_.GetPmInfoIdList(ids)));
  if (std::ranges::find(ids, paramId) == ids.end()) return kErrPmiNotFound;
  return ReadPmValue(index, paramId, buffer, capacity, count);
}

Result ResourcePair::EnumPmInfoValue(int32_t index, std::vector<PmiValueEntry>& values) {
  values.clear();
  std::vector<int32_t> ids;
  TAVO_TRY(ConvertTdffError(main_.GetPmValueIdList(ids)));
  return CatchAll([&] {
    TdffBudget budget(main_.SourceSize() + second_.SourceSize());
    for (const int32_t id : ids) {
      TAVO_TRY(ReadPmValue(index, id, values.emplace_back()));
      TAVO_TRY(ConvertTdffError(budget.Spend(values.back().byteSize)));
    }
    return TAVO_OK;
  });
}

Result ResourcePair::GetColorReproductionList(int32_t index, std::vector<int32_t>& list) {
  Source source;
  TAVO_TRY(ConvertTdffError(FindSource(index, kPmiColorReproductions, source)));
  return ConvertTdffError(source.document->GetColorReproductionList(source.index, list));
}

Result ResourcePair::EnumParamIDInfo(std::vector<PmiParamInfoRecord>& records) {
  return ConvertTdffError(main_.EnumParamIDInfo(records));
}

Result ResourcePair::EnumCustomParamInfo(int32_t index, std::vector<PmiCustomParamRecord>& records) {
  Source source{&main_, index};
  if (index >= kFirstSecondPmIndex) {
    const TdffResult own = second_.EnumCustomParamInfo(index, records);
    if (own != TDFF_ERR_NOTSUPPORT) return ConvertTdffError(own);
    TAVO_TRY(ConvertTdffError(FindBaseMode(index, source)));
  }
  return ConvertTdffError(main_.EnumCustomParamInfo(source.index, records));
}

Result ResourcePair::GetParamRules(std::vector<PmiRuleGroup>& groups) {
  return ConvertTdffError(main_.GetParamRules(groups));
}

bool PmiPathBuilder::BuildPath(int32_t flag, std::string& path) const {
  if (flag != 0 || OsDirectoryOf(directory_).empty()) return false;
  path = directory_ + (OsIsSeparator(directory_.back()) ? "" : "\\") + kSecondIndexName + kTdffExtension;
  return true;
}

}  // namespace tavo
