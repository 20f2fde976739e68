#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "utWString.h"

class CSportUser;
class duUnits_C;

// The user information page: the personal data of a user (null for none) with the height and
// weight in the given units (0 cm or kg, 1 ft and in or pound), and a table of moving time and
// distance (in the distance units of `units`) per sport type with a total when the user has
// activities. Every text of the user is escaped. The page's "Edit" button goes to "cmd:editInfo";
// its two button images are those of the summary pages in `imageFolder`, a "file:///" address
// ending in a slash.
std::u16string UserInfoPageText(const CSportUser* user, int32_t heightUnit, int32_t weightUnit,
                                const duUnits_C& units, const std::u16string& imageFolder);

inline constexpr const char16_t* kUserInfoEditCommand = u"cmd:editInfo";

// The five page files "UserInfoTempFile0.htm" to "UserInfoTempFile4.htm" of a folder, used in
// turn for the whole run.
class UserInfoPageFiles {
 public:
  static constexpr int32_t kFileCount = 5;

  // Writes the page as UTF-16LE with the mark FF FE into the next file of the folder: beside it
  // first, then renamed into place, so a failed write leaves no partial page. False, with the
  // reason in error, when it fails or the folder is empty; a write into a folder takes the next name
  // either way.
  static bool Write(const std::u16string& page, const std::filesystem::path& folder, std::filesystem::path& written,
                    utWString_C& error);
  // The name the next write takes; for tests.
  static int32_t NextNumber();
  static void ResetCounter();
};
