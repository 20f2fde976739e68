#include "velorit/CSportTrack.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "velorit/CSportDB.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/CSportLapValue.h"
#include "velorit/CSportStyle.h"
#include "velorit/CSportUser.h"
#include "DatabaseCopy.h"
#include "DtedTileCache.h"
#include "FileReplace.h"
#include "FolderUtils.h"
#include "NewFolder.h"
#include "ProjectEntry.h"
#include "ProjectLayout.h"
#include "SameFileBytes.h"
#include "velorit/SportReadFailure.h"
#include "velorit/SportSaveFailure.h"
#include "velorit/TrackEditSnapshots.h"
#include "UndoStacks.h"
#include "WorkspaceMgr.h"
#include "utFileTime.h"
#include "utFiles.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

// An open track file of the run.
struct DBFileStru {
  std::u16string name;
  std::unique_ptr<vrkProjectFile_C> wrapper;
  vrkProject_C* project = nullptr;
};

// Run-wide registries; names stay taken after their track is gone. Never destroyed: tracks owned
// by the sport database leave them during program exit.
std::map<std::u16string, CSportTrack*>& Names() {
  static auto* names = new std::map<std::u16string, CSportTrack*>();
  return *names;
}
// The number to try first for a name taken already: every lower one is taken. Forgotten whenever
// a name is freed.
std::unordered_map<std::u16string, int32_t>& NextNumbers() {
  static auto* numbers = new std::unordered_map<std::u16string, int32_t>();
  return *numbers;
}
std::unordered_map<const vrkLine_C*, CSportTrack*>& Lines() {
  static auto* lines = new std::unordered_map<const vrkLine_C*, CSportTrack*>();
  return *lines;
}
std::vector<CSportTrack*>& Tracks() {
  static auto* tracks = new std::vector<CSportTrack*>();
  return *tracks;
}
std::vector<DBFileStru>& OpenFiles() {
  static std::vector<DBFileStru> files;
  return files;
}
// The open track files whose database SQLite rolled back on its own: no commit of them goes
// through until they are opened again.
std::set<std::u16string>& LostFiles() {
  static std::set<std::u16string> lost;
  return lost;
}

// The track file the last save could not commit, if any.
std::u16string& Uncommitted() {
  static std::u16string name;
  return name;
}

std::u16string Str(const utWString_C& s) { return s.GetStr() ? s.GetStr() : u""; }

std::function<uintmax_t(const fs::path&)>& FreeSpaceQuery() {
  static std::function<uintmax_t(const fs::path&)> query;
  return query;
}

uintmax_t FreeSpace(const fs::path& folder) {
  if (FreeSpaceQuery()) return FreeSpaceQuery()(folder);
  std::error_code error;
  const fs::space_info space = fs::space(folder, error);
  return error ? UINTMAX_MAX : space.available;
}

// The bytes of the files in a folder and its subfolders.
uintmax_t TreeBytes(const fs::path& folder) {
  uintmax_t bytes = 0;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) bytes += it->file_size(sizeError);
  }
  return bytes;
}

std::function<void(const utWString_C&)>& UnreadableHook() {
  static std::function<void(const utWString_C&)> hook;
  return hook;
}

// The track files that could not be opened and were told, until the track files close.
std::set<std::u16string>& ToldUnreadable() {
  static std::set<std::u16string> told;
  return told;
}

// Why each track file that could not be opened was refused, the last time it was tried.
std::map<std::u16string, SportReadFailure_S>& UnreadableFiles() {
  static std::map<std::u16string, SportReadFailure_S> files;
  return files;
}

// Tells the user of a track file that cannot be opened, once.
void TellUnreadable(const std::u16string& name, const SportReadFailure_S& failure) {
  UnreadableFiles()[name] = failure;
  if (!ToldUnreadable().insert(name).second || !UnreadableHook()) return;
  utWString_C message;
  Format(message,
         u"The track file \"%s\" cannot be read: %s.\nIts activities are shown without their route until it "
         u"can.",
         failure.file.GetStr(), failure.reason.GetStr());
  UnreadableHook()(message);
}

// Same files with the same contents below both folders.
bool SameTree(const fs::path& a, const fs::path& b) {
  std::error_code error;
  std::vector<fs::path> left, right;
  for (const auto& e : fs::recursive_directory_iterator(a, error)) left.push_back(fs::relative(e.path(), a));
  if (error) return false;
  for (const auto& e : fs::recursive_directory_iterator(b, error)) right.push_back(fs::relative(e.path(), b));
  if (error) return false;
  std::sort(left.begin(), left.end());
  std::sort(right.begin(), right.end());
  if (left != right) return false;
  for (const fs::path& rel : left) {
    if (fs::is_directory(a / rel, error)) continue;
    if (!SameFileBytes(a / rel, b / rel)) return false;
  }
  return true;
}

// The working copy is the program's own: a stored file without write rights must not make it
// read-only, or every edit of it would fail until the end of the run.
void MakeOwnerWritable(const utWString_C& folder) {
  for (const char16_t* file : {kProjectDescriptionFile, kProjectDatabaseFile}) {
    std::error_code ignored;
    fs::permissions(ToFsPath(CombinePath(folder, file, false)),
                    fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ignored);
  }
}

// The folder a message about an unreadable track file names: the stored one, which the user
// knows, unless this run's edits made the working copy differ from it.
utWString_C UnreadableFolder(const utWString_C& name, const utWString_C& working) {
  utWString_C stored;
  if (!EntryPathInFolder(WorkspaceMgr::Instance().GetWorkspaceFolder(), name, stored)) return working;
  if (!IsExistingFolder(working) || SameTree(ToFsPath(working), ToFsPath(stored))) return stored;
  return working;
}

// The working place of a track file (a folder of the sport project's working copy) and its stored
// place; false when the name stands for no folder in both.
bool TrackFilePlaces(const utWString_C& name, utWString_C& working, utWString_C& stored) {
  const WorkspaceMgr& manager = WorkspaceMgr::Instance();
  return !manager.GetProjectFolder().IsEmpty() && EntryPathInFolder(manager.GetProjectFolder(), name, working) &&
         EntryPathInFolder(manager.GetWorkspaceFolder(), name, stored);
}

// Track files are edited in the sport project's working copy, which its saves store together: the
// stored one is copied there when it is not yet, built aside and moved in whole. Its bytes are
// taken: a stored track file is never open (only its working copy is) and saves replace it whole,
// and a message about an unreadable copy names the stored file while the two are the same bytes.
FileReplaceResult CopyToWorkingPlace(const utWString_C& working, const utWString_C& stored) {
  if (IsExistingFolder(working) || !IsExistingFolder(stored)) return {};
  NewFolder copy(ToFsPath(working));
  FileReplaceResult result = copy.Begin();
  for (const char16_t* file : {kProjectDescriptionFile, kProjectDatabaseFile}) {
    const fs::path from = ToFsPath(CombinePath(stored, file, false));
    if (result && IsPlainFile(from)) result = ReplaceFileWithCopy(from, copy.Staging() / file);
  }
  if (!result) return result;
  MakeOwnerWritable(utWString_C(copy.Staging().u16string().c_str()));
  return copy.Finish();
}

// A track file opened in a run: its places, found before the run, and what the run made of them.
struct TrackFileOpening_S {
  std::u16string name;
  // Empty when the name stands for no folder of the working copy.
  utWString_C working;
  utWString_C stored;
  FileReplaceResult copied;
  std::unique_ptr<vrkProjectFile_C> wrapper;
  vrkProject_C* project = nullptr;
  bool parseFailed = false;
};

