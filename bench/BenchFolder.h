#pragma once

#include "TempFolder.h"

// The folder of this benchmark run's files: one of its own, made on first use and removed at exit,
// so that runs side by side do not meet.
inline const testsupport::TempFolder& BenchFolder() {
  static const testsupport::TempFolder folder;
  return folder;
}
