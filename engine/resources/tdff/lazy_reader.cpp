#include "engine/resources/tdff/lazy_reader.h"

#include <utility>

#include "engine/resources/tdff/stream.h"

namespace tavo {
namespace {

// A stream, and the directory of its document that a walk has come to.
class Cursor {
 public:
  explicit Cursor(TdffStream& stream) : stream_(stream) {}

  // Entries that the document's end has cut off count as missing, unless this is called.
  void ReportCutEntries() { reportsCutEntries_ = true; }

  // `unreadableRoot` replaces the stream's code when the header ends before the root's offset.
  TdffResult Begin(const TdffDirHandle& start, std::optional<TdffResult> unreadableRoot) {
    if (stream_.Seek(kTdffMarkOffset) != TDFF_OK || stream_.ReadByteOrder() != TDFF_OK) return TDFF_ERR_UNKNOWN;
    uint32_t root = 0;
    if (!start.offset) {
      if (stream_.Seek(kTdffRootFieldOffset) != TDFF_OK) return TDFF_ERR_UNKNOWN;
      if (const TdffResult read = stream_.Read32(&root, 1); read != TDFF_OK) return unreadableRoot.value_or(read);
    }
    directory_ = start.offset.value_or(root);
    return stream_.Seek(directory_) == TDFF_OK ? TDFF_OK : TDFF_ERR_UNKNOWN;
  }

  TdffResult Descend(std::span<const uint32_t> ids) {
    for (const uint32_t id : ids) {
      TdffEntry entry;
      TDFF_TRY(Find(id, entry));
      TDFF_TRY(ReadSubdirOffset(entry, directory_));
      TDFF_TRY(stream_.Seek(directory_));
    }
    return TDFF_OK;
  }

  TdffResult ReadCount(uint32_t& count) {
    TDFF_TRY(stream_.Seek(directory_));
    return stream_.Read32(&count, 1);
  }

  // For a count that someone will allocate for. A writer may have left out the unused end of the last value field.
  TdffResult ReadCheckedCount(uint32_t& count) {
    uint32_t claimed = 0;
    TDFF_TRY(ReadCount(claimed));
    if (claimed > 0) TDFF_TRY(stream_.CheckAvailable(uint64_t{claimed} * kTdffEntrySize - kTdffFieldSize));
    count = claimed;
    return TDFF_OK;
  }

  // These three leave the stream at the entry's value field, where the next three expect it.
  TdffResult ReadEntry(uint32_t index, TdffEntry& entry) {
    TDFF_TRY(stream_.Seek(directory_ + TdffEntryOffset(index)));
    return stream_.ReadEntryHeader(entry);
  }

  TdffResult FindAt(uint32_t index, TdffResult outOfRange, TdffEntry& entry) {
    uint32_t count = 0;
    TDFF_TRY(ReadCount(count));
    return index < count ? ReadEntry(index, entry) : outOfRange;
  }

  TdffResult Find(uint32_t id, TdffEntry& found) {
    uint32_t count = 0;
    TDFF_TRY(ReadCount(count));
    for (uint32_t i = 0; i < count && id != kTdffNoId; ++i) {
      TdffEntry entry;
      if (const TdffResult read = ReadEntry(i, entry); read != TDFF_OK) {
        return reportsCutEntries_ ? read : TDFF_ERR_NOTSUPPORT;
      }
      if (entry.id == id) {
        found = entry;
        return TDFF_OK;
      }
    }
    return TDFF_ERR_NOTSUPPORT;
  }

  TdffResult ReadSubdirOffset(const TdffEntry& entry, uint64_t& offset) {
    if (entry.type != TDFF_TYPE_DIR) return TDFF_ERR_PARAM;
    uint32_t field = 0;
    TDFF_TRY(stream_.Read32(&field, 1));
    offset = directory_ + field;
    return TDFF_OK;
  }

  TdffResult ReadSubdirHandle(const TdffEntry& entry, TdffDirHandle& handle) {
    uint64_t offset = 0;
    TDFF_TRY(ReadSubdirOffset(entry, offset));
    handle = {.offset = offset};
    return TDFF_OK;
  }

  // Goes to the entry's value, and makes sure that the document holds all of it.
  TdffResult SeekToValue(const TdffEntry& entry) {
    if (entry.count == 0) return TDFF_OK;
    TDFF_TRY(stream_.SeekToValue(entry, directory_));
    return stream_.CheckAvailable(entry.ByteSize());
  }

  TdffResult LazyReadValue(const TdffEntry& entry, TdffBuffer buffer) {
    return stream_.ReadTyped(buffer.data, entry.type, entry.count);
  }

  TdffResult EnterChildAt(uint32_t index) {
    TdffEntry entry;
    TDFF_TRY(FindAt(index, TDFF_ERR_PARAM, entry));
    return ReadSubdirOffset(entry, directory_);
  }