// The run's part: touches only files and the opening's own objects.
void OpenTrackFile(TrackFileOpening_S& opening) {
  if (opening.working.IsEmpty()) return;
  opening.copied = CopyToWorkingPlace(opening.working, opening.stored);
  if (!opening.copied) return;
  // A copy made by an earlier run may carry the stored file's missing rights.
  MakeOwnerWritable(opening.working);
  opening.wrapper = std::make_unique<vrkProjectFile_C>();
  opening.project = opening.wrapper->Open(SetTrailingSlash(opening.working, true).GetStr());
  opening.parseFailed = !opening.project && opening.wrapper->GetLastError() == vrkProjectFile_C::kParseFailed;
}

// Every entry of an open track file's folder (ReplaceTreeWithCopies), but its database as its last
// commit left it (DatabaseCopy), so that a transaction under way is never taken in part; the
// database's journal stays behind, since the copy is whole without it.
FileReplaceResult CopyTrackFolder(const fs::path& from, const fs::path& to) {
  const fs::path database = from / kProjectDatabaseFile;
  std::error_code error;
  FileReplaceResult result;
  for (fs::directory_iterator it(from, error), end; !error && it != end && result; it.increment(error)) {
    const fs::path& entry = it->path();
    if (entry == JournalOf(database)) continue;
    const fs::path twin = to / entry.filename();
    result = entry == database && IsPlainFile(entry) ? ReplaceFileWithDatabase(entry, twin)
                                                     : ReplaceTreeWithCopies(entry, twin);
  }
  if (error && result) return {from, error};
  return result;
}

// Beside a track file while the Map Editor edits it: the whole backup (built aside by NewFolder),
// and the data put aside until they are deleted.
constexpr const char16_t* kEditBackup = u"_Copy";
constexpr const char16_t* kEditDiscard = u"_Discard";

fs::path EditFolder(const fs::path& live, const char16_t* suffix) {
  return live.parent_path() / (live.filename().u16string() + suffix);
}

void DropFolder(const fs::path& folder) {
  std::error_code error;
  fs::remove_all(folder, error);
}

// Puts the backup, flushed, in place of the track file (NewFolder::MoveIn): a kill between its two
// renames leaves the backup and the data put aside, from which the next start finishes the job.
bool RestoreEditBackup(const fs::path& live) {
  const fs::path aside = EditFolder(live, kEditDiscard);
  DropFolder(aside);
  return static_cast<bool>(NewFolder::MoveIn(EditFolder(live, kEditBackup), live, aside));
}

// The backup is renamed aside before it is deleted, so that no half-deleted backup is ever taken
// for a whole one.
void DropEditBackup(const fs::path& live) {
  const fs::path aside = EditFolder(live, kEditDiscard);
  std::error_code error;
  DropFolder(aside);
  fs::rename(EditFolder(live, kEditBackup), aside, error);
  DropFolder(aside);
}

// The log times at which the pieces a merge joined on start, as stored under "FieldPieceStarts":
// the times of "%d %d" (high and low word) separated by commas, ascending.
constexpr const char16_t* kPieceStartsKey = u"FieldPieceStarts";

// The span of the logger line an activity was read from.
constexpr const char16_t* kReadStartKey = u"FieldReadStart";
constexpr const char16_t* kReadEndKey = u"FieldReadEnd";

utWString_C PieceStartsText(const std::vector<uint64_t>& times) {
  std::u16string text;
  for (uint64_t time : times) {
    if (!text.empty()) text += u',';
    text += Str(SportAttrText::FromTime(time));
  }
  return utWString_C(text.c_str());
}

std::vector<uint64_t> PieceStartTimes(const utWString_C& text) {
  std::vector<uint64_t> times;
  const std::u16string all = Str(text);
  for (size_t from = 0; from < all.size();) {
    size_t comma = all.find(u',', from);
    if (comma == std::u16string::npos) comma = all.size();
    SportTime time = 0;
    if (SportAttrText::ToTime(utWString_C(all.substr(from, comma - from).c_str()), time)) times.push_back(time);
    from = comma + 1;
  }
  std::sort(times.begin(), times.end());
  return times;
}

// The index of the first point at or after each piece start time whose point before is earlier.
std::vector<size_t> JoinIndexes(const std::vector<SportTrackPoint_S>& points, const std::vector<uint64_t>& starts) {
  std::vector<size_t> joins;
  auto next = starts.begin();
  uint64_t before = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const uint64_t time = points[i].hasLog ? points[i].time : before;
    while (next != starts.end() && *next <= before) ++next;
    if (i > 0 && next != starts.end() && before < *next && *next <= time) {
      joins.push_back(i);
      ++next;
    }
    before = time;
  }
  return joins;
}

// The table of the points with the way to each join left out of the distances: a join adds no
// distance (the statistics then count its time as not ridden).
void BuildJoinedTable(const std::vector<SportTrackPoint_S>& points, const utWString_C& pieceStarts,
                      SportPointTable& rows) {
  BuildPointTable(points, rows);
  const std::vector<size_t> joins = JoinIndexes(points, PieceStartTimes(pieceStarts));
  if (joins.empty()) return;
  double previous = 0.0;  // the distance of the row before, as built
  size_t next = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    const double built = rows[r].distance;
    const bool join = next < joins.size() && joins[next] == r;
    if (join) ++next;
    rows[r].distance = rows[r - 1].distance + (join ? 0.0 : built - previous);
    previous = built;
  }
}

// "Track_%d_%d" of the high and low words of the current UTC time.
utWString_C TimeStampedLineName() {
  utFileTime_C now;
  now.SetNow();
  utWString_C name;
  Format(name, u"Track_%d_%d", static_cast<int32_t>(now.high), static_cast<int32_t>(now.low));
  return name;
}

// The colour and width of the source line's style (width 5 without one) and pattern 0 on the
// line's style, made when missing.
void CopyLineStyle(vrkProject_C* project, vrkLine_C* source, vrkLine_C* line) {
  vrkVStyle_C* style = vrkLine::GetStyle(line);
  if (!style) style = CreateObjectStyle(project, line);
  if (!style) return;
  CSportStyle target(style);
  vrkVStyle_C* from = vrkLine::GetStyle(source);
  if (from) target.SetColor(CSportStyle(from).GetColor());
  target.SetWidth(from ? CSportStyle(from).GetWidth() : 5);
  vrkVStyle::SetPattern(style, 0);
}

// A copy of the point after `after` on the line, with its log record and measurements.
vrkWayPoint_C* AppendCopy(vrkProject_C* project, vrkLine_C* line, vrkWayPoint_C* after,
                          const SportTrackPoint_S& point) {
  const vrkWayPoint_C* w = point.waypoint;
  vrkMeasures_S measures;
  measures.temperature = w->temperature;
  measures.mbar = w->GetMBar();
  measures.bpm = w->bpm;
  measures.rpm = w->GetRPM();
  measures.mbarAlti = w->GetMBarAlti();
  measures.rpmSpeed = w->GetRPMSpeed();
  const duPoint_C pos = vrkWayPoint::GetPos(w);
  const duCoordinate_C coordinate(w->lon, w->lat, w->alt);
  // The order word passes through unchanged: an insert stores the value as given.
  const int32_t order = w->order;
  if (!point.hasLog) {
    return InsertWayPointAfter(project, line, pos, coordinate, nullptr, after, order, false, measures);
  }
  vrkLogValues_S log;
  log.timeHigh = static_cast<uint32_t>(point.time >> 32);
  log.timeLow = static_cast<uint32_t>(point.time);
  log.speed = point.speed;
  vrkWayPoint::GetGSensor(w, log.accelX, log.accelY, log.accelZ);
  return InsertWayPointWithLogAfter(project, line, pos, coordinate, nullptr, after, order, false, measures,
                                    log);
}

