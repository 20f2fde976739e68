/*
 * Runs the exports of the open project and the program exit. A replayed command arrives as JSON:
 * its handler turns the track IDs and photo names back into objects of the open project and the
 * photo manager, then calls the matching public method. That method resets its static result
 * record, journals its arguments under the names the handler reads, does the work and stores the
 * outcome. Track files come from the project exporter, pages from the map page writer and KMZ
 * packages from the photo manager. The returned record is reused by the next call of the same
 * method.
 */
#include "velorit/ui/commands/prjCmdObj.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <functional>
#include <iterator>
#include <optional>
#include <string_view>

#include "CPDlgThread.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "PhotoRunOnProgress.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/commands/CommandOwner.h"
#include "velorit/ExportFailure.h"
#include "IconMgr.h"
#include "MhtWriter.h"
#include "velorit/ui/mappage/SportMapPageWriter.h"
#include "velorit/VeloritStrings.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "cmdArgs.h"
#include "cmdOutcome.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"

namespace {

// The photo size for the viewer's package, where the caller gives none; ExportKMZ takes its size
// as an argument.
constexpr int32_t kViewPhotoSize = 240;

// Compares exactly, so "GPX" is not "gpx". A null text matches nothing, not even an empty expected
// string.
bool Is(const utWString_C& text, std::u16string_view expected) {
  return text.GetStr() && std::u16string_view(text.GetStr()) == expected;
}

// Journals the tracks by object ID, the form from which FindTracks looks them up again in the open
// project.
utJsonValue_C TrackIds(utList_C<vrkLine_C*>& tracks) {
  utJsonValue_C ids(utJsonValue_C::TypeArray);
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) ids.ArrayAppend(std::make_unique<utJsonValue_C>(
                                                                 static_cast<long>(tracks.GetNext(pos)->GetID())));
  return ids;
}

// Journals each photo by its source path, which FindPhotos later gives to the photo manager to
// find the photo again. The list must not hold null pointers.
utJsonValue_C PhotoNames(const std::vector<CPhoto*>& photos) {
  utJsonValue_C names(utJsonValue_C::TypeArray);
  for (const CPhoto* photo : photos)
    names.ArrayAppend(std::make_unique<utJsonValue_C>(utWString_C(photo->GetSourcePath().c_str())));
  return names;
}

// The lines of "exportTrackIdList" found in the open project.
void FindTracks(const utJsonValue_C* param, utList_C<vrkLine_C*>& tracks) {
  const vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  if (!project) return;
  // An ID the project does not have is skipped, so the export goes on with the tracks that were
  // found. The cast to a line holds because FindObject is asked for objects of kind kVrkLine only.
  for (const utJsonValue_C& id : ArgArray(param, u"exportTrackIdList"))
    if (vrkObj_C* line = project->FindObject(kVrkLine, static_cast<int32_t>(id.GetInt64(0))))
      tracks.AddTail(static_cast<vrkLine_C*>(line));
}

// The photos of "exportPhotoList" the photo manager knows.
std::vector<CPhoto*> FindPhotos(const utJsonValue_C* param) {
  std::vector<CPhoto*> photos;
  for (const utJsonValue_C& name : ArgArray(param, u"exportPhotoList")) {
    const utWString_C* text = name.GetString();
    // Entries that are not strings, or hold none, are passed over in the same way as photos the
    // manager does not know.
    if (!text || !text->GetStr()) continue;
    if (CPhoto* photo = CPhotoManager::GetInstance().FindPhoto(text->GetStr())) photos.push_back(photo);
  }
  return photos;
}

// The page writers take a vector instead of the list. Only the pointers are copied, in list order;
// the lines stay where they are.
std::vector<vrkLine_C*> LinesOf(utList_C<vrkLine_C*>& tracks) {
  std::vector<vrkLine_C*> lines;
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) lines.push_back(tracks.GetNext(pos));
  return lines;
}

QString Q(const utWString_C& text) { return QString::fromStdU16String(text.GetStr()); }

// The full page with its resource folder beside it.
bool WriteFolderPage(const QString& folder, const QString& file, const QString& prefix,
                     const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                     QString& error) {
  MapPageFailure_S failure;
  const bool ok = SportMapPageWriter().WriteExportPage(folder, file, prefix, lines, photos, 0, failure);
  // The line is built from the failure record whatever the result was; ExportHtml shows it only
  // when the result is false.
  error = ExportFailureLine(failure);
  return ok;
}