  TdffResult List(TdffValues& values) {
    uint32_t count = 0;
    TDFF_TRY(ReadCheckedCount(count));
    TdffBudget budget(stream_.Size());
    for (uint32_t i = 0; i < count; ++i) {
      TdffEntry entry;
      TDFF_TRY(ReadEntry(i, entry));
      TDFF_TRY(SeekToValue(entry));
      TDFF_TRY(budget.Spend(entry.ByteSize()));
      TdffValue value;
      TDFF_TRY(value.Set(entry.id, entry.type, entry.count));
      TDFF_TRY(LazyReadValue(entry, value.Buffer()));
      values.push_back(std::move(value));
    }
    return TDFF_OK;
  }

 private:
  TdffStream& stream_;
  uint64_t directory_ = 0;
  bool reportsCutEntries_ = false;
};

}  // namespace

TdffResult TdffLazyReader::SetSourcePath(const char* path) {
  fromMemory_ = false;
  if (!path) return TDFF_ERR_PARAM;
  return TdffCatchAll([&] {
    sourcePath_ = path;
    return TDFF_OK;
  });
}

TdffResult TdffLazyReader::SetSourceMemory(std::span<const uint8_t> image) {
  fromMemory_ = true;
  if (image.empty()) return TDFF_ERR_PARAM;
  TDFF_TRY(Clear());
  return TdffCatchAll([&] {
    memoryCopy_.assign(image.begin(), image.end());
    return TDFF_OK;
  });
}

TdffResult TdffLazyReader::Clear() {
  memoryCopy_ = std::vector<uint8_t>();
  return TDFF_OK;
}

template <typename Query>
TdffResult TdffLazyReader::WithSource(Query query) const {
  return TdffCatchAll([&] {
    if (fromMemory_ && !memoryCopy_.empty()) {
      TdffMemoryStream stream{std::span(memoryCopy_)};
      return query(Cursor(stream));
    }
    if (sourcePath_.empty()) return TDFF_ERR_PARAM;
    TdffFileStream stream;
    if (stream.Open(sourcePath_.c_str(), FileMode::ReadBinary) != TDFF_OK) return TDFF_ERR_UNKNOWN;
    return query(Cursor(stream));
  });
}

template <typename Query>
TdffResult TdffLazyReader::StartingAt(const TdffDirHandle& start, Query query) const {
  return WithSource([&](Cursor cursor) {
    TDFF_TRY(cursor.Begin(start, TDFF_ERR_UNKNOWN));
    return query(cursor);
  });
}

TdffResult TdffLazyReader::GetValue(const TdffIdPath& path, TdffEntry& entry, TdffBuffer buffer,
                                    const TdffDirHandle& start) const {
  if (path.IsEmpty()) return TDFF_ERR_PARAM;
  return StartingAt(start, [&](Cursor& cursor) {
    TDFF_TRY(cursor.Descend(path.Parents()));
    TDFF_TRY(cursor.Find(path.Last(), entry));
    TDFF_TRY(cursor.SeekToValue(entry));
    TDFF_TRY(buffer.CheckRoomFor(entry));
    return cursor.LazyReadValue(entry, buffer);
  });
}

TdffResult TdffLazyReader::GetEntry(const TdffIdPath& path, uint32_t index, TdffEntry& entry,
                                    const TdffDirHandle& start) const {
  return StartingAt(start, [&](Cursor& cursor) {
    cursor.ReportCutEntries();
    TDFF_TRY(cursor.Descend(path.Ids()));
    return cursor.FindAt(index, TDFF_ERR_NOTSUPPORT, entry);
  });
}

TdffResult TdffLazyReader::GetChildCount(const TdffIdPath& path, uint32_t& count, const TdffDirHandle& start) const {
  return StartingAt(start, [&](Cursor& cursor) {
    TDFF_TRY(cursor.Descend(path.Ids()));
    return cursor.ReadCheckedCount(count);
  });
}

TdffResult TdffLazyReader::GetSubdir(const TdffIdPath& path, TdffDirHandle& handle) const {
  if (path.IsEmpty()) return TDFF_ERR_PARAM;
  return WithSource([&](Cursor cursor) {
    TdffEntry entry;
    TDFF_TRY(cursor.Begin({}, std::nullopt));
    TDFF_TRY(cursor.Descend(path.Parents()));
    TDFF_TRY(cursor.Find(path.Last(), entry));
    return cursor.ReadSubdirHandle(entry, handle);
  });
}

TdffResult TdffLazyReader::GetSubdirAt(uint32_t index, TdffDirHandle& handle, const TdffDirHandle& start) const {
  return StartingAt(start, [&](Cursor& cursor) {
    TdffEntry entry;
    TDFF_TRY(cursor.FindAt(index, TDFF_ERR_PARAM, entry));
    return cursor.ReadSubdirHandle(entry, handle);
  });
}

TdffResult TdffLazyReader::ListChildAt(uint32_t index, TdffValues& values, const TdffDirHandle& start) const {
  values.clear();
  return StartingAt(start, [&](Cursor& cursor) {
    TDFF_TRY(cursor.EnterChildAt(index));
    return cursor.List(values);
  });
}

TdffResult TdffLazyReader::ListValues(const TdffIdPath& path, TdffValues& values, const TdffDirHandle& start) const {
  values.clear();
  return StartingAt(start, [&](Cursor& cursor) {
    TDFF_TRY(cursor.Descend(path.Ids()));
    return cursor.List(values);
  });
}

}  // namespace tavo