// The pace of a speed in km/h, whole seconds per km; 0 for no speed.
SportDuration PaceOf(double speed) {
  return speed > 0.0 ? static_cast<SportDuration>(3600.0 / speed) * kTicksPerSecond : 0;
}

}  // namespace

CSportTrack::CSportTrack(vrkLine_C* indexLine, CSportUser* owner) : m_indexLine(indexLine), m_owner(owner) {
  if (m_indexLine) {
    const char16_t* name = vrkLine::GetName(m_indexLine);
    const utWString_C unique = MakeUniqueName(utWString_C(name ? name : u""), this);
    vrkLine::SetName(m_indexLine, unique.GetStr());
    SportRecordAttrs_C attrs(GetTrackFieldDef, m_indexLine);
    int32_t id = 0;
    if (attrs.GetInt(u"FieldUserID", id)) m_ownerId = id;
    attrs.GetTime(u"FieldStartTime", m_startTime);
    attrs.GetTime(u"FieldEndTime", m_endTime);
    m_sportType = SportTypeFromName(Text(u"SportType").GetStr() ? Text(u"SportType").GetStr() : u"");
    GetStyle();
  }
  Tracks().push_back(this);
}

CSportTrack::~CSportTrack() {
  // Its names are free again once it is gone, so that the database loaded anew gives its tracks
  // their stored names.
  bool freed = false;
  for (const std::u16string& name : m_names) {
    const auto it = Names().find(name);
    if (it != Names().end() && it->second == this) {
      Names().erase(it);
      freed = true;
    }
  }
  if (freed) NextNumbers().clear();
  if (m_line) Lines().erase(m_line);
  std::erase(Tracks(), this);
}

utWString_C CSportTrack::MakeUniqueName(const utWString_C& name, CSportTrack* track) {
  const std::u16string base = Str(name);
  std::u16string candidate = base;
  if (Names().count(candidate)) {
    int32_t& next = NextNumbers().try_emplace(base, 1).first->second;
    for (;; ++next) {
      utWString_C numbered;
      Format(numbered, u"%s(%d)", name.GetStr() ? name.GetStr() : u"", next);
      candidate = Str(numbered);
      if (!Names().count(candidate)) break;
    }
    ++next;
  }
  Names()[candidate] = track;
  if (track) track->m_names.push_back(candidate);
  return utWString_C(candidate.c_str());
}

CSportTrack* CSportTrack::FromLine(const vrkLine_C* line) {
  const auto it = Lines().find(line);
  return it == Lines().end() ? nullptr : it->second;
}

namespace {

// Closes the open track file of that name: its activities let go of their geometry, which is read
// again on next use, and the edit records and identifier maps, which point into its objects, go.
void CloseTrackFile(const std::u16string& name) {
  for (CSportTrack* track : Tracks()) {
    if (Str(track->GetTrackFile()) == name) track->ForgetGeometry();
  }
  std::erase_if(OpenFiles(), [&](const DBFileStru& file) { return file.name == name; });
  ClearUndoStacks();
  TrackEditIdMaps& maps = TrackEditIdMaps::Instance();
  maps.wayPoints.Clear();
  maps.lines.Clear();
  maps.placeMarks.Clear();
}

}  // namespace

void CSportTrack::CloseTrackFiles() {
  for (CSportTrack* track : Tracks()) track->ForgetGeometry();
  OpenFiles().clear();
  ToldUnreadable().clear();
  UnreadableFiles().clear();
  LostFiles().clear();
  Uncommitted().clear();
}

bool CSportTrack::SaveTrackFiles(SportSaveFailure_S& failure) {
  Uncommitted().clear();
  for (const DBFileStru& file : OpenFiles()) {
    if (!file.project || file.project->Save()) continue;
    const char16_t* path = file.wrapper ? file.wrapper->GetDatabasePath() : nullptr;
    failure = DescribeCommitFailure(file.project, utWString_C(path ? path : file.name.c_str()));
    Uncommitted() = file.name;
    if (failure.changesLost) LostFiles().insert(file.name);
    return false;
  }
  return true;
}

std::vector<vrkProject_C*> CSportTrack::OpenTrackProjects() {
  std::vector<vrkProject_C*> projects;
  for (const DBFileStru& file : OpenFiles())
    if (file.project) projects.push_back(file.project);
  return projects;
}

bool CSportTrack::HasLostTrackFiles() { return !LostFiles().empty(); }

bool CSportTrack::GiveUpUncommittedTrackFile() {
  if (Uncommitted().empty()) return false;
  const std::u16string name = std::exchange(Uncommitted(), {});
  LostFiles().insert(name);
  // Its activities take the figures of what the file holds; the file is not committed again.
  ReopenLostTrackFiles();
  CloseTrackFile(name);
  return true;
}

std::vector<CSportTrack*> CSportTrack::ReopenLostTrackFiles() {
  std::vector<CSportTrack*> reopened;
  for (const std::u16string& name : std::exchange(LostFiles(), {})) {
    CloseTrackFile(name);
    for (CSportTrack* track : Tracks()) {
      if (!track->m_indexLine || Str(track->GetTrackFile()) != name) continue;
      // The figures of what the file holds, read from it again.
      track->UpdateStatisticsAndTable();
      reopened.push_back(track);
    }
  }
  return reopened;
}

utWString_C CSportTrack::Text(const char16_t* key) const {
  return SportRecordAttrs_C(GetTrackFieldDef, m_indexLine).GetText(key);
}

void CSportTrack::SetText(const char16_t* key, const utWString_C& text) {
  SportRecordAttrs_C(GetTrackFieldDef, m_indexLine).SetText(key, text);
}

double CSportTrack::Real(const char16_t* key) const {
  double value = 0.0;
  SportAttrText::ToDouble(Text(key), value);
  return value;
}

SportDuration CSportTrack::Span(const char16_t* key) const {
  SportDuration span = 0;
  SportAttrText::ToDuration(Text(key), span);
  return span;
}

SportDuration CSportTrack::Pace(const char16_t* speedKey) const { return PaceOf(Real(speedKey)); }

void CSportTrack::Rename(const utWString_C& name) {
  if (!m_indexLine || Str(name) == Str(GetTrackName())) return;
  const utWString_C unique = MakeUniqueName(name, this);
  vrkLine::SetName(m_indexLine, unique.GetStr());
  if (m_line) {
    SetText(u"FieldTrackName", unique);
    vrkLine::SetName(m_line, unique.GetStr());
  }
}

// The view ends at the stored name's terminating zero (its data is null without a name).
utWString_C CSportTrack::GetTrackName() const { return utWString_C(TrackNameView().data()); }

std::u16string_view CSportTrack::TrackNameView() const {
  const char16_t* name = m_indexLine ? vrkLine::GetName(m_indexLine) : nullptr;
  return name ? std::u16string_view(name) : std::u16string_view();
}

CSportStyle* CSportTrack::GetStyle() {
  if (!m_indexLine) return nullptr;
  if (!m_style) {
    vrkVStyle_C* style = vrkLine::GetStyle(m_indexLine);
    if (!style) style = CreateObjectStyle(WorkspaceMgr::Instance().GetActiveProject(), m_indexLine);
    m_style = std::make_unique<CSportStyle>(style);
  }
  return m_style.get();
}

