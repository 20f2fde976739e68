/*
 * Carries out the commands on a trip: making, opening, saving and exporting it, and leaving the
 * program. The static Cmd_ functions unpack a JSON parameter and hand over to the singleton's
 * methods, which do the work through the trip document, the project exporter, the photo manager or
 * callbacks set from outside. Apart from NewProject, an operation that returns an outcome first
 * resets its static record, writes its journal line before the work starts, and stores the outcome
 * at the end. The track, KMZ and page exports share m_writeFailure, which each clears at its
 * start, so it describes only the latest of them.
 */
#include "wayfarn/commands/prjCmdObj.h"

#include <QMetaObject>
#include <QWidget>
#include <functional>
#include <iterator>

#include "wayfarn/commands/AppMainFrame.h"
#include "CPDlgThread.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/JournalParams.h"
#include "MapPageWriter.h"
#include "wayfarn/commands/PhotoRunner.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/TravelDocument_V.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/WriteFailure.h"
#include "XMessageBox.h"
#include "cmdOutcome.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"

namespace {

// Pairs each command name with the static function that runs it. The names match those the methods
// below write to the journal, so a name changed here has to change there too, or a journalled call
// no longer finds its function.
constexpr cmdEntry_S kCommands[] = {
    {u"newProject", &prjCmdObj_C::Cmd_newProject},
    {u"openProject", &prjCmdObj_C::Cmd_openProject},
    {u"saveProject", &prjCmdObj_C::Cmd_saveProject},
    {u"saveProjectAs", &prjCmdObj_C::Cmd_saveProjectAs},
    {u"exportProject", &prjCmdObj_C::Cmd_exportProject},
    {u"exportTrack", &prjCmdObj_C::Cmd_exportTrack},
    {u"viewInGoogleEarth", &prjCmdObj_C::Cmd_viewInGoogleEarth},
    {u"exportKMZ", &prjCmdObj_C::Cmd_exportKMZ},
    {u"exportHtml", &prjCmdObj_C::Cmd_exportHtml},
    {u"exitProg", &prjCmdObj_C::Cmd_exitProg},
};
// Registration passes kCommandCount along with the table, so an entry added without raising the
// count stops the build.
static_assert(std::size(kCommands) == prjCmdObj_C::kCommandCount);

// May be null; the methods below test for that and report failure.
TravelDocument_V* Document() { return GetTravelDocument(); }

vrkProject_C* OpenTrip() { return TripMgr::Instance().GetActiveProject(); }

// The journal line of a call with parameters.
void Journal(const char16_t* name, const utJsonValue_C& param) { cmdMgr_C::Instance().LogCall(name, &param); }

utJsonValue_C Params() {
  utJsonValue_C param;
  param.SetObject();
  return param;
}

// Status by ok, stored in the command manager.
cmdResult_S* Stored(cmdResult_S& outcome, bool ok) {
  // Only ok decides the status, so a cancelled export and a failed one end up with the same
  // status.
  cmdOutcome::Done(outcome, ok);
  return cmdOutcome::Store(outcome);
}

// The export's choice, as a replay reads it back.
void SetTracksAndPhotos(utJsonValue_C& param, const utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                        int32_t photoSize) {
  // Cmd_exportKMZ and Cmd_exportHtml read these same three keys back, so a renamed key has to
  // change in both places.
  journal::SetLineIds(param, u"exportTrackIdList", lines);
  journal::SetPhotoPaths(param, u"exportPhotoList", photos);
  journal::SetInt(param, u"photoSize", photoSize);
}

std::u16string Std(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

}  // namespace

bool prjCmdObj_C::s_registered = false;

prjCmdObj_C& prjCmdObj_C::Instance() {
  static prjCmdObj_C instance;
  return instance;
}

void prjCmdObj_C::RegisterCommands() {
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

// The returned record is static and is overwritten by the next call of NewProject, so read it
// before calling again. This holds for the records of the other operations too.
cmdResult_S* prjCmdObj_C::NewProject(const utWString_C& name) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  TravelDocument_V* document = Document();
  return cmdOutcome::Done(outcome, document != nullptr && document->CreateProject(name, utWString_C(), true));
}

// An empty name means failure, which includes having no document at all.
utWString_C prjCmdObj_C::ImportArchive(const utWString_C& archivePath, bool flag) {
  TravelDocument_V* document = Document();
  return document != nullptr ? document->ImportArchive(archivePath, flag) : utWString_C();
}

bool prjCmdObj_C::DeleteProject(const utWString_C& name) {
  TravelDocument_V* document = Document();
  return document != nullptr && document->DeleteProject(name, true);
}

cmdResult_S* prjCmdObj_C::OpenProject(const utWString_C& archivePath) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param = Params();
  journal::SetText(param, u"projectFileName", archivePath);
  Journal(u"openProject", param);
  const utWString_C name = ImportArchive(archivePath, false);
  // ImportArchive also gives an empty name when there is no document, so past this check
  // Document() is used without a null test.
  if (name.IsEmpty()) return Stored(outcome, false);
  // The import made a trip of a name of its own; one that does not open holds nothing usable (an
  // archive without a trip's database) and goes again, so that no empty trip stays in the list.
  const bool opened = Document()->OpenProject(name);
  if (!opened) Document()->DeleteProject(name, true);
  return Stored(outcome, opened);
}

