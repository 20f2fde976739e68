#pragma once

#include <filesystem>

#include "FileLock.h"

// The marker "preRunningFile.tmp" that exists while Wayfarn runs. It is held locked for the whole
// run, so a marker that can be locked at start was left by a run that did not end, while a marker
// locked by a second running copy is left alone.
class RunMarker {
 public:
  enum class State { kFresh, kStale, kHeldByOther };

  // Takes the marker in the folder. kStale: the file was there and nobody held it.
  State Take(const std::filesystem::path& folder);
  // Releases and deletes the marker when this object holds it; a failure to delete is ignored.
  void Remove();

 private:
  platform::FileLock m_lock;
  std::filesystem::path m_path;
};