void CSportTrack::SetSportType(eSportType type) {
  m_sportType = type;
  SetText(u"SportType", utWString_C(GetSportTypeName(type)));
}

void CSportTrack::ApplyStyle() {
  CSportStyle* own = GetStyle();
  vrkVStyle_C* style = vrkLine::GetStyle(m_line);
  if (!own || !style) return;
  CSportStyle geometry(style);
  geometry.SetColor(own->GetColor());
  geometry.SetWidth(own->GetWidth());
}

utWString_C CSportTrack::TrackFilePath(FileReplaceResult* failure) const {
  return WorkingTrackFolder(GetTrackFile(), failure);
}

utWString_C CSportTrack::WorkingTrackFolder(const utWString_C& name, FileReplaceResult* failure) {
  utWString_C working;
  utWString_C stored;
  if (!TrackFilePlaces(name, working, stored)) return utWString_C();
  const FileReplaceResult result = CopyToWorkingPlace(working, stored);
  if (result) return working;
  if (failure) *failure = result;
  return utWString_C();
}

std::vector<FileCopyPair> CSportTrack::TrackFileCopies(const utWString_C& copyFolder, const utWString_C& storedFolder) {
  std::vector<FileCopyPair> files;
  const fs::path copy = ToFsPath(SetTrailingSlash(copyFolder, false));
  const fs::path workspace = ToFsPath(SetTrailingSlash(storedFolder, false)).parent_path();
  const std::u16string stem = std::u16string(CSportUser::kTrackFileStem) + u"_";
  std::error_code error;
  for (fs::directory_iterator it(copy, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    const std::u16string name = it->path().filename().u16string();
    // "TrackFile_<n>" only: an edit's backup beside it is not a track file.
    const bool numbered = name.size() > stem.size() && name.starts_with(stem) &&
                          std::all_of(name.begin() + stem.size(), name.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (!numbered || !fs::is_directory(fs::symlink_status(it->path(), ignored))) continue;
    for (const char16_t* file : {kProjectDescriptionFile, kProjectDatabaseFile}) {
      const fs::path from = it->path() / file;
      if (fs::is_regular_file(fs::symlink_status(from, ignored))) files.push_back({from, workspace / name / file});
    }
  }
  return files;
}

vrkProject_C* CSportTrack::GetTrackProject(bool load) {
  if (m_project || !load || !m_indexLine) return m_project;
  OpenTrackFiles({this});
  return m_project;
}

void CSportTrack::OpenTrackFiles(const std::vector<CSportTrack*>& tracks) {
  // The places are found here; the run copies and reads into objects of its own, which are listed
  // once it has ended.
  std::vector<TrackFileOpening_S> openings;
  for (CSportTrack* track : tracks) {
    if (!track || track->m_project || !track->m_indexLine || track->BindOpenTrackFile()) continue;
    const utWString_C name = track->GetTrackFile();
    if (std::any_of(openings.begin(), openings.end(), [&](const TrackFileOpening_S& o) { return o.name == Str(name); }))
      continue;
    TrackFileOpening_S& opening = openings.emplace_back();
    opening.name = Str(name);
    if (!TrackFilePlaces(name, opening.working, opening.stored)) opening.working = utWString_C();
  }
  if (openings.empty()) return;
  RunFileWork(WorkspaceMgr::Instance().GetOpenRun(), [&openings] {
    for (TrackFileOpening_S& opening : openings) OpenTrackFile(opening);
  });
  for (TrackFileOpening_S& opening : openings) {
    const utWString_C name(opening.name.c_str());
    if (!opening.copied) {
      // The stored file may read well: what failed is its working copy (a full disk, a size limit).
      utWString_C reason(u"its working copy cannot be made: ");
      reason.Append(utFromUtf8(opening.copied.error.message()).c_str());
      TellUnreadable(opening.name, {UnreadableFolder(name, utWString_C()), reason});
    } else if (!opening.project) {
      TellUnreadable(opening.name, DescribeUnreadableProject(UnreadableFolder(name, opening.working),
                                                             opening.parseFailed));
    } else {
      RegisterTrackFile(std::move(opening.wrapper), opening.project, name);
    }
  }
  for (CSportTrack* track : tracks)
    if (track && !track->m_project && track->m_indexLine) track->BindOpenTrackFile();
}

bool CSportTrack::BindOpenTrackFile() {
  const std::u16string name = Str(GetTrackFile());
  for (const DBFileStru& file : OpenFiles()) {
    if (file.name != name) continue;
    m_project = file.project;
    return true;
  }
  return false;
}

utWString_C CSportTrack::TrackFileOfProject(const vrkProject_C* project) {
  for (const DBFileStru& file : OpenFiles()) {
    if (project && file.project == project) return utWString_C(file.name.c_str());
  }
  return utWString_C();
}

vrkProject_C* CSportTrack::ProjectOfTrackFile(const utWString_C& name) {
  for (CSportTrack* track : Tracks()) {
    if (track->m_indexLine && !name.IsEmpty() && Str(track->GetTrackFile()) == Str(name))
      return track->GetTrackProject(true);
  }
  return nullptr;
}

vrkProject_C* CSportTrack::OpenTrackFileProject(const utWString_C& name) {
  for (const DBFileStru& open : OpenFiles())
    if (open.name == Str(name)) return open.project;
  return nullptr;
}

bool CSportTrack::RegisterTrackFile(std::unique_ptr<vrkProjectFile_C> file, vrkProject_C* project,
                                    const utWString_C& name) {
  const std::u16string key = Str(name);
  for (const DBFileStru& open : OpenFiles()) {
    if (open.name == key) return false;
  }
  OpenFiles().push_back({key, std::move(file), project});
  return true;
}

void CSportTrack::SetUnreadableTrackFileHook(std::function<void(const utWString_C& message)> hook) {
  UnreadableHook() = std::move(hook);
}

bool CSportTrack::RemoveUnusedTrackFile(const utWString_C& name) {
  const std::u16string key = Str(name);
  utWString_C path;
  // A read's track file is made in the working copy and has not been stored yet.
  if (key.empty() || !EntryPathInFolder(WorkspaceMgr::Instance().GetProjectFolder(), name, path))
    return false;
  for (const CSportTrack* track : Tracks())
    if (Str(track->GetTrackFile()) == key) return false;
  std::erase_if(OpenFiles(), [&](const DBFileStru& file) { return file.name == key; });
  return utDeleteFolder(path.GetStr(), true);
}

// Every one of them: a cap would leave a ride's further stops off the maps without a word.
int32_t CSportTrack::GetPlacemarks(utList_C<vrkPOI_C*>& list) {
  vrkLine_C* line = GetLine();
  if (!line) return 0;
  utList_C<vrkVP_C*> vps;
  vrkLine::GetVPList(line, vps);
  int32_t added = 0;
  for (utListNode_S* pos = vps.GetHeadPosition(); pos;) {
    vrkPOI_C* poi = vrkVP::GetPOI(utList_C<vrkVP_C*>::GetNext(pos));
    if (poi && list.AddTail(poi)) ++added;
  }
  return added;
}

vrkLine_C* CSportTrack::GetLineIfOpen() {
  if (m_line || !m_indexLine) return m_line;
  if (!m_project) BindOpenTrackFile();
  return m_project ? GetLine() : nullptr;
}

vrkLine_C* CSportTrack::GetLine() {
  if (!m_indexLine) return nullptr;
  if (!m_line) {
    vrkProject_C* project = GetTrackProject(true);
    if (!project) return nullptr;
    // The geometry carries the stored line name. A track file written after a rename while the
    // sport database was not (a crash or kill between the two) holds it under another name: then
    // the line no other track has that starts when the track starts is the geometry.
    const std::u16string stored = Str(Text(u"FieldTrackName"));
    utList_C<vrkLine_C*> lines;
    project->GetLines(lines, nullptr, true);
    vrkLine_C* sameStart = nullptr;
    for (utListNode_S* pos = lines.GetHeadPosition(); pos && !m_line;) {
      vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
      const char16_t* name = vrkLine::GetName(line);
      if (name && stored == name) {
        m_line = line;
        continue;
      }
      uint32_t high = 0, low = 0;
      double speed = 0.0;
      const bool timed =
          m_startTime != 0 && vrkWayPoint::GetLogTimeSpeed(vrkLine::GetFirstWayPoint(line), high, low, speed);
      if (timed && !sameStart && !FromLine(line) && ((uint64_t{high} << 32) | low) == m_startTime) sameStart = line;
    }
    if (!m_line) m_line = sameStart;
    if (!m_line) return nullptr;
    Lines()[m_line] = this;
  }
  vrkLine::SetName(m_line, GetTrackName().GetStr());
  SetText(u"FieldTrackName", GetTrackName());
  ApplyStyle();
  return m_line;
}

utWString_C CSportTrack::PointsUnreadableReason() {
  vrkLine_C* line = GetLine();
  if (line && vrkLine::GetFirstWayPoint(line)) return utWString_C();
  utWString_C reason;
  if (const SportReadFailure_S* refused = TrackFileRefusal())
    Format(reason, u"the track file \"%s\" cannot be read: %s", Str(refused->file).c_str(),
           Str(refused->reason).c_str());
  else if (!line)
    Format(reason, u"the track file \"%s\" holds no line \"%s\"", Str(GetTrackFile()).c_str(),
           Str(Text(u"FieldTrackName")).c_str());
  else
    reason = utWString_C(u"its track holds no points");
  return reason;
}

const SportReadFailure_S* CSportTrack::TrackFileRefusal() {
  if (GetLine()) return nullptr;
  const auto refused = UnreadableFiles().find(Str(GetTrackFile()));
  return refused == UnreadableFiles().end() ? nullptr : &refused->second;
}

void CSportTrack::AdoptGeometry(vrkLine_C* line, vrkProject_C* project) {
  if (m_line) Lines().erase(m_line);
  m_line = line;
  m_project = project;
  Lines()[m_line] = this;
}

void CSportTrack::ForgetGeometry() {
  if (m_line) Lines().erase(m_line);
  m_line = nullptr;
  m_project = nullptr;
  m_table.clear();
  m_tableBuilt = false;
  m_lapAnalysis.reset();
}

int32_t CSportTrack::GetPointCount() { return static_cast<int32_t>(GetPointTable().size()); }

std::vector<bool> CSportTrack::PieceStartFlags() {
  const std::vector<SportTrackPoint_S> points = ReadTrackPoints(GetLine());
  std::vector<bool> flags(points.size(), false);
  for (size_t join : JoinIndexes(points, PieceStartTimes(Text(kPieceStartsKey)))) flags[join] = true;
  return flags;
}

const SportPointTable& CSportTrack::GetPointTable() {
  if (!m_tableBuilt) RebuildPointTable();
  return m_table;
}

void CSportTrack::RebuildPointTable() {
  BuildJoinedTable(ReadTrackPoints(GetLine()), Text(kPieceStartsKey), m_table);
  m_tableBuilt = !m_table.empty();
}

bool CSportTrack::GetPointInfo(int32_t index, PointInfo_S& info) const {
  info.waypoint = nullptr;
  if (index < 0 || static_cast<size_t>(index) >= m_table.size()) return false;
  const SportPointRow_S& row = m_table[static_cast<size_t>(index)];
  info.waypoint = row.waypoint;
  info.lon = row.waypoint->lon;
  info.lat = row.waypoint->lat;
  info.speed = row.speed;
  info.pace = row.speed > 0.0 ? static_cast<int64_t>(3.6e10 / row.speed) : 0;
  info.elevation = row.altitude;
  info.distance = row.distance;
  info.elapsed = row.elapsed;
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  if (vrkWayPoint::GetLogTimeSpeed(row.waypoint, high, low, speed)) info.time = (uint64_t{high} << 32) | low;
  return true;
}

bool CSportTrack::LoadTimeZone() {
  if (!m_timeZoneCached) {
    SportRecordAttrs_C attrs(GetTrackFieldDef, m_indexLine);
    int32_t storedBias = 0, dst = 0;
    m_hasTimeZone = attrs.GetInt(u"FieldTimeZone", storedBias);
    if (m_hasTimeZone) {
      attrs.GetInt(u"FieldDST", dst);
      m_bias = storedBias;
      m_daylight = dst == 1;
      m_timeZoneName = Text(u"FieldTimeZoneString");
    }
    m_timeZoneCached = true;
  }
  return m_hasTimeZone;
}

bool CSportTrack::GetTimeZone(int32_t& bias, bool& daylight, utWString_C& name) {
  const bool stored = LoadTimeZone();
  bias = m_bias;
  daylight = m_daylight;
  name = m_timeZoneName;
  return stored;
}

void CSportTrack::SetTimeZone(int32_t bias, bool daylight, const utWString_C& name) {
  SportRecordAttrs_C attrs(GetTrackFieldDef, m_indexLine);
  attrs.SetInt(u"FieldTimeZone", bias);
  attrs.SetBool(u"FieldDST", daylight);
  attrs.SetText(u"FieldTimeZoneString", name);
  m_bias = bias;
  m_daylight = daylight;
  m_timeZoneName = name;
  m_hasTimeZone = true;
  m_timeZoneCached = true;
}

void CSportTrack::GetTimeRange(bool local, SportTime& start, SportTime& end) {
  start = m_startTime;
  end = m_endTime;
  if (!local) return;
  LoadTimeZone();
  const int64_t shift = ((m_daylight ? 60 : 0) - m_bias) * kTicksPerMinute;
  start = static_cast<SportTime>(static_cast<int64_t>(start) + shift);
  end = static_cast<SportTime>(static_cast<int64_t>(end) + shift);
}

void CSportTrack::GetReadSpan(SportTime& start, SportTime& end) {
  if (SportAttrText::ToTime(Text(kReadStartKey), start) && SportAttrText::ToTime(Text(kReadEndKey), end)) return;
  GetTimeRange(false, start, end);
}

void CSportTrack::SetReadSpan(SportTime start, SportTime end) {
  SetText(kReadStartKey, SportAttrText::FromTime(start));
  SetText(kReadEndKey, SportAttrText::FromTime(end));
}

CSportDate CSportTrack::GetStartDate(bool local) {
  SportTime start = 0, end = 0;
  GetTimeRange(local, start, end);
  return FileTimeToDate(start);
}

void CSportTrack::UpdateStatistics() {
  if (m_tableBuilt) {
    UpdateStatisticsAndTable();
    return;
  }
  // Without a table of its own the track computes in the scratch table, which one track after
  // another (the update of an older database) reuses.
  SportScratchTable rows;
  UpdateStatistics(rows.Rows());
}

void CSportTrack::UpdateStatisticsAndTable() {
  if (!UpdateStatistics(m_table)) m_table.clear();
  m_tableBuilt = !m_table.empty();
}

bool CSportTrack::UpdateStatistics(SportPointTable& rows) {
  vrkLine_C* line = GetLine();
  if (!line) return false;
  const std::vector<SportTrackPoint_S> points = ReadTrackPoints(line);
  BuildJoinedTable(points, Text(kPieceStartsKey), rows);
  // The line's own times; without them those of its first and last logged point.
  uint32_t high = 0, low = 0;
  SportTime start = points.empty() ? 0 : points.front().time;
  SportTime end = points.empty() ? 0 : points.back().time;
  if (vrkLine::GetStartTime(line, high, low)) start = (uint64_t{high} << 32) | low;
  if (vrkLine::GetEndTime(line, high, low)) end = (uint64_t{high} << 32) | low;
  // The distance ridden over the points as they are now: the table's, which leaves out the way
  // between merged pieces and never lags behind removed points.
  const double distance = rows.empty() ? 0.0 : rows.back().distance;
  const SportTrackStatistics_S s = ComputeTrackStatistics(points, rows, distance, start, end);
  for (const auto& [key, text] : FormatStatisticsAttributes(s)) SetText(key.c_str(), text);
  m_startTime = s.startTime;
  m_endTime = s.endTime;
  return true;
}

double CSportTrack::GetMinHeartRate() {
  double lowest = 0.0;
  for (const SportPointRow_S& row : GetPointTable()) {
    const double bpm = row.waypoint ? row.waypoint->bpm : 0.0;
    if (bpm > 0.0 && (lowest == 0.0 || bpm < lowest)) lowest = bpm;
  }
  return lowest;
}

double CSportTrack::CaloriesFor(int32_t sportType, double weightKg, double distanceKm,
                                SportDuration movingTime) {
  const double minutes = static_cast<double>(movingTime / kTicksPerMinute);
  switch (sportType) {
    case kCycling:
      return weightKg * distanceKm * 0.41;
    case kRunning:
      return weightKg * distanceKm * 0.825;
    case kHiking:
      return weightKg * distanceKm * 0.775;
    case kMotorCycling:
      return weightKg * minutes * 1.2 / 60.0;
    case kRowing:
      return weightKg * minutes * 7.2 / 60.0;
    case kSkiing:
      return weightKg * minutes * 6.8 / 60.0;
    case kMultiSport:
    case kOthers:
      return weightKg * distanceKm * 0.6;
    default:
      return 0.0;
  }
}

CSportLapAnalysis* CSportTrack::GetLapAnalysis() {
  if (!m_lapAnalysis) {
    CSportLapAnalysis::Source_S source;
    source.points = [this](std::vector<SportTrackPoint_S>& out) { out = ReadTrackPoints(GetLine()); };
    source.table = [this](const std::vector<SportTrackPoint_S>& points, SportPointTable& rows) {
      BuildJoinedTable(points, Text(kPieceStartsKey), rows);
    };
    source.lapPoints = [] {
      std::vector<SportLapMarker_S> markers;
      utList_C<vrkPOI_C*> pois;
      CSportDB::Instance().GetTypedPOIs(CSportLapPoint::kTypeName, pois);
      for (utListNode_S* pos = pois.GetHeadPosition(); pos;) {
        CSportLapPoint* point = CSportLapPoint::FromPOI(utList_C<vrkPOI_C*>::GetNext(pos));
        if (point) markers.push_back(point->GetMarker());
      }
      return markers;
    };
    source.loadIgnored = [this](CSportLapAnalysis&) { LoadIgnoredLaps(); };
    m_lapAnalysis = std::make_unique<CSportLapAnalysis>(this, std::move(source));
  }
  return m_lapAnalysis.get();
}

void CSportTrack::SaveIgnoredLaps() {
  if (!m_lapAnalysis || m_lapAnalysis->GetMode() != CSportLapAnalysis::kByLapPoints) return;
  SportRecordAttrs_C attrs(GetTrackFieldDef, m_indexLine);
  int32_t position = 1;
  for (const auto& lap : m_lapAnalysis->GetLaps()) {
    attrs.SetBool(SportAttrText::IndexedKey(u"IgnoreLap", position++).GetStr(), lap->IsIgnored());
  }
  // Marks of laps an earlier analysis had beyond these would come back on a later one.
  bool removed = true;
  while (removed) removed = attrs.Remove(SportAttrText::IndexedKey(u"IgnoreLap", position++).GetStr());
}

void CSportTrack::LoadIgnoredLaps() {
  if (!m_lapAnalysis || m_lapAnalysis->GetMode() != CSportLapAnalysis::kByLapPoints) return;
  SportRecordAttrs_C attrs(GetTrackFieldDef, m_indexLine);
  int32_t position = 1;
  for (const auto& lap : m_lapAnalysis->GetLaps()) {
    int32_t flag = 0;
    attrs.GetInt(SportAttrText::IndexedKey(u"IgnoreLap", position++).GetStr(), flag);
    lap->SetIgnored(flag == 1);
  }
  m_lapAnalysis->RenumberIgnored();
}

FileReplaceResult CSportTrack::BeginEdit(const StoreRun_F& run) {
  m_backupChecked = false;
  const utWString_C path = TrackFilePath();
  if (path.IsEmpty() || !IsExistingFolder(path))
    return {ToFsPath(path.IsEmpty() ? GetTrackFile() : path), std::make_error_code(std::errc::no_such_file_or_directory)};
  // The copy below takes the database as its last commit left it, so its changes are committed
  // first. Outside the joint commit, which is safe: every change of a track file is committed by the
  // save's joint commit with the summaries, so after one that went through this commit writes
  // nothing; after one that failed, its note keeps this file's aside, and a run that ends puts the
  // copy back before both.
  for (DBFileStru& file : OpenFiles()) {
    if (file.project == m_project && file.wrapper) file.wrapper->Save();
  }
  // The backup appears whole or not at all, so that a start after a kill never takes a half-made
  // copy for one; each file's copy says whether it was written whole, so no compare follows.
  const fs::path live = ToFsPath(path);
  const fs::path backup = EditFolder(live, kEditBackup);
  // A copy that cannot fit is not begun.
  if (FreeSpace(backup.parent_path()) < TreeBytes(live))
    return {backup, std::make_error_code(std::errc::no_space_on_device)};
  FileReplaceResult result;
  RunFileWork(run, [&] {
    DropFolder(backup);
    NewFolder copy(backup);
    result = copy.Begin();
    if (result) result = CopyTrackFolder(live, copy.Staging());
    if (result) result = copy.Finish();
  });
  m_backupChecked = static_cast<bool>(result);
  return result;
}

utWString_C CSportTrack::BeginEditFailure(const FileReplaceResult& failed) const {
  utWString_C text(failed.Message().c_str());
  if (failed.error != std::errc::no_space_on_device) return text;
  const fs::path live = ToFsPath(TrackFilePath());
  text.Append(u"; the copy that Cancel restores ");
  text.Append(RoomNeeded(TreeBytes(live), live.parent_path()));
  return text;
}

void CSportTrack::SetFreeSpaceQuery(std::function<uintmax_t(const fs::path& folder)> query) {
  FreeSpaceQuery() = std::move(query);
}

bool CSportTrack::EndEdit(bool keep) {
  const utWString_C path = TrackFilePath();
  const fs::path live = ToFsPath(path);
  bool ok = true;
  if (!keep) {
    ok = m_backupChecked && !path.IsEmpty() && IsRealFolder(EditFolder(live, kEditBackup));
    if (ok) {
      const std::u16string name = Str(GetTrackFile());
      for (CSportTrack* track : m_splitOff) track->MarkDeleted();
      CloseTrackFile(name);
      LostFiles().erase(name);
      ok = RestoreEditBackup(live);
    }
  }
  UpdateStatisticsAndTable();
  m_splitOff.clear();
  MarkEquipmentStale();
  if (ok) {
    DropEditBackup(live);
    m_backupChecked = false;
  }
  return ok;
}

std::vector<std::u16string> CSportTrack::RecoverEditBackups(const utWString_C& folder) {
  std::vector<std::u16string> restored;
  std::error_code error;
  std::vector<fs::path> lives;
  for (const auto& entry : fs::directory_iterator(ToFsPath(folder), error)) {
    std::u16string name = entry.path().filename().u16string();
    // A backup that was being built aside is known by the name it was to take.
    if (name.size() > 6 && name.starts_with(u".") && name.ends_with(u".part")) name = name.substr(1, name.size() - 6);
    for (const char16_t* suffix : {kEditBackup, kEditDiscard}) {
      const std::u16string end(suffix);
      if (name.size() > end.size() && name.ends_with(end) && !entry.is_symlink(error) &&
          entry.is_directory(error))
        lives.push_back(entry.path().parent_path() / name.substr(0, name.size() - end.size()));
    }
  }
  std::sort(lives.begin(), lives.end());
  lives.erase(std::unique(lives.begin(), lives.end()), lives.end());
  for (const fs::path& live : lives) {
    // A backup left over means an edit that was never kept with OK, or a Cancel cut short.
    if (IsRealFolder(EditFolder(live, kEditBackup))) {
      if (RestoreEditBackup(live)) restored.push_back(live.filename().u16string());
    } else if (!EntryExists(live) && IsRealFolder(EditFolder(live, kEditDiscard))) {
      // Only the data put aside are left: they are the track file.
      fs::rename(EditFolder(live, kEditDiscard), live, error);
      if (!error) restored.push_back(live.filename().u16string());
    }
    // What a backup being built left goes too.
    NewFolder::Recover(EditFolder(live, kEditBackup));
    DropEditBackup(live);
  }
  return restored;
}

void CSportTrack::MarkDeleted() {
  UnbindEquipment();
  // The geometry goes from the track file too, so that no reader of that file finds the activity;
  // a track file that cannot be read keeps it.
  vrkLine_C* line = GetLine();
  utList_C<vrkPOI_C*> bound;
  if (line) GetPlacemarks(bound);
  if (m_indexLine) vrkLine::SetName(m_indexLine, CSportDB::kDeletedTrackName);
  ForgetGeometry();
  if (line) DeleteLine(line, false);
  // Its placemarks go with it, unless another line holds them too.
  for (utListNode_S* pos = bound.GetHeadPosition(); pos;) {
    vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    utList_C<vrkVP_C*> others;
    if (vrkPOI::GetVPs(poi, others) == 0) DeletePOI(poi);
  }
  m_indexLine = nullptr;
  if (m_owner) m_owner->RemoveTrack(this);
}

CSportTrack* CSportTrack::CreateSibling(vrkLine_C* line, const std::vector<CSportEquipment*>& equipment) {
  CSportTrack* track = m_owner ? m_owner->CreateTrackFromLine(line, GetTrackFile(), m_sportType) : nullptr;
  if (!track) return nullptr;
  track->AdoptGeometry(line, GetTrackProject(true));
  int32_t bias = 0;
  bool daylight = false;
  utWString_C zone;
  if (GetTimeZone(bias, daylight, zone)) track->SetTimeZone(bias, daylight, zone);
  track->SetEquipment(equipment);
  SportTime readStart = 0, readEnd = 0;
  GetReadSpan(readStart, readEnd);
  track->SetReadSpan(readStart, readEnd);
  return track;
}

CSportTrack* CSportTrack::SplitAt(vrkWayPoint_C* waypoint) {
  vrkLine_C* line = GetLine();
  // Only a point of this track's own geometry: another line is not this track's to cut.
  if (!line || !m_owner || !waypoint || vrkWayPoint::GetLine(waypoint) != line) return nullptr;
  if (!WorkspaceMgr::Instance().GetActiveProject()) return nullptr;
  vrkLine_C* second = nullptr;
  if (!SplitLine(waypoint, second)) return nullptr;
  vrkLine::ComputeDisplayLevels(second, 0);
  vrkLine::SetName(second, TimeStampedLineName().GetStr());
  CSportTrack* part = CreateSibling(second, m_equipment);
  if (!part) {
    // The points after the cut go back, so that the track keeps all of them.
    utList_C<vrkLine_C*> lines;
    lines.AddTail(line);
    lines.AddTail(second);
    if (vrkLine_C* joined = MergeLines(lines); joined && joined != line) AdoptGeometry(joined, m_project);
    return nullptr;
  }
  const utWString_C name = GetTrackName();
  utWString_C partName;
  Format(partName, u"%s_split", name.GetStr() ? name.GetStr() : u"");
  part->Rename(partName);
  part->SetText(kPieceStartsKey, Text(kPieceStartsKey));
  part->UpdateStatisticsAndTable();
  if (CSportTrack* first = FromLine(line)) first->UpdateStatistics();
  m_splitOff.push_back(part);
  return part;
}

CSportTrack* CSportTrack::Merge(const std::vector<CSportTrack*>& tracks, const utWString_C& name,
                                const MergeProgress& progress) {
  // A track listed twice gives its points once.
  std::vector<CSportTrack*> sources;
  for (CSportTrack* track : tracks) {
    if (track && std::find(sources.begin(), sources.end(), track) == sources.end()) sources.push_back(track);
  }
  if (sources.empty()) return nullptr;
  const auto report = [&](int32_t percent) { return !progress || progress(percent); };
  if (!report(1)) return nullptr;
  // Every track is marked deleted at the end, so each must give its points.
  for (CSportTrack* track : sources) {
    if (!track->GetLine()) return nullptr;
  }
  CSportTrack* first = sources.front();
  if (!first->m_owner || !WorkspaceMgr::Instance().GetActiveProject()) return nullptr;

  std::u16string note;
  std::vector<SportTrackPoint_S> points;
  std::vector<CSportEquipment*> equipment;
  // The first and last log time of each track with points, and the pieces the tracks were joined of.
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  std::vector<uint64_t> pieceStarts;
  for (CSportTrack* track : sources) {
    note += Str(track->GetNote());
    std::vector<SportTrackPoint_S> own = ReadTrackPoints(track->GetLine());
    // A point without log record sorts with the point before it.
    uint64_t time = 0;
    for (SportTrackPoint_S& p : own) {
      if (p.hasLog) time = p.time;
      p.time = time;
    }
    if (!own.empty()) spans.emplace_back(own.front().time, own.back().time);
    const std::vector<uint64_t> joins = PieceStartTimes(track->Text(kPieceStartsKey));
    pieceStarts.insert(pieceStarts.end(), joins.begin(), joins.end());
    points.insert(points.end(), own.begin(), own.end());
    for (CSportEquipment* item : track->m_equipment) {
      if (std::find(equipment.begin(), equipment.end(), item) == equipment.end()) equipment.push_back(item);
    }
  }
  if (!report(5)) return nullptr;
  // Points of equal time keep the order of the list.
  std::stable_sort(points.begin(), points.end(),
                   [](const SportTrackPoint_S& a, const SportTrackPoint_S& b) { return a.time < b.time; });
  // A track that starts after every earlier one has ended is joined on across a way that was not
  // ridden: a piece starts at its first point. Tracks whose times overlap interleave as ridden.
  std::sort(spans.begin(), spans.end());
  uint64_t ended = spans.empty() ? 0 : spans.front().second;
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first > ended) pieceStarts.push_back(spans[i].first);
    ended = std::max(ended, spans[i].second);
  }
  std::sort(pieceStarts.begin(), pieceStarts.end());
  pieceStarts.erase(std::unique(pieceStarts.begin(), pieceStarts.end()), pieceStarts.end());

  vrkLine_C* firstLine = first->GetLine();
  vrkProject_C* project = first->GetTrackProject(true);
  vrkLine_C* line =
      CreateLine(project, TimeStampedLineName().GetStr(), vrkLine::GetType(firstLine), nullptr, nullptr);
  if (!line) return nullptr;
  CopyLineStyle(project, firstLine, line);
  if (!points.empty()) {
    vrkObj::SetTimes(line, static_cast<uint32_t>(points.front().time >> 32),
                     static_cast<uint32_t>(points.front().time));
  }
  vrkWayPoint_C* last = nullptr;
  int32_t reported = 5;
  for (size_t i = 0; i < points.size(); ++i) {
    last = AppendCopy(project, line, last, points[i]);
    const int32_t percent = 5 + static_cast<int32_t>(90 * i / points.size());
    const bool goOn = last && (percent <= reported || report(percent));
    reported = std::max(reported, percent);
    if (!goOn) {
      DeleteLine(line, false);
      return nullptr;
    }
  }
  vrkLine::ComputeDisplayLevels(line, 0);
  CSportTrack* merged = first->CreateSibling(line, equipment);
  if (!merged) {
    DeleteLine(line, false);
    return nullptr;
  }
  SportTime readStart = 0, readEnd = 0;
  merged->GetReadSpan(readStart, readEnd);
  for (CSportTrack* track : sources) {
    SportTime start = 0, end = 0;
    track->GetReadSpan(start, end);
    readStart = std::min(readStart, start);
    readEnd = std::max(readEnd, end);
  }
  merged->SetReadSpan(readStart, readEnd);
  merged->Rename(name.IsEmpty() ? first->GetTrackName() : name);
  merged->SetText(kPieceStartsKey, PieceStartsText(pieceStarts));
  merged->UpdateStatistics();
  if (!note.empty()) merged->SetNote(utWString_C(note.c_str()));
  for (CSportTrack* track : sources) track->MarkDeleted();
  report(100);
  return merged;
}