cmdResult_S* prjCmdObj_C::SaveProject() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"saveProject");
  TravelDocument_V* document = Document();
  return Stored(outcome, document != nullptr && document->SaveProject());
}

cmdResult_S* prjCmdObj_C::SaveProjectAs(const utWString_C& newName) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param = Params();
  journal::SetText(param, u"projectName", newName);
  Journal(u"saveProjectAs", param);
  TravelDocument_V* document = Document();
  return Stored(outcome, document != nullptr && document->SaveProjectAs(newName));
}

cmdResult_S* prjCmdObj_C::ExportProject(const utWString_C& projectName, const utWString_C& archivePath) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param = Params();
  journal::SetText(param, u"projectName", projectName);
  journal::SetText(param, u"exportFileName", archivePath);
  Journal(u"exportProject", param);
  TravelDocument_V* document = Document();
  return Stored(outcome, document != nullptr && document->ExportArchive(projectName, archivePath));
}

// Writes the tracks in the format named by ext, behind a progress window. The list is not const
// because the CSV export sorts it; the journal line is written earlier and so keeps the caller's
// order.
cmdResult_S* prjCmdObj_C::ExportTrack(const utWString_C& ext, const utWString_C& path,
                                      utList_C<vrkLine_C*>& lines, bool pointFolder) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param = Params();
  m_writeFailure = utWString_C();
  journal::SetText(param, u"ext", ext);
  journal::SetText(param, u"exportFileName", path);
  journal::SetLineIds(param, u"exportTrackIdList", lines);
  Journal(u"exportTrack", param);
  vrkProject_C* trip = OpenTrip();
  // Stays false when no trip is open or ext matches none of the four kinds, so both cases end in
  // the failure message below.
  bool ok = false;
  FileReplaceResult saved;
  // The trip is read here, behind the progress window, which the export keeps painting.
  const auto write = [&](const std::function<void()>& betweenBlocks) {
    // Dereferences trip, so the lambda may run only after the null test that guards its one call.
    vrkProjectExporter_C exporter(*trip);
    exporter.SetBetweenBlocks(betweenBlocks);
    const char16_t* file = path.GetStr();
    const std::u16string kind = Std(ext);
    if (kind == u"gpx") {
      // The exporter takes a placemark list as well; an empty one keeps the GPX file to the
      // tracks.
      const utList_C<vrkPOI_C*> noPlaceMarks;
      ok = exporter.ExportGPX(file, lines, noPlaceMarks, nullptr, nullptr, false, false, 0,
                              &TrackPieces::PieceStartFlags, &saved);
    } else if (kind == u"nmea") {
      ok = exporter.ExportNMEA(file, lines);
    } else if (kind == u"kml") {
      ok = exporter.ExportKMLWithPoints(file, lines, pointFolder, false, false, nullptr, nullptr,
                                        &TrackPieces::PieceStartFlags);
    } else if (kind == u"csv") {
      // The exporter takes the bias with the opposite sign to the display setting: a display bias
      // of 480 is passed as -480.
      ok = exporter.ExportCSV(file, lines, -CPhotoManager::GetInstance().GetDisplayTimeBias());
    }
  };
  // The lambda writes ok and saved by reference and both are read right below, so this call must
  // not return before the work has ended.
  if (trip != nullptr) CPDlgThread::RunHereToItsEnd(LoadLangString(IDS_EXPORTING_TRACKS).GetStr(), write);
  if (!ok) {
    // Only the GPX export fills saved. For the other kinds its error stays unset and the text is
    // made from the path alone.
    m_writeFailure = saved.error ? WriteFailureText(saved) : WriteFailureText(path);
    utWString_C text = LoadLangString(IDS_TRACK_EXPORT_FAILED);
    text.Append(u'\n');
    text.Append(m_writeFailure);
    XMessageBox(GetAppMainFrame(), text.GetStr(), kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
  }
  return Stored(outcome, ok);
}

