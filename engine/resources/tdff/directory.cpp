#include "engine/resources/tdff/directory.h"

#include <algorithm>
#include <utility>

#include "engine/core/os/memory.h"
#include "engine/resources/tdff/stream.h"

namespace tavo {
namespace {

// For an element that is a directory.
TdffDirectory& Nested(TdffElement& element) { return static_cast<TdffDirElement&>(element).Directory(); }

// The stream stands at the first byte of the value.
TdffResult ReadData(TdffStream& stream, const TdffEntry& entry, TdffBudget& budget, TdffElement& element) {
  if (entry.count == 0) return TDFF_OK;
  TDFF_TRY(stream.CheckAvailable(entry.ByteSize()));
  TDFF_TRY(budget.Spend(entry.ByteSize()));
  TdffValue value;
  TDFF_TRY(value.Set(entry.id, entry.type, entry.count));
  TDFF_TRY(stream.ReadTyped(value.Buffer().data, entry.type, entry.count));
  return element.SetValue(value.GetData(), entry.count);
}

TdffResult WriteData(TdffStream& stream, const TdffEntry& entry, TdffElement& element) {
  constexpr uint32_t kNoValue = 0;
  if (element.IsDir()) return Nested(element).Write(stream);
  if (entry.count == 0) return stream.Write32(&kNoValue, 1);
  return stream.WriteTyped(element.GetDataPtr(), entry.type, entry.count);
}

}  // namespace

template <typename Directory>
TdffResult TdffDirectory::Descend(Directory*& directory, Ids ids) {
  for (const uint32_t id : ids) {
    TdffElement* const element = directory->FindChild(id);
    if (!element) return TDFF_ERR_NOTSUPPORT;
    if (!element->IsDir()) return TDFF_ERR_PARAM;
    directory = &Nested(*element);
  }
  return TDFF_OK;
}

TdffElement* TdffDirectory::FindChild(uint32_t id) const {
  const auto found = byId_.find(id);
  return found != byId_.end() ? found->second : nullptr;
}

template <typename Change>
TdffResult TdffDirectory::ChangeChild(uint32_t id, TdffType type, TdffResult cannotCreate, Change change) {
  if (TdffElement* const held = FindChild(id)) return held->GetType() == type ? change(*held) : TDFF_ERR_PARAM;

  auto element = CreateElement(id, type);
  if (!element) return cannotCreate;
  TDFF_TRY(change(*element));
  return TdffCatchAll([&] {
    // Every allocation comes before the first change, so that the list and its index cannot get out of step.
    if (elements_.size() == elements_.capacity()) elements_.reserve(2 * elements_.size() + 1);
    if (id != kTdffNoId) byId_.emplace(id, element.get());
    elements_.push_back(std::move(element));
    return TDFF_OK;
  });
}

TdffResult TdffDirectory::Read(TdffStream& stream) {
  TdffBudget budget(stream.Size());
  return ReadTree(stream, 0, budget, TDFF_ERR_UNKNOWN);
}

TdffResult TdffDirectory::ReadImage(std::span<const uint8_t> image, uint32_t depth) {
  TdffMemoryStream stream(image);
  TdffBudget budget(stream.Size());
  return ReadTree(stream, depth, budget, TDFF_ERR_PARAM);
}

TdffResult TdffDirectory::ReadTree(TdffStream& stream, uint32_t depth, TdffBudget& budget, TdffResult tooDeep) {
  const int64_t start = stream.Tell();
  if (start < 0) return TDFF_ERR_UNKNOWN;
  if (depth > kTdffMaxDepth) return tooDeep;
  uint32_t count = 0;
  TDFF_TRY(stream.Read32(&count, 1));

  for (uint32_t i = 0; i < count; ++i) {
    TdffEntry entry;
    TDFF_TRY(stream.ReadEntryHeader(entry));
    TDFF_TRY(budget.Spend(kTdffEntrySize));
    const auto readValue = [&](TdffElement& element) {
      TDFF_TRY(stream.SeekToValue(entry, start));
      TDFF_TRY(element.IsDir() ? Nested(element).ReadTree(stream, depth + 1, budget, tooDeep)
                               : ReadData(stream, entry, budget, element));
      // A writer may leave out the unused end of the last value field, so the document may end inside it.
      return stream.Seek(std::min(start + TdffEntryOffset(i + 1), stream.Size()));
    };
    TDFF_TRY(ChangeChild(entry.id, entry.type, TDFF_ERR_ALLOC_MEM, readValue));
  }
  return TDFF_OK;
}

TdffResult TdffDirectory::Write(TdffStream& stream) const {
  const int64_t start = stream.Tell();
  if (start < 0) return TDFF_ERR_UNKNOWN;
  const auto count = static_cast<uint32_t>(elements_.size());
  TDFF_TRY(stream.Write32(&count, 1));

  uint64_t used = TdffEntryOffset(count);
  for (uint32_t i = 0; i < count; ++i) {
    const TdffEntry entry = elements_[i]->GetEntry();
    TDFF_TRY(stream.WriteEntryHeader(entry));
    if (entry.HoldsOffset()) {
      const auto offset = static_cast<uint32_t>(used);
      TDFF_TRY(stream.Write32(&offset, 1));
      TDFF_TRY(stream.Seek(start + used));
      used += entry.ByteSize();
    }
    TDFF_TRY(WriteData(stream, entry, *elements_[i]));
    TDFF_TRY(stream.Seek(start + TdffEntryOffset(i + 1)));
  }
  return stream.Seek(start + used);
}

TdffResult TdffDirectory::GetSerializedSize(uint32_t& size) const {
  uint64_t total = TdffEntryOffset(elements_.size());
  for (const auto& element : elements_) {
    if (element->IsDir()) {
      uint32_t nested = 0;
      TDFF_TRY(Nested(*element).GetSerializedSize(nested));
      total += nested;
    } else if (element->IsOutOfLine(element->GetCount())) {
      total += ElementByteSize(element.get(), 0);
    }
  }
  if (!std::in_range<int32_t>(total + kTdffHeaderSize)) return TDFF_ERR_UNKNOWN;
  size = static_cast<uint32_t>(total);
  return TDFF_OK;
}

TdffResult TdffDirectory::Clear() {
  byId_.clear();
  elements_.clear();
  return TDFF_OK;
}

TdffResult TdffDirectory::GetValue(const TdffIdPath& path, TdffEntry& entry, TdffBuffer buffer,
                                   const TdffDirHandle& start) const {
  entry = {};
  TdffElement* element = nullptr;
  TDFF_TRY(Find(path, element, start));
  entry = element->GetEntry();
  if (entry.count == 0) return TDFF_OK;
  TDFF_TRY(buffer.CheckRoomFor(entry));
  return element->GetValue(buffer);
}

TdffResult TdffDirectory::SetValue(const TdffIdPath& path, TdffType type, uint32_t count, const void* data) {
  if (path.IsEmpty() || path.Last() == kTdffNoId || (!data && count != 0)) return TDFF_ERR_PARAM;
  return Store(path.Parents(), {path.Last(), type, count}, data);
}

TdffResult TdffDirectory::Store(Ids directories, const TdffEntry& entry, const void* data, uint32_t depth) {
  if (directories.empty()) {
    return ChangeChild(entry.id, entry.type, TDFF_ERR_UNKNOWN, [&](TdffElement& element) {
      // A directory's image is read at the depth where it will lie.
      if (element.IsDir()) return static_cast<TdffDirElement&>(element).SetValue(data, entry.count, depth);
      return element.SetValue(data, entry.count);
    });
  }
  if (directories.front() == kTdffNoId) return TDFF_ERR_PARAM;
  return ChangeChild(directories.front(), TDFF_TYPE_DIR, TDFF_ERR_UNKNOWN, [&](TdffElement& element) {
    return Nested(element).Store(directories.subspan(1), entry, data, depth + 1);
  });
}

TdffResult TdffDirectory::Find(const TdffIdPath& path, TdffElement*& element, const TdffDirHandle& start) const {
  if (path.IsEmpty()) return TDFF_ERR_PARAM;
  const TdffDirectory* directory = Start(start);
  TDFF_TRY(Descend(directory, path.Parents()));
  element = directory->FindChild(path.Last());
  return element ? TDFF_OK : TDFF_ERR_NOTSUPPORT;
}

TdffResult TdffDirectory::GetChildAt(uint32_t index, TdffElement*& element) const {
  if (index >= elements_.size()) return TDFF_ERR_NOTSUPPORT;
  element = elements_[index].get();
  return TDFF_OK;
}

TdffResult TdffDirectory::GetEntry(const TdffIdPath& path, uint32_t index, TdffEntry& entry,
                                   const TdffDirHandle& start) const {
  const TdffDirectory* directory = Start(start);
  TDFF_TRY(Descend(directory, path.Ids()));
  TdffElement* element = nullptr;
  TDFF_TRY(directory->GetChildAt(index, element));
  entry = element->GetEntry();
  return TDFF_OK;
}

TdffResult TdffDirectory::GetChildCount(const TdffIdPath& path, uint32_t& count, const TdffDirHandle& start) const {
  const TdffDirectory* directory = Start(start);
  TDFF_TRY(Descend(directory, path.Ids()));
  count = static_cast<uint32_t>(directory->elements_.size());
  return TDFF_OK;
}

TdffResult TdffDirectory::GetSubdir(const TdffIdPath& path, TdffDirHandle& handle) const {
  if (path.IsEmpty()) return TDFF_ERR_PARAM;
  const TdffDirectory* directory = this;
  TDFF_TRY(Descend(directory, path.Ids()));
  handle = {.directory = directory};
  return TDFF_OK;
}

TdffResult TdffDirectory::GetSubdirAt(uint32_t index, TdffDirHandle& handle, const TdffDirHandle& start) const {
  TdffElement* element = nullptr;
  if (Start(start)->GetChildAt(index, element) != TDFF_OK || !element->IsDir()) return TDFF_ERR_PARAM;
  handle = {.directory = &Nested(*element)};
  return TDFF_OK;
}

TdffResult TdffDirectory::Put(const TdffIdPath& path, const TdffElement& element) {
  // By way of a copy, since the element may be part of this very tree.
  TdffValue value;
  TDFF_TRY(value.Set(element.GetId(), element.GetType(), element.GetCount()));
  TDFF_TRY(element.GetValue(value.Buffer()));
  return Store(path.Ids(), value.GetEntry(), value.GetCount() > 0 ? value.GetData() : TdffEmptyData(value.GetType()));
}

TdffResult TdffDirectory::Delete(const TdffIdPath& path) {
  if (path.IsEmpty()) return TDFF_ERR_PARAM;
  TdffDirectory* directory = this;
  TDFF_TRY(Descend(directory, path.Parents()));
  if (directory->byId_.erase(path.Last()) == 0) return TDFF_ERR_NOTSUPPORT;
  std::erase_if(directory->elements_, [&](const auto& element) { return element->GetId() == path.Last(); });
  return TDFF_OK;
}

TdffResult TdffDirectory::Move(const TdffIdPath& path, uint32_t from, uint32_t to) {
  TdffDirectory* directory = this;
  TDFF_TRY(Descend(directory, path.Ids()));
  auto& elements = directory->elements_;
  if (to >= elements.size()) return TDFF_ERR_PARAM;
  if (from >= elements.size()) return TDFF_ERR_UNKNOWN;
  auto moved = std::move(elements[from]);
  elements.erase(elements.begin() + from);
  elements.insert(elements.begin() + to, std::move(moved));
  return TDFF_OK;
}

TdffResult TdffDirectory::Sort(const TdffIdPath& path, bool descending) {
  TdffDirectory* directory = this;
  TDFF_TRY(Descend(directory, path.Ids()));
  std::stable_sort(directory->elements_.begin(), directory->elements_.end(), [&](const auto& a, const auto& b) {
    const auto first = static_cast<int32_t>(a->GetId());
    const auto second = static_cast<int32_t>(b->GetId());
    return descending ? first > second : first < second;
  });
  return TDFF_OK;
}

uint32_t TdffDirElement::GetCount() const {
  uint32_t size = 0;
  return directory_.GetSerializedSize(size) == TDFF_OK ? size : kTdffFieldSize;
}

TdffResult TdffDirElement::GetValue(TdffBuffer buffer) const {
  if (!buffer.data) return TDFF_ERR_PARAM;
  const TdffEntry entry = GetEntry();
  TDFF_TRY(buffer.CheckRoomFor(entry));
  TdffMemoryStream stream(std::span(static_cast<uint8_t*>(buffer.data), entry.count));
  return directory_.Write(stream);
}

TdffResult TdffDirElement::SetValue(const void* data, uint32_t count, uint32_t depth) {
  if (!data) return TDFF_ERR_PARAM;
  return directory_.ReadImage(std::span(static_cast<const uint8_t*>(data), count), depth + 1);
}

std::unique_ptr<TdffElement> CreateElement(uint32_t id, TdffType type) {
  switch (type) {
    case TDFF_TYPE_U8:
      return TryMake<TdffU8Element>(id);
    case TDFF_TYPE_S8:
      return TryMake<TdffS8Element>(id);
    case TDFF_TYPE_U16:
      return TryMake<TdffU16Element>(id);
    case TDFF_TYPE_S16:
      return TryMake<TdffS16Element>(id);
    case TDFF_TYPE_U32:
      return TryMake<TdffU32Element>(id);
    case TDFF_TYPE_S32:
      return TryMake<TdffS32Element>(id);
    case TDFF_TYPE_URATIONAL:
      return TryMake<TdffURationalElement>(id);
    case TDFF_TYPE_SRATIONAL:
      return TryMake<TdffSRationalElement>(id);
    case TDFF_TYPE_TEXT:
      return TryMake<TdffTextElement>(id);
    case TDFF_TYPE_U16X6:
      return TryMake<TdffU16x6Element>(id);
    case TDFF_TYPE_DIR:
      return TryMake<TdffDirElement>(id);
    case TDFF_TYPE_RAW:
      return TryMake<TdffRawElement>(id);
    default:
      return nullptr;
  }
}

}  // namespace tavo
