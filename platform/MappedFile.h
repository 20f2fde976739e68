#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A whole file mapped read-only into memory, for reading it through without a copy: its pages come
// from the page cache as they are touched, read ahead in order. The bytes stay valid while the
// object lives; a file changed by another program meanwhile may show its changes.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the plain file at the path (UTF-8); false, with the system's error number, when it cannot
  // be opened, is no plain file or cannot be mapped. An empty file maps to no bytes and succeeds.
  bool open(const std::string& path);
  void close();
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // The system's error number of the last failed open; 0 after a success.
  int error() const { return error_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  int error_ = 0;
};

}  // namespace platform