cmdResult_S* prjCmdObj_C::ViewInGoogleEarth() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"viewInGoogleEarth");
  const int32_t size = CRegistrySetting::g_GetMaxKMZPhotoSize();
  return Stored(outcome, CPhotoManager::GetInstance().ViewInGoogleEarth(static_cast<uint32_t>(size)));
}

// Writes the tracks and photos into one KMZ file. After a cancel no message appears and
// LastWriteFailure stays empty, which is how a caller can tell it from a failed write, as the
// status is the same.
cmdResult_S* prjCmdObj_C::ExportKMZ(const utWString_C& path, utList_C<vrkLine_C*>& lines,
                                    const std::vector<CPhoto*>& photos, int32_t photoSize) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param = Params();
  m_writeFailure = utWString_C();
  journal::SetText(param, u"kmzFile", path);
  SetTracksAndPhotos(param, lines, photos, photoSize);
  Journal(u"exportKMZ", param);
  // The export uses the runner for progress text and for its worker steps, so the runner has to be
  // started before the export and outlive it.
  CPDlgThread runner;
  StartPhotoRunner(runner, IDS_KMZ_GENERATING);
  // The KML of the trip is written here; the photos' copies and the archive on the worker.
  FileReplaceResult saved;
  const bool ok =
      CPhotoManager::GetInstance().ExportKMZ(Std(path), lines, photos, static_cast<uint32_t>(photoSize),
                                             runner.TextProgress(), false, OnPhotoRunner(runner), &saved);
  if (!ok && !runner.IsCancelled()) {
    m_writeFailure = saved.error ? WriteFailureText(saved) : WriteFailureText(path);
    XMessageBox(GetAppMainFrame(), m_writeFailure.GetStr(), kWayfarnAppName, XMB::kOk | XMB::kIconStop,
                nullptr);
  }
  return Stored(outcome, ok);
}

// Unlike the track and KMZ exports this shows no message itself; the caller finds the reason in
// LastWriteFailure.
cmdResult_S* prjCmdObj_C::ExportHtml(const utWString_C& ext, const utWString_C& path, const utWString_C& pageAddress,
                                     const utWString_C& filePrefix, const utList_C<vrkLine_C*>& lines,
                                     const std::vector<CPhoto*>& photos, int32_t photoSize) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  utJsonValue_C param = Params();
  journal::SetText(param, u"ext", ext);
  journal::SetText(param, u"exportFileName", path);
  journal::SetText(param, u"htmlURL", pageAddress);
  journal::SetText(param, u"filePrefix", filePrefix);
  SetTracksAndPhotos(param, lines, photos, photoSize);
  Journal(u"exportHtml", param);
  m_writeFailure = utWString_C();
  bool ok = false;
  const std::u16string kind = Std(ext);
  // Another extension, or no page writer set, leaves ok false and the failure text empty.
  if ((kind == u"htm" || kind == u"mht") && m_pageWriter) {
    // The request points to the caller's lists, so the writer may use it only during this call.
    const TripPageRequest_S request{kind == u"mht", path, pageAddress, filePrefix, &lines, &photos, photoSize};
    MapPageFailure_S failure;
    ok = m_pageWriter(request, failure);
    if (!ok && !failure.IsEmpty()) m_writeFailure = WriteFailureText(failure);
  }
  return Stored(outcome, ok);
}

