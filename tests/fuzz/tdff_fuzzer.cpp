// Input: a TDFF document. It is read lazily and as a tree, from memory and from a file, and the tree is saved again.
#include <tuple>

#include "engine/resources/tdff/file.h"
#include "tests/fuzz/target.h"
#include "tests/resources/documents.h"

namespace tavo::test {
namespace {

constexpr int kEntriesOfImage = 50;
constexpr int kEntriesOfFile = 1;  // each query opens it anew

// Asks for everything that a document holds. One that is read lazily may lead in circles, hence the limit.
class Walk {
 public:
  Walk(const TdffFile& file, int mostEntries) : file_(file), entriesLeft_(mostEntries) {}

  void Directory(const TdffIdPath& path, const TdffDirHandle& handle) {
    uint32_t count = 0;
    TdffValues values;
    std::ignore = file_.ListValues(path, values);
    if (file_.GetChildCount({}, count, handle) != TDFF_OK) count = 1;
    for (uint32_t i = 0; i < count && entriesLeft_ > 0; ++i) {
      --entriesLeft_;
      TdffEntry entry;
      if (file_.GetEntry({}, i, entry, handle) != TDFF_OK || path.Ids().size() == kTdffMaxDepth) continue;
      Value(path.Then(entry.id));

      TdffDirHandle child;
      std::ignore = file_.ListChildAt(i, values, handle);
      std::ignore = file_.GetSubdir(path.Then(entry.id), child);
      if (file_.GetSubdirAt(i, child, handle) == TDFF_OK) Directory(path.Then(entry.id), child);
    }
  }

 private:
  void Value(const TdffIdPath& path) const {
    TdffEntry entry;
    Words few(3);
    std::ignore = file_.GetValue(path, entry, TdffBuffer::Of(std::span(few)));

    TdffValue value;
    if (file_.ReadValue(path, value) != TDFF_OK) return;
    Bytes copy(value.GetByteSize());
    FUZZ_CHECK(value.CopyOut({copy.data(), value.GetCount(), ElementSize(value.GetType())}) == TDFF_OK);
  }

  const TdffFile& file_;
  int entriesLeft_;
};

// What has been saved once goes through the other byte order and back without a change.
void CheckSaving(TdffFile& file) {
  Bytes first, swapped, last;
  if (file.SaveToImage(first, kTdffLittleEndian) != TDFF_OK) return;
  FUZZ_CHECK(file.Open(first, TdffMode::Editable) == TDFF_OK);
  FUZZ_CHECK(file.SaveToImage(swapped, kTdffBigEndian) == TDFF_OK);
  FUZZ_CHECK(file.Open(swapped, TdffMode::Editable) == TDFF_OK);
  FUZZ_CHECK(file.SaveToImage(last, kTdffLittleEndian) == TDFF_OK);
  FUZZ_CHECK(last == first);
}

std::vector<pmi::Entry> EveryType() {
  std::vector<pmi::Entry> entries;
  for (const TdffType type : {TDFF_TYPE_U8, TDFF_TYPE_S8, TDFF_TYPE_U16, TDFF_TYPE_S16, TDFF_TYPE_U32, TDFF_TYPE_S32,
                              TDFF_TYPE_URATIONAL, TDFF_TYPE_SRATIONAL, TDFF_TYPE_U16X6, TDFF_TYPE_RAW}) {
    const uint32_t count = type == TDFF_TYPE_U16X6 ? 1 : 3;
    entries.push_back({{100, type}, pmi::Stored{type, count, Bytes(count * ElementSize(type), 0x5A)}});
  }
  return entries;
}

}  // namespace

void Run(std::span<const uint8_t> input) {
  static const TempDir directory;
  const std::string path = directory.Write("input", input);
  TdffFile file;
  for (const TdffMode mode : {TdffMode::Lazy, TdffMode::Editable}) {
    if (file.Open(path.c_str(), mode) == TDFF_OK) Walk(file, kEntriesOfFile).Directory({}, {});
    if (file.Open(input, mode) == TDFF_OK) Walk(file, kEntriesOfImage).Directory({}, {});
  }
  CheckSaving(file);
}

std::vector<Bytes> Seeds() {
  std::vector<Bytes> seeds = {pmi::BuildInterleaveResource(), pmi::Build(SecondIndex())};
  for (const std::endian order : {std::endian::little, std::endian::big}) {
    seeds.push_back(pmi::BuildResource("types", EveryType(), order));
    seeds.push_back(pmi::BuildResource("nested", {{{101, 2, 3, 4, 5}, "text"}, {{101, 2, 6}, {}}, {{107}, 8}}, order));
  }
  return seeds;
}

}  // namespace tavo::test
