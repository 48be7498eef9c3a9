#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/resources/tdff/container.h"

namespace tavo {

enum class TdffMode {
  Lazy,      // the document stays where it is, and each query reads what it needs
  Editable,  // the whole tree is loaded, and can be changed and saved
};

// An empty tree, or a lazy reader of the source. Null when memory runs out, or the reader has no source.
std::unique_ptr<TdffContainer> CreateContainer(const char* path, TdffMode mode);
std::unique_ptr<TdffContainer> CreateContainer(std::span<const uint8_t> image, TdffMode mode);

// A TDFF document: its header and its tree. Nothing here throws.
class TdffFile {
 public:
  // Each closes the document first, and leaves it closed when it fails. An image is not needed after the call.
  TdffResult Open(const char* path, TdffMode mode);
  TdffResult Open(std::span<const uint8_t> image, TdffMode mode);
  // Starts an editable document without entries.
  TdffResult Create();
  void Close();

  bool IsMagicOk() const { return header_.magicOk; }
  // The size of the file or image that was opened.
  uint64_t SourceSize() const { return sourceSize_; }

  // These go on to the root directory, and so need one.
  TdffResult ReadHeader(TdffStream& stream);
  TdffResult WriteHeader(TdffStream& stream) const;

  // For editable documents. `size` is reported also when the buffer is too small.
  TdffResult SaveToFile(const char* path, uint16_t byteOrder);
  TdffResult SaveToMemory(std::span<uint8_t> buffer, uint32_t& size, uint16_t byteOrder);
  TdffResult SaveToImage(std::vector<uint8_t>& image, uint16_t byteOrder);

  // A copy of the value at a path, whatever its type and count.
  TdffResult ReadValue(const TdffIdPath& path, TdffValue& value, const TdffDirHandle& start = {}) const;

  // As in TdffContainer. A closed document answers TDFF_ERR_NOTSUPPORT.
  TdffResult GetValue(const TdffIdPath& path, TdffEntry& entry, TdffBuffer buffer,
                      const TdffDirHandle& start = {}) const {
    return root_ ? root_->GetValue(path, entry, buffer, start) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult GetEntry(const TdffIdPath& path, uint32_t index, TdffEntry& entry, const TdffDirHandle& start = {}) const {
    return root_ ? root_->GetEntry(path, index, entry, start) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult GetChildCount(const TdffIdPath& path, uint32_t& count, const TdffDirHandle& start = {}) const {
    return root_ ? root_->GetChildCount(path, count, start) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult GetSubdir(const TdffIdPath& path, TdffDirHandle& handle) const {
    return root_ ? root_->GetSubdir(path, handle) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult GetSubdirAt(uint32_t index, TdffDirHandle& handle, const TdffDirHandle& start = {}) const {
    return root_ ? root_->GetSubdirAt(index, handle, start) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult ListChildAt(uint32_t index, TdffValues& values, const TdffDirHandle& start = {}) const {
    return root_ ? root_->ListChildAt(index, values, start) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult ListValues(const TdffIdPath& path, TdffValues& values, const TdffDirHandle& start = {}) const {
    return root_ ? root_->ListValues(path, values, start) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult Find(const TdffIdPath& path, TdffElement*& element) const {
    return root_ ? root_->Find(path, element) : TDFF_ERR_NOTSUPPORT;
  }
  TdffResult SetValue(const TdffIdPath& path, TdffType type, uint32_t count, const void* data) {
    return root_ ? root_->SetValue(path, type, count, data) : TDFF_ERR_NOTSUPPORT;
  }

 private:
  // Closes the document again when it failed to open.
  TdffResult Opened(TdffResult opened);

  struct Header {
    bool magicOk = false;
    uint16_t byteOrder = kTdffLittleEndian;
    uint16_t version = 0x0100;  // major, minor
  };

  Header header_;
  uint64_t sourceSize_ = 0;
  std::unique_ptr<TdffContainer> root_;
};

}  // namespace tavo