cmdResult_S* prjCmdObj_C::ExitProg() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"exitProg");
  // The flag is set before the steps run, so a call made from within them does not start them
  // again. Later calls repeat the stored code: if the steps gave 3, each later call reports 3 as
  // well.
  if (!m_exited) {
    m_exited = true;
    if (m_exitSteps) m_exitCode = m_exitSteps();
  }
  // Status 1 says that the exit was carried out, whatever the exit code; the code itself is in
  // "return".
  outcome.status = 1;
  outcome.result.SetObject();
  journal::SetInt(outcome.result, u"return", m_exitCode);
  return cmdOutcome::Store(outcome);
}

cmdResult_S* prjCmdObj_C::Cmd_newProject(utJsonValue_C* param) {
  return Instance().NewProject(journal::Text(param, u"projectName"));
}

cmdResult_S* prjCmdObj_C::Cmd_openProject(utJsonValue_C* param) {
  return Instance().OpenProject(journal::Text(param, u"projectFileName"));
}

cmdResult_S* prjCmdObj_C::Cmd_saveProject(utJsonValue_C*) { return Instance().SaveProject(); }

cmdResult_S* prjCmdObj_C::Cmd_saveProjectAs(utJsonValue_C* param) {
  return Instance().SaveProjectAs(journal::Text(param, u"projectName"));
}

cmdResult_S* prjCmdObj_C::Cmd_exportProject(utJsonValue_C* param) {
  return Instance().ExportProject(journal::Text(param, u"projectName"), journal::Text(param, u"exportFileName"));
}

// Track ids are looked up in the open trip, so the trip they belong to must be open first. The
// journal line holds no pointFolder, so a call from here runs with it off.
cmdResult_S* prjCmdObj_C::Cmd_exportTrack(utJsonValue_C* param) {
  utList_C<vrkLine_C*> lines;
  journal::Lines(param, u"exportTrackIdList", OpenTrip(), lines);
  return Instance().ExportTrack(journal::Text(param, u"ext"), journal::Text(param, u"exportFileName"), lines, false);
}

cmdResult_S* prjCmdObj_C::Cmd_viewInGoogleEarth(utJsonValue_C*) { return Instance().ViewInGoogleEarth(); }

cmdResult_S* prjCmdObj_C::Cmd_exportKMZ(utJsonValue_C* param) {
  utList_C<vrkLine_C*> lines;
  journal::Lines(param, u"exportTrackIdList", OpenTrip(), lines);
  // Photos are journalled by path and looked up again in the photo manager, so they must have been
  // added to it before this command runs.
  const std::vector<CPhoto*> photos = journal::Photos(param, u"exportPhotoList", CPhotoManager::GetInstance());
  return Instance().ExportKMZ(journal::Text(param, u"kmzFile"), lines, photos, journal::Int(param, u"photoSize"));
}

cmdResult_S* prjCmdObj_C::Cmd_exportHtml(utJsonValue_C* param) {
  utList_C<vrkLine_C*> lines;
  journal::Lines(param, u"exportTrackIdList", OpenTrip(), lines);
  const std::vector<CPhoto*> photos = journal::Photos(param, u"exportPhotoList", CPhotoManager::GetInstance());
  return Instance().ExportHtml(journal::Text(param, u"ext"), journal::Text(param, u"exportFileName"),
                               journal::Text(param, u"htmlURL"), journal::Text(param, u"filePrefix"), lines, photos,
                               journal::Int(param, u"photoSize"));
}

// Without a main window the exit steps run at once and the result holds their code. With one, only
// the closing of the window is queued and the function returns before it happens.
cmdResult_S* prjCmdObj_C::Cmd_exitProg(utJsonValue_C*) {
  static cmdResult_S outcome;
  QWidget* frame = GetAppMainFrame();
  if (frame == nullptr) {
    // The outcome is copied so that both branches return this function's own record.
    const cmdResult_S* done = Instance().ExitProg();
    outcome.status = done->status;
    outcome.result.Clear();
    outcome.result.CopyFrom(done->result);
    return &outcome;
  }
  // The replay runs inside the frame's event handling: the window closes once that returns.
  QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
  cmdOutcome::Reset(outcome);
  outcome.status = 1;
  outcome.result.SetObject();
  // The exit steps have not been run by this call, so 0 stands in "return" instead of their code.
  journal::SetInt(outcome.result, u"return", 0);
  return &outcome;
}