void CSportTrack::SetOwner(int32_t userId) {
  if (!m_owner) return;
  SetText(u"FieldUserID", SportAttrText::FromInt(userId));
  CSportUser* user = CSportDB::Instance().FindUserById(userId);
  if (user && user != m_owner) {
    m_owner->RemoveTrack(this);
    user->AddTrack(this);
    m_owner = user;
  }
  m_ownerId = userId;
}

void CSportTrack::AttachOwner(CSportUser* owner) {
  m_owner = owner;
  if (owner) m_ownerId = owner->GetID();
}

void CSportTrack::DropOwner() {
  m_owner = nullptr;
  m_ownerId = 0;
  SetText(u"FieldUserID", SportAttrText::FromInt(0));
}

double CSportTrack::GetCalories() const {
  if (!m_owner) return 0.0;
  return CaloriesFor(m_sportType, m_owner->GetWeight(), GetTotalDistance(), GetTotalMovingTime());
}

void CSportTrack::UnbindEquipment() {
  for (CSportEquipment* item : m_equipment) item->UnbindTrack(this);
  m_equipment.clear();
}

void CSportTrack::MarkEquipmentStale() {
  for (CSportEquipment* item : m_equipment) item->MarkUsedDistanceStale();
}

void CSportTrack::SetEquipment(const std::vector<CSportEquipment*>& items) {
  UnbindEquipment();
  m_equipment = items;
  std::vector<int32_t> ids;
  for (CSportEquipment* item : items) ids.push_back(item->GetID());
  SetText(u"FieldTrackEquipmentList", SportAttrText::FromIdList(ids));
  for (CSportEquipment* item : items) item->BindTrack(this);
}