// The single-file page: a preview in a private folder packed into the file; the folder goes.
bool WriteSingleFilePage(const QString& file, const std::vector<vrkLine_C*>& lines,
                         const std::vector<CPhoto*>& photos, QString& error) {
  QString page;
  MapPageFailure_S failure;
  bool ok = false;
  const QString folder = SportMapPageWriter().WritePreview(page, lines, photos, 0, failure, &ok);
  error = ExportFailureLine(failure);
  // Packing is the second step that can fail. The writer's failure record says nothing about it,
  // so the error line is made from the target file instead.
  if (ok && !ConvertHtmlToMht(page, file)) {
    error = ExportFailureLine(file);
    ok = false;
  }
  // Must come after the conversion, which reads the page from this folder. It runs on failure too,
  // so no preview folder is left behind.
  MapPageWriter::RemovePreviewFolder(folder);
  return ok;
}

// Where the pieces of a merged activity begin; nothing for a line of no activity.
std::vector<bool> PieceStarts(const vrkLine_C* line) {
  // Given as a callback to the GPX and KML writers and to the photo manager, which work on plain
  // lines; this function is where they learn of an activity's pieces.
  CSportTrack* track = CSportTrack::FromLine(line);
  return track ? track->PieceStartFlags() : std::vector<bool>();
}

// The photo manager as KMZ packages and the KML viewer need it: the tracks come from the open
// project, each piece of a merged activity as a line string of its own, and the program's icon
// pool becomes the package's "icon" folder, which the KML's styles name.
CPhotoManager& KmzPhotoManager() {
  // The photo manager is one shared object, so it is set up again before each package: the open
  // project or the icon folder may have changed since the last one.
  CPhotoManager& photos = CPhotoManager::GetInstance();
  if (vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject()) photos.SetProject(project, nullptr);
  photos.SetPieceStarts(&PieceStarts);
  const utWString_C& icons = SystemPoolIconMgr::Instance().GetFolder();
  photos.SetSystemIconFolder(icons.IsEmpty() ? u"" : icons.GetStr());
  return photos;
}

// The failed export's message, with the line that names the file and the reason when there is one.
void ShowExportFailure(const QString& reason) {
  QString text = QString::fromStdU16String(LoadLangString(IDS_EXPORT_TRACKS_FAILED).GetStr());
  if (!reason.isEmpty()) text += u'\n' + reason;
  XMessageBox(CommandOwner(), text.toStdU16String().c_str(), u"Velorit", XMB::kOk | XMB::kIconStop);
}

cmdResult_S* Finish(cmdResult_S& outcome, bool ok) {
  return cmdOutcome::Store(*cmdOutcome::Done(outcome, ok));
}

constexpr cmdEntry_S kCommands[] = {
    {u"saveProject", &prjCmdObj_C::Cmd_saveProject},
    {u"saveProjectAs", &prjCmdObj_C::Cmd_saveProjectAs},
    {u"exportProject", &prjCmdObj_C::Cmd_exportProject},
    {u"exportTrack", &prjCmdObj_C::Cmd_exportTrack},
    {u"viewInGoogleEarth", &prjCmdObj_C::Cmd_viewInGoogleEarth},
    {u"exportKMZ", &prjCmdObj_C::Cmd_exportKMZ},
    {u"exportHtml", &prjCmdObj_C::Cmd_exportHtml},
    {u"exitProg", &prjCmdObj_C::Cmd_exitProg},
};
// The build stops here when a command is added to the table without raising the count in the
// header.
static_assert(std::size(kCommands) == prjCmdObj_C::kCommandCount);

}  // namespace

bool prjCmdObj_C::s_registered = false;

prjCmdObj_C& prjCmdObj_C::Instance() {
  static prjCmdObj_C instance;
  return instance;
}

