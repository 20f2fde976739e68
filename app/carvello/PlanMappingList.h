#pragma once

#include <cstdint>
#include <filesystem>

class CPlanProject;
struct FileReplaceResult;

// Results of WriteMappingList.
enum MappingListResult_E : int32_t {
  kMappingListOk = 0,
  kMappingListFileError = 1,  // the file could not be created or written whole
  kMappingListOverflow = 2,   // written, but the plan does not fit the logger (see NumberDevicePoints)
};

// Writes the mapping list of the project's logger numbering to the file ("mapping.txt" in a
// temporary folder for the tree's command): UTF-16 with a byte-order mark and "\r\n" line ends,
// the title "Mapping List", one line per placemark ("A : name", "1 : name"; an empty label for
// a placemark without room) and one per route ("(4 ~ 13) : name", then its description). On a file
// error `written`, when given, names the file and the reason.
int32_t WriteMappingList(CPlanProject& project, const std::filesystem::path& file,
                         FileReplaceResult* written = nullptr);
