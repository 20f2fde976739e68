#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "CTempFolder.h"

class CPlanProject;
struct FileReplaceResult;

// Writing plans out: a plan project as a GPX or KML file through the object store's writers, and
// as a plan package (a zip holding one GPX file) for the sharing portal. Each export shows the
// progress window while it runs and needs the open workspace project. The current folder is never
// changed: the package is zipped from absolute paths, and a changed current folder would move the
// relative paths of the rest of the program.

enum PlanExportFormat_E : int32_t { kPlanExportGpx = 0, kPlanExportKml = 1 };

// kCancelled: Cancel or a quit ended the elevation look-ups, and nothing was written. kEmpty: the
// project holds nothing a file would hold (no route line, no placemark); nothing was written.
enum class PlanExportResult { kWritten, kFailed, kCancelled, kEmpty };

// Every point of the routes' active lines (elevations filled in first, in the route's colour) and
// every placemark, also one on a route (without its tie to the route, which neither format can
// hold): in GPX as waypoints with their description and type, in KML as named point placemarks
// with their description (the route vertices are no placemarks there); kEmpty, and no file, for a
// project that holds neither (the package of ExportPlanProjectPackage is then an empty GPX
// document, which the portal may share). kFailed when the format is unknown, no workspace project
// is open or the writer fails. The elevations are looked up on the progress window's worker (their
// tiles may have to be downloaded) from a copy of the lines' positions, the window's title naming
// each route; the project is changed and read on the calling thread only, before the run and, for
// the write, behind the window titled "Save to file"; a Cancel pressed before the write writes
// nothing (kCancelled). A route whose points changed while their elevations were looked up fails
// the export (nothing is written; failure names the file with resource_unavailable_try_again).
// failure, when given, receives the file and the system's error when the writer could not write
// the file.
PlanExportResult ExportPlanProjectToFile(CPlanProject& project, const std::filesystem::path& path,
                                         int32_t format, FileReplaceResult* failure = nullptr);
// Every project in list order: the first to the path, the later ones beside it as
// "<stem>_<n><extension>" with n counting from 2, so that none overwrites another. kWritten when
// all were written; a failure (or an empty project) does not stop the others, a cancel does (and is
// the result); kFailed when one failed, else kEmpty when one was empty. failure
// as above, for the first file the writer could not write.
PlanExportResult ExportPlanProjects(const std::vector<CPlanProject*>& projects,
                                    const std::filesystem::path& path, int32_t format,
                                    FileReplaceResult* failure = nullptr);

// A written plan package: "project<N>.gpz" in a temporary folder of its own, which goes with the
// object. file is empty, and nothing is left behind, when a step failed.
struct PlanPackage {
  CTempFolder folder;
  std::filesystem::path file;
};
// Numbers the packages of the run, from 1; a package that could not be written takes no number.
extern int32_t g_nPackageNumber;
PlanPackage ExportPlanProjectPackage(CPlanProject& project);