void prjCmdObj_C::RegisterCommands() {
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

cmdResult_S* prjCmdObj_C::ExportTrack(const utWString_C& format, const utWString_C& fileName,
                                      utList_C<vrkLine_C*>& tracks, const std::vector<int32_t>& csvOffsets,
                                      uint8_t kmlOption) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  // Journalled before any work is done, so an export that fails is in the journal as well. The CSV
  // offsets and the KML option are not among the arguments; Cmd_exportTrack supplies fixed values
  // for them.
  cmdOutcome::Journal(u"exportTrack", JournalArgs()
                                          .Text(u"ext", format)
                                          .Text(u"exportFileName", fileName)
                                          .Value(u"exportTrackIdList", TrackIds(tracks))
                                          .Get());
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  // Points into fileName, or to an empty string when that holds none, so fileName must stay
  // unchanged until the export has ended.
  const char16_t* path = fileName.GetStr() ? fileName.GetStr() : u"";
  // Empty for a format without a writer.
  const auto write = [&](const std::function<void()>& betweenBlocks) -> std::optional<bool> {
    // The project is dereferenced here, so this lambda may run only after the check for an open
    // project below.
    vrkProjectExporter_C exporter(*project);
    exporter.SetBetweenBlocks(betweenBlocks);
    if (Is(format, u"gpx"))
      return exporter.ExportGPX(path, tracks, utList_C<vrkPOI_C*>(), nullptr, nullptr, false, false, 0,
                                &PieceStarts);
    if (Is(format, u"nmea")) return exporter.ExportNMEA(path, tracks);
    if (Is(format, u"kml"))
      return exporter.ExportKMLWithPoints(path, tracks, kmlOption != 0, false, false, nullptr, nullptr,
                                          &PieceStarts);
    if (Is(format, u"csv")) return exporter.ExportCSV(path, tracks, csvOffsets);
    // An unknown format returns no value rather than false, which lets the message below tell
    // "nothing was tried" from "the file could not be written".
    return std::nullopt;
  };
  // Has three states: empty when no project is open or the format has no writer, false when a
  // writer failed, true when the file was written.
  std::optional<bool> written;
  // The project is read here, behind the progress window, which the export keeps painting.
  if (project)
    CPDlgThread::RunHereToItsEnd(LoadLangString(IDS_EXPORTING_TRACKS).GetStr(),
                                 [&](const std::function<void()>& betweenBlocks) { written = write(betweenBlocks); });
  const bool ok = written.value_or(false);
  // The file is named only when a writer really tried it. With format "txt" the value is empty and
  // the message keeps its single line; a "gpx" export whose writer returned false adds the line
  // about the file.
  if (!ok) ShowExportFailure(written ? ExportFailureLine(Q(fileName)) : QString());
  return Finish(outcome, ok);
}

cmdResult_S* prjCmdObj_C::ExportHtml(const utWString_C& format, const utWString_C& fileName,
                                     const utWString_C& pageAddress, const utWString_C& filePrefix,
                                     utList_C<vrkLine_C*>& tracks, const std::vector<CPhoto*>& photos,
                                     int32_t photoSize, utWString_C&) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"exportHtml", JournalArgs()
                                         .Text(u"ext", format)
                                         .Text(u"exportFileName", fileName)
                                         .Text(u"htmlURL", pageAddress)
                                         .Text(u"filePrefix", filePrefix)
                                         .Value(u"exportTrackIdList", TrackIds(tracks))
                                         .Value(u"exportPhotoList", PhotoNames(photos))
                                         .Int(u"photoSize", photoSize)
                                         .Get());
  const std::vector<vrkLine_C*> lines = LinesOf(tracks);
  QString error;
  bool ok = false;
  // For "htm" the page address is used as the output folder and the prefix names the resource
  // folder. "mht" needs neither, as its page is one file. With another format no writer runs: ok
  // stays false, error stays empty and the message has no second line.
  if (Is(format, u"htm"))
    ok = WriteFolderPage(Q(pageAddress), Q(fileName), Q(filePrefix), lines, photos, error);
  else if (Is(format, u"mht"))
    ok = WriteSingleFilePage(Q(fileName), lines, photos, error);
  if (!ok) ShowExportFailure(error);
  return Finish(outcome, ok);
}

cmdResult_S* prjCmdObj_C::ExportKMZ(const utWString_C& fileName, utList_C<vrkLine_C*>& tracks,
                                    const std::vector<CPhoto*>& photos, int32_t photoSize) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"exportKMZ", JournalArgs()
                                        .Text(u"kmzFile", fileName)
                                        .Value(u"exportTrackIdList", TrackIds(tracks))
                                        .Value(u"exportPhotoList", PhotoNames(photos))
                                        .Int(u"photoSize", photoSize)
                                        .Get());
  // The manager must have its project, piece callback and icon folder before ExportKMZ is called
  // on it below.
  CPhotoManager& manager = KmzPhotoManager();
  CPDlgThread progress;
  const utWString_C title = LoadLangString(IDS_GENERATING_KMZ);
  progress.SetTitle(title.GetStr());
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  progress.SetText(1, title.GetStr());
  progress.SetPosRange(0, 100);
  // A null file name becomes an empty path, since a std::u16string must not be built from a null
  // pointer.
  const std::u16string path = fileName.GetStr() ? fileName.GetStr() : u"";
  // The KML of the project is written here; the photos' copies and the archive on the worker.
  const bool ok = manager.ExportKMZ(
      path, tracks, photos, static_cast<uint32_t>(photoSize), progress.TextProgress(), false,
      OnPhotoRunner(progress));
  // A failure goes into the outcome alone; this method shows no message box of its own, unlike the
  // track and page exports.
  return Finish(outcome, ok);
}

