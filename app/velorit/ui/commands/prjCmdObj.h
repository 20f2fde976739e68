#pragma once

#include <cstdint>
#include <vector>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utList.h"
#include "utWString.h"

class CPhoto;
struct vrkLine_C;

// The exports of the workspace's open project (tracks to GPX, NMEA, KML or CSV, tracks and photos
// to a page or a KMZ package, a KMZ opened in the desktop's viewer) and the program exit for
// replayed command logs. The lists stay the caller's.
class prjCmdObj_C : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 8;

  static prjCmdObj_C& Instance();
  void RegisterCommands() override;

  // Format "gpx", "nmea", "kml" (the KML option: a folder of way points) or "csv" (local times
  // moved by each track's own offset in minutes, in list order; a single offset stands for
  // every track), exactly so spelled. A failure, another format included, shows "Failed to
  // export track(s)!" and answers status 2 "false".
  cmdResult_S* ExportTrack(const utWString_C& format, const utWString_C& fileName, utList_C<vrkLine_C*>& tracks,
                           const std::vector<int32_t>& csvOffsets, uint8_t kmlOption);
  // The map page ("htm": the page and its folder "<prefix>.files" in the output folder) or the
  // single-file page ("mht") of the tracks and photos. A failure, another format included, shows
  // "Failed to export track(s)!" with the path that failed and answers status 2 "false".
  cmdResult_S* ExportHtml(const utWString_C& format, const utWString_C& fileName, const utWString_C& pageAddress,
                          const utWString_C& filePrefix, utList_C<vrkLine_C*>& tracks,
                          const std::vector<CPhoto*>& photos, int32_t photoSize, utWString_C& outText);
  // The KMZ package of the tracks and photos behind a progress window (Cancel stops it).
  cmdResult_S* ExportKMZ(const utWString_C& fileName, utList_C<vrkLine_C*>& tracks,
                         const std::vector<CPhoto*>& photos, int32_t photoSize);
  // The open project's tracks and photos in a temporary KMZ opened by the desktop.
  cmdResult_S* ViewInGoogleEarth();
  // Asks the application to quit, so that its exit steps run once; the exit code, 0.
  int32_t ExitProg();

  static cmdResult_S* Cmd_saveProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_saveProjectAs(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportTrack(utJsonValue_C* param);
  static cmdResult_S* Cmd_viewInGoogleEarth(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportKMZ(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportHtml(utJsonValue_C* param);
  static cmdResult_S* Cmd_exitProg(utJsonValue_C* param);

 private:
  prjCmdObj_C() = default;

  static bool s_registered;
};
