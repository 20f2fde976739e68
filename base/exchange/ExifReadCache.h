#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "ExifText.h"

// What exiftool made of each photo file it read, kept for the run of the program so that a file
// that has not changed since (same size, same modification time) is not handed to the tool again:
// a trip's photos are read anew whenever the trip's views are rebuilt. A read is the file's fields,
// or none when the tool could not read the file. Safe to use from any thread.
class ExifReadCache {
 public:
  using Read = std::optional<ExifInfo_S>;
  // A file's size and modification time; none when the file cannot be looked at.
  struct Stamp_S {
    uintmax_t size = 0;
    int64_t modified = 0;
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
