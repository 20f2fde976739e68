#pragma once

#include <cstdint>
#include <vector>

#include "utWString.h"

// The layout of a logger that shows up as a removable drive: the marker file CONFIG/Device.sys,
// and under SESSION/ one folder per category holding session files <YYMMDD><run>.BIN with their
// .DAT companions. The drives are FAT, so every name is matched without regard to letter case;
// the paths handed out are spelt as on the drive. Folder paths end in a separator.
class V9kDrive {
 public:
  enum Category : int32_t { kCircuit = 0, kDrag = 1, kGpsLog = 2 };
  static constexpr int32_t kCategoryCount = 3;

  // The root of the last removable drive (in mount order) that holds the marker file; empty when
  // none does.
  static utWString_C FindLoggerRoot();
  // True when the folder holds CONFIG/Device.sys.
  static bool IsLoggerRoot(const utWString_C& root);
  // "<root>SESSION/"; empty when the drive has no session folder.
  static utWString_C SessionRoot(const utWString_C& root);
  // The category's folder under the session root ("CIRCUIT", "DRAG", "GPSLOG"); empty when missing.
  static utWString_C CategoryFolder(const utWString_C& sessionRoot, Category category);
  // The paths of the folder's files whose names end in ".BIN", sorted by name.
  static void ListSessionFiles(const utWString_C& folder, std::vector<utWString_C>& files);
  // "2010-05-12 Run01" of the base name "10051201": the century is always 20. A base name shorter
  // than the six date digits is shown as it stands.
  static utWString_C SessionDisplayName(const utWString_C& baseName);
  // The name a session file is listed by: the display name of its file name without the folder and
  // the extension.
  static utWString_C ListedName(const utWString_C& path);
};
