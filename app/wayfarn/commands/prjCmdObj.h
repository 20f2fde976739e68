#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utList.h"
#include "utWString.h"

class CPhoto;
struct MapPageFailure_S;
struct vrkLine_C;

// What the trip page writer gets for "exportHtml": with mht set, one MHT file at path.
struct TripPageRequest_S {
  bool mht = false;
  utWString_C path;
  utWString_C pageAddress;
  utWString_C filePrefix;
  const utList_C<vrkLine_C*>* lines = nullptr;
  const std::vector<CPhoto*>* photos = nullptr;
  int32_t photoSize = 0;
};

// Wayfarn's project commands: creating, opening, saving and exporting trips, showing the trip in
// the earth viewer and ending the program. The work goes to the trip document (TravelDocument_V),
// the open project's exporters and the photo manager. Each operation owns its outcome record;
// status 1 "true" on success, 2 "false" on failure. User-interface thread only.
class prjCmdObj_C : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 10;
  using ExitSteps_F = std::function<int32_t()>;
  // True when the page was written; else the failure names what was not written (none after a Cancel).
  using PageWriter_F = std::function<bool(const TripPageRequest_S& request, MapPageFailure_S& failure)>;

  static prjCmdObj_C& Instance();

  void RegisterCommands() override;

  // The program's exit steps, run once per process by ExitProg; they give the exit code.
  void SetExitSteps(ExitSteps_F steps) { m_exitSteps = std::move(steps); }
  // The trip page writer of "exportHtml"; without one the export fails.
  void SetPageWriter(PageWriter_F writer) { m_pageWriter = std::move(writer); }

  // No journal line, no stored outcome.
  cmdResult_S* NewProject(const utWString_C& name);
  cmdResult_S* OpenProject(const utWString_C& archivePath);
  cmdResult_S* SaveProject();
  cmdResult_S* SaveProjectAs(const utWString_C& newName);
  cmdResult_S* ExportProject(const utWString_C& projectName, const utWString_C& archivePath);
  // By the extension "gpx", "nmea", "kml" (with pointFolder, the tracks' points as placemarks) or
  // "csv" (which sorts the list by start time); another extension or a failed export shows
  // "Failed to export track(s)!".
  cmdResult_S* ExportTrack(const utWString_C& ext, const utWString_C& path, utList_C<vrkLine_C*>& lines,
                           bool pointFolder);
  cmdResult_S* ViewInGoogleEarth();
  // Behind a progress dialog with Cancel.
  cmdResult_S* ExportKMZ(const utWString_C& path, utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                         int32_t photoSize);
  // What the last failed track, KMZ or page export told: the file and why it was not written.
  const utWString_C& LastWriteFailure() const { return m_writeFailure; }
  // "htm" or "mht" through the page writer.
  cmdResult_S* ExportHtml(const utWString_C& ext, const utWString_C& path, const utWString_C& pageAddress,
                          const utWString_C& filePrefix, const utList_C<vrkLine_C*>& lines,
                          const std::vector<CPhoto*>& photos, int32_t photoSize);
  // Journals first, runs the exit steps (only the first time), "return" holds the exit code.
  cmdResult_S* ExitProg();
  // No journal line: the project manager's import and delete.
  utWString_C ImportArchive(const utWString_C& archivePath, bool flag);
  bool DeleteProject(const utWString_C& name);

  static cmdResult_S* Cmd_newProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_openProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_saveProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_saveProjectAs(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportProject(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportTrack(utJsonValue_C* param);
  static cmdResult_S* Cmd_viewInGoogleEarth(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportKMZ(utJsonValue_C* param);
  static cmdResult_S* Cmd_exportHtml(utJsonValue_C* param);
  // From a journal with the main window up: closes it the normal way, whose exit runs ExitProg.
  static cmdResult_S* Cmd_exitProg(utJsonValue_C* param);

 private:
  prjCmdObj_C() = default;

  ExitSteps_F m_exitSteps;
  PageWriter_F m_pageWriter;
  utWString_C m_writeFailure;
  bool m_exited = false;
  int32_t m_exitCode = 0;
  static bool s_registered;
};
