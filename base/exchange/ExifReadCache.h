#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "ExifText.h"

// What exiftool made of each photo file it read, kept for the run of the program so that a file
// that has not changed since (the same file, of the same size, modification and change times) is
// not handed to the tool again:
// a trip's photos are read anew whenever the trip's views are rebuilt. A read is the file's fields,
// or none when the tool could not read the file. Safe to use from any thread.
class ExifReadCache {
 public:
  using Read = std::optional<ExifInfo_S>;
  // A file's identity, size, modification and change times; none when the file cannot be looked
  // at. A tool can keep the modification time of a file it edits, and an archive's whole seconds
  // can give a new file the time of an old one; neither keeps the change time or the identity.
  struct Stamp_S {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const Stamp_S&) const = default;
  };

  static ExifReadCache& Instance();
  static std::optional<Stamp_S> StampOf(const std::u16string& path);

  // The read kept for the file under that stamp; none when there is none.
  std::optional<Read> Find(const std::u16string& path, const Stamp_S& stamp) const;
  void Keep(const std::u16string& path, const Stamp_S& stamp, Read read);
  void Clear();

 private:
  struct Entry_S {
    Stamp_S stamp;
    Read read;
  };
  mutable std::mutex m_mutex;
  std::unordered_map<std::u16string, Entry_S> m_entries;
};