cmdResult_S* prjCmdObj_C::ViewInGoogleEarth() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  // There are no arguments to journal: the package is made from the open project as it is, so a
  // replay shows the project open at that time.
  cmdOutcome::Journal(u"viewInGoogleEarth");
  // The desktop opens the package from this thread.
  WaitCursor wait;
  // The wait cursor lives until the method returns, so it covers the set-up of the manager, the
  // packing and the opening.
  return Finish(outcome, KmzPhotoManager().ViewInGoogleEarth(kViewPhotoSize));
}

// Queues the quit instead of calling it: on the interface thread it takes effect once control is
// back in the event loop, so the result below is stored first. Without an application object there
// is nothing to quit and only the result is recorded.
int32_t prjCmdObj_C::ExitProg() {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"exitProg");
  // The application's own exit steps run when its event loop ends, once.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
  constexpr int32_t kExitCode = 0;
  // The record is filled by hand rather than through Finish because its "return" is a number, the
  // exit code 0, and not "true" or "false".
  outcome.status = 1;
  outcome.result.SetObject();
  outcome.result.ObjectSet(u"return", std::make_unique<utJsonValue_C>(kExitCode));
  // Hands the result to the command manager directly, since this method returns the code and not
  // the record.
  cmdMgr_C::Instance().SetResult(outcome.status, outcome.result);
  return kExitCode;
}

cmdResult_S* prjCmdObj_C::Cmd_saveProject(utJsonValue_C*) {
  static cmdResult_S outcome;
  return &outcome;
}

cmdResult_S* prjCmdObj_C::Cmd_saveProjectAs(utJsonValue_C*) {
  static cmdResult_S outcome;
  return &outcome;
}

cmdResult_S* prjCmdObj_C::Cmd_exportProject(utJsonValue_C*) {
  static cmdResult_S outcome;
  return &outcome;
}

cmdResult_S* prjCmdObj_C::Cmd_exportTrack(utJsonValue_C* param) {
  utList_C<vrkLine_C*> tracks;
  FindTracks(param, tracks);
  // The journal holds neither CSV offsets nor a KML option, so a replay uses fixed ones: the
  // single offset 0, which stands for every track, and option 1, which switches the way points on.
  return Instance().ExportTrack(ArgText(param, u"ext"), ArgText(param, u"exportFileName"), tracks, {0}, 1);
}

cmdResult_S* prjCmdObj_C::Cmd_viewInGoogleEarth(utJsonValue_C*) { return Instance().ViewInGoogleEarth(); }

cmdResult_S* prjCmdObj_C::Cmd_exportKMZ(utJsonValue_C* param) {
  utList_C<vrkLine_C*> tracks;
  // Tracks and photos that can no longer be found are left out, so a replay may pack fewer than
  // the journal lists. A missing photo size is passed as 0.
  FindTracks(param, tracks);
  return Instance().ExportKMZ(ArgText(param, u"kmzFile"), tracks, FindPhotos(param),
                              static_cast<int32_t>(ArgInt(param, u"photoSize", 0)));
}

cmdResult_S* prjCmdObj_C::Cmd_exportHtml(utJsonValue_C* param) {
  utList_C<vrkLine_C*> tracks;
  FindTracks(param, tracks);
  // Serves only as the last argument of ExportHtml, which does not write to it.
  utWString_C text;
  return Instance().ExportHtml(ArgText(param, u"ext"), ArgText(param, u"exportFileName"), ArgText(param, u"htmlURL"),
                               ArgText(param, u"filePrefix"), tracks, FindPhotos(param),
                               static_cast<int32_t>(ArgInt(param, u"photoSize", 0)), text);
}

cmdResult_S* prjCmdObj_C::Cmd_exitProg(utJsonValue_C*) {
  static cmdResult_S outcome;
  // ExitProg has already given its own record to the command manager. This second record repeats
  // status and code, because a handler must return a record and ExitProg returns just the number.
  const int32_t code = Instance().ExitProg();
  outcome.status = 1;
  outcome.result.SetObject();
  outcome.result.ObjectSet(u"return", std::make_unique<utJsonValue_C>(code));
  return &outcome;
}