void CSportTrack::LoadEquipment() {
  m_equipment.clear();
  if (!m_owner) return;
  for (int32_t id : SportAttrText::ToIdList(Text(u"FieldTrackEquipmentList"))) {
    if (CSportEquipment* item = m_owner->FindEquipment(id)) {
      m_equipment.push_back(item);
      item->BindTrack(this);
    }
  }
}

int32_t CSportTrack::GetEquipment(utList_C<CSportEquipment*>& out) const {
  for (CSportEquipment* item : m_equipment) out.AddTail(item);
  return out.GetCount();
}

void CSportTrack::RemoveEquipment(CSportEquipment* item) {
  const auto found = std::find(m_equipment.begin(), m_equipment.end(), item);
  if (found == m_equipment.end()) return;
  m_equipment.erase(found);
  item->UnbindTrack(this);
  std::vector<int32_t> ids;
  for (CSportEquipment* kept : m_equipment) ids.push_back(kept->GetID());
  SetText(u"FieldTrackEquipmentList", SportAttrText::FromIdList(ids));
}

std::vector<SportStatTrack_S> GetStatValues(const std::vector<CSportTrack*>& tracks) {
  // The stored figures' keys, in the order of the reads below.
  enum Key {
    kDistance,
    kTotalTime,
    kMovingTime,
    kSpeed,
    kMovingSpeed,
    kMaxSpeed,
    kHeartRate,
    kMaxHeartRate,
    kAscent,
    kDescent
  };
  const SportKeySet_C keys(
      GetTrackFieldDef, {u"FieldTotalDistance", u"FieldTotalTime", u"TotalMovingTime", u"FieldAverageSpeed",
                         u"FieldAverageMovingSpeed", u"FieldMaxSpeed", u"FieldAverageHeartrRate",
                         u"FieldMaxHeartRate", u"TotalAscent", u"TotalDescent"});
  std::vector<SportStatTrack_S> values;
  values.reserve(tracks.size());
  for (const CSportTrack* track : tracks) {
    if (!track) continue;
    const vrkLine_C* line = track->GetIndexLine();
    SportStatTrack_S& v = values.emplace_back();
    v.distance = keys.Double(line, kDistance);
    v.totalTime = keys.Duration(line, kTotalTime);
    v.movingTime = keys.Duration(line, kMovingTime);
    v.averageSpeed = keys.Double(line, kSpeed);
    v.averageMovingSpeed = keys.Double(line, kMovingSpeed);
    v.averagePace = PaceOf(v.averageSpeed);
    v.averageMovingPace = PaceOf(v.averageMovingSpeed);
    v.maxSpeed = keys.Double(line, kMaxSpeed);
    const CSportUser* owner = track->GetOwner();
    v.calories =
        owner ? CSportTrack::CaloriesFor(track->GetSportType(), owner->GetWeight(), v.distance, v.movingTime)
              : 0.0;
    v.averageHeartRate = keys.Double(line, kHeartRate);
    v.maxHeartRate = keys.Double(line, kMaxHeartRate);
    v.ascent = keys.Double(line, kAscent);
    v.descent = keys.Double(line, kDescent);
  }
  return values;
}

std::optional<double> AggregateStat(int32_t kind, const std::vector<CSportTrack*>& tracks) {
  const std::vector<SportStatTrack_S> values = GetStatValues(tracks);
  return AggregateStat(kind, std::span<const SportStatTrack_S>(values));
}

std::vector<double> GetGroundElevations(const vrkLine_C* line) { return GetDtedElevationSeries(line); }
