#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "wayfarn/CUploadPhotoInfo.h"

// One photo of an upload run.
struct PhotoUploadJob_S {
  std::u16string source;  // the photo's file
  std::u16string name;    // the file name the service sees
  CUploadPhotoInfo info;
};

// What the run asks of its caller; every hook runs on the run's thread.
struct PhotoUploadHooks_S {
  // Read before each photo and after a failed upload; true ends the run (the photo whose upload
  // failed then gets no done call).
  std::function<bool()> cancelled;
  // Photo n (from 1) of count is about to go up from its work file.
  std::function<void(int n, int count, const std::u16string& workFile)> progress;
  // Sends the work file; the service's result code.
  std::function<int(size_t index, const std::u16string& workFile, const CUploadPhotoInfo& info)> upload;
  // The result of one photo: the upload's, or 3 when its copy could not be written.
  std::function<void(size_t index, int result)> done;
};

struct PhotoUploadResult_S {
  int attempted = 0;
  int failed = 0;
  bool cancelled = false;
  // No folder for the work files could be made; nothing was sent.
  bool noFolder = false;
  // No photo failed; the photos a cancel skipped do not count.
  bool AllUploaded() const { return !noFolder && failed == 0; }
};

// Uploads the photos in order, each from a copy whose longer side is at most largestEdge (0 or less:
// the file unchanged). The copies go into a private temporary folder under tempRoot, each in a
// folder of its own under its photo's name, and each is deleted after its upload; the folder is
// removed at the end, also after a cancel.
PhotoUploadResult_S RunPhotoUploads(const std::vector<PhotoUploadJob_S>& jobs, int largestEdge,
                                    const PhotoUploadHooks_S& hooks, const std::u16string& tempRoot);
