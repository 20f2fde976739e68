/*
 * Writes a project's placemarks and routes with their logger numbers as a UTF-16 text file. The
 * writing happens in a callback that ReplaceFile runs on a file aside, and the callback's error
 * code tells whether it worked. The numbering result leaves the callback through a captured
 * variable, so a list that was written can still report an overflow.
 */
#include "carvello/PlanMappingList.h"

#include <cerrno>

#include "carvello/CPlanProject.h"
#include "CStdioFileEx.h"
#include "FileReplace.h"
#include "carvello/PlanDeviceLabels.h"

int32_t WriteMappingList(CPlanProject& project, const std::filesystem::path& file, FileReplaceResult* written) {
  int32_t numbering = CPlanProject::kNumberingOk;
  // The system's reason of the last failed file call.
  const auto lastError = [] { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); };
  // The list replaces a file of that name whole; a failed one leaves it as it was.
  const FileReplaceResult result = ReplaceFile(file, [&](const std::filesystem::path& aside) {
    CStdioFileEx out;
    errno = 0;
    if (!out.Open(aside.u16string().c_str(),
                  CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite | CStdioFileEx::kModeWriteUtf16))
      return lastError();
    bool ok = out.WriteString(u"Mapping List\r\n\r\n");
    // Comes before the lines that print the numbers. An overflow does not stop the list.
    numbering = project.NumberDevicePoints();
    utWString_C line;
    for (const auto& placeMark : project.m_placeMarks) {
      Format(line, u"%s : %s%s", GetPlaceMarkDeviceLabel(placeMark.get(), false).GetStr(),
             placeMark->GetName().GetStr(), u"\r\n");
      // After a failed write the later ones are skipped.
      ok = ok && out.WriteString(line.GetStr());
    }
    if (!project.m_placeMarks.empty()) ok = ok && out.WriteString(u"\r\n");
    for (const auto& route : project.m_routes) {
      // A route on numbers 3 to 12 starts its line with "(3 ~ 12) : ".
      Format(line, u"(%d ~ %d) : %s%s", route->m_nFirstDeviceNo, route->m_nLastDeviceNo,
             route->GetName().GetStr(), u"\r\n");
      ok = ok && out.WriteString(line.GetStr());
      const utWString_C description = route->GetDescription();
      if (!description.IsEmpty()) {
        Format(line, u"%s%s%s", description.GetStr(), u"\r\n", u"\r\n");
        ok = ok && out.WriteString(line.GetStr());
      }
    }
    // Close stands first so that it runs after a failed write too, and its own failure counts.
    ok = out.Close() && ok;
    return ok ? std::error_code() : lastError();
  });
  if (written) *written = result;
  // A file error outranks an overflow.
  if (!result) return kMappingListFileError;
  return numbering == CPlanProject::kNumberingOk ? kMappingListOk : kMappingListOverflow;
}
