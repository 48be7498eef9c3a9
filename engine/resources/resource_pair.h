// The engine's way to its print-mode resources.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/os/result.h"
#include "engine/resources/cached_pmi_document.h"

namespace tavo {

// Keeps the TDFF code as the detail, under a fitting category and ERR_FROM_TDFF.
constexpr Result ConvertTdffError(TdffResult code) {
  const Result marked = ERR_FROM_TDFF | static_cast<Result>(code);
  switch (code) {
    case TDFF_OK:
      return TAVO_OK;
    case TDFF_ERR_FILE:
      return TAVO_ERR_PMI_INFO | marked;
    case TDFF_ERR_FILE_OPEN:
      return TAVO_ERR_FILE_OPEN | marked;
    case TDFF_ERR_FILE_READ:
      return TAVO_ERR_RESOURCE | marked;
    case TDFF_ERR_FILE_WRITE:
      return TAVO_ERR_FILE_WRITE | marked;
    case TDFF_ERR_ALLOC_MEM:
    case TDFF_ERR_MEMORY_ACCESS:
      return TAVO_ERR_MEMORY | marked;
    case TDFF_ERR_PARAM:
      return TAVO_ERR_PARAM | marked;
    case TDFF_ERR_INSUFFICENT_BUFFER:
      return TAVO_ERR_BUFFER | marked;
    case TDFF_ERR_NOTSUPPORT:
      return TAVO_ERR_PARAM_OUTRANGE | marked;
    case TDFF_ERR_UNKNOWN:
      break;
  }
  return TAVO_ERR_UNKNOWN | marked;
}

// The answer for a mode, value or list that the resources do not hold.
inline constexpr Result kErrPmiNotFound = ConvertTdffError(TDFF_ERR_NOTSUPPORT);

// The main print-mode index, and an optional second one whose modes have indices from kFirstSecondPmIndex up and take
// what they lack from a base mode of the main index. Nothing here throws or logs.
class ResourcePair {
 public:
  using Image = std::optional<std::span<const uint8_t>>;
  // Takes the number of modes that the pair would list, or refuses it.
  using CountCheck = std::function<Result(int32_t count)>;

  // Whether a TDFF file is of the given kind. The result is a bare category.
  static Result CheckFileKind(const char* path, ResourceKind kind);
  static Result CheckBufferKind(std::span<const uint8_t> image, ResourceKind kind);

  // A document whose path is null, or whose image is not given, stays as it is. So does one whose file cannot be read
  // or is of the wrong kind, and the second one whenever the new second index is refused. A main index that cannot be
  // opened leaves the main document closed. An index is refused when a mode of it cannot be listed.
  Result LoadFiles(const char* mainPath, const char* secondPath);
  Result AttachBuffers(Image main, Image second);
  // The same without the kind checks. Files that are opened like this are read again at each query.
  TdffResult OpenFiles(const char* mainPath, const char* secondPath);
  TdffResult OpenBuffers(Image main, Image second);
  void CloseSecond() { second_.Close(); }
  // The host's second index: the one in the file, or none for a null path, takes the place of the one in use only once
  // `accept` has taken the number of modes that the pair would then list. Until then, and whenever a step fails, the
  // pair keeps the second index that it had.
  Result ReplaceSecond(const char* path, const CountCheck& accept);

  // The listing of both documents, main first.
  int32_t GetPmIndexCount();
  Result GetPmIndexAt(int32_t position, int32_t& index);

  // These fill a host's buffer. A null `count` is TAVO_ERR_PARAM_NOT_SUPPORT, a negative capacity
  // TAVO_ERR_PARAM_OUTRANGE; a null or short buffer gives the category TAVO_ERR_BUFFER and the needed count.
  Result EnumPmIndex(int32_t* buffer, int32_t capacity, int32_t* count);
  Result GetPmInfoIdList(int32_t* buffer, int32_t capacity, int32_t* count);
  Result GetPmValueIdList(int32_t* buffer, int32_t capacity, int32_t* count);
  // 32-bit numbers, or a text, whose capacity and count are in bytes. Anything else is kErrPmiNotFound.
  Result ReadPmValue(int32_t index, int32_t paramId, void* buffer, int32_t capacity, int32_t* count);
  // The same, for the parameters that the main index lets a host ask for.
  Result GetPmInfoValue(int32_t index, int32_t paramId, void* buffer, int32_t capacity, int32_t* count);

  // A mode's value of any type.
  TdffResult GetPmValue(int32_t index, int32_t paramId, TdffEntry& entry, TdffBuffer buffer);
  Result ReadPmValue(int32_t index, int32_t paramId, PmiValueEntry& value);
  // The values that selecting the mode sets. The mode must hold them all.
  Result EnumPmInfoValue(int32_t index, std::vector<PmiValueEntry>& values);
  Result GetColorReproductionList(int32_t index, std::vector<int32_t>& list);

  // For these two, the category TAVO_ERR_BUFFER means that the records were found, but the last one holds a list where
  // one number belongs.
  Result EnumParamIDInfo(std::vector<PmiParamInfoRecord>& records);
  // kErrPmiNotFound when the mode has no custom records.
  Result EnumCustomParamInfo(int32_t index, std::vector<PmiCustomParamRecord>& records);

  Result GetParamRules(std::vector<PmiRuleGroup>& groups);

 private:
  // A mode, and the document that holds it.
  struct Source {
    CachedPmiDocument* document = nullptr;
    int32_t index = 0;
  };

  TdffResult FinishOpenMain(TdffResult opened);
  CachedPmiDocument NewSecond() const;
  template <typename Open>
  TdffResult OpenSecond(Open&& open, CachedPmiDocument& candidate) const;
  template <typename Open>
  TdffResult OpenAsSecond(Open&& open);
  TdffResult CompareSetIds(const PmiDocument& second) const;
  int32_t CountWith(CachedPmiDocument& second);
  Result ListedIndex(int32_t mainCount, int32_t position, int32_t& index);
  TdffResult FindBaseMode(int32_t index, Source& source);
  TdffResult FindSource(int32_t index, int32_t paramId, Source& source);
  Result QueryPmValue(int32_t index, int32_t paramId, TdffEntry& entry);

  CachedPmiDocument main_;
  CachedPmiDocument second_;
};

// Builds the path of the second index from its directory. May throw std::bad_alloc.
class PmiPathBuilder {
 public:
  // Always 1.
  int32_t SetDirectory(std::string directory) {
    directory_ = std::move(directory);
    return 1;
  }
  // False when `flag` is not 0, or the directory holds no separator.
  bool BuildPath(int32_t flag, std::string& path) const;

 private:
  std::string directory_;
};

}  // namespace tavo
