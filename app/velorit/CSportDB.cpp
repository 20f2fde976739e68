/*
 * Opens a workspace folder as the sport database, builds the sport objects from its records, and
 * saves or closes them again. Open runs in a fixed order: folder, lock, format upgrade, recovery
 * of track files, project, then Load; later steps rely on the earlier ones. The loaded objects
 * live in the vectors of one shared instance and refer to each other by plain pointers, so
 * DropObjects releases them together. SaveAll brings the users' data, the track files and the
 * project to the store in one save. Type and field pointers are cached for one opened project and
 * dropped when the manager's open serial changes.
 */
#include "velorit/CSportDB.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>

#include "velorit/CFoodRecord.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "FileCopy.h"
#include "FolderUtils.h"
#include "NewFolder.h"
#include "ProjectEntry.h"
#include "ProjectLayout.h"
#include "velorit/SportReadFailure.h"
#include "velorit/SportWorkNames.h"
#include "velorit/VeloritStrings.h"
#include "WorkspaceMgr.h"
#include "utFiles.h"
#include "utText.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kDatabaseFolder = u"db.v5";
constexpr const char16_t* kOldDatabaseFolder = u"db.v4";
constexpr const char16_t* kLockFile = u"single";
constexpr const char16_t* kSportProject = u"SportProjIndex";
// Inside a database folder that is being filled from an older layout.
constexpr const char16_t* kUpgradeMark = u"upgrading";
// Prefix of the folders in which a new database folder is made before it takes its place.
constexpr const char16_t* kNewFolderPrefix = u".db.v5";
constexpr int32_t kProjectCreateAttempts = 6;
// Handed to quit by Fail; a lock wait that runs out hands over 0 instead.
constexpr int32_t kFailureExitCode = 1;
constexpr uint8_t kPOIKind = 9;
constexpr uint8_t kLineKind = 11;

// Makes the database folder with its upgrade mark in one step (NewFolder), so that a second program
// starting at the same moment never finds it without the mark; failure holds the system's reason
// when the folder cannot be made. A folder another program made meanwhile counts as made.
bool MakeMarkedFolder(const utWString_C& databaseFolder, std::error_code& failure) {
  const fs::path target = ToFsPath(databaseFolder);
  NewFolder folder(target);
  FileReplaceResult result = folder.Begin();
  if (result) {
    std::FILE* mark = std::fopen((folder.Staging() / fs::path(kUpgradeMark)).c_str(), "wb");
    // A failing fclose counts like a failing fopen: the folder must not take its place before the
    // mark is known to be in it.
    if (!mark || std::fclose(mark) != 0) result = {folder.Staging(), std::error_code(errno, std::generic_category())};
  }
  if (result) result = folder.Finish();
  // The target is looked at once more, since another program may have put its folder there in the
  // meantime. That is enough to go on, because Open reads the mark later, under the lock.
  if (!result && !IsRealFolder(target)) {
    failure = result.error;
    return false;
  }
  return true;
}

}  // namespace

CSportDB::CSportDB() {
  // The order of this table fixes the statistic kinds: entry 0 is kind 1, "Total Distance", and
  // entry 14 is kind 15, "Number of Activity".
  static constexpr const char16_t* kDefaultCaptions[kStatCaptionCount] = {
      u"Total Distance", u"Total Time",          u"Moving Time",  u"Average Speed",  u"Average Moving Speed",
      u"Average Pace",   u"Average Moving Pace", u"Max Speed",    u"Total Calories", u"Average Heart Rate",
      u"Max Heart Rate", u"Average Cadence",     u"Total Ascent", u"Total Descent",  u"Number of Activity"};
  for (int32_t i = 0; i < kStatCaptionCount; ++i) m_statCaptions[i].Assign(kDefaultCaptions[i]);
}

// m_lapPoints holds plain pointers, which the vector's own destructor would not delete.
CSportDB::~CSportDB() { DropObjects(); }

void CSportDB::DropObjects() {
  // The map points at foods it does not own, so it is emptied before the objects those pointers
  // lead into are destroyed.
  m_foods.clear();
  m_activeUser = nullptr;
  m_orphanRecords.clear();
  m_maintainRecords.clear();
  m_equipment.clear();
  m_tracks.clear();
  m_users.clear();
  // A lap point is either on this list or in m_removedLapPoints, since RemoveLapPoint moves it
  // over. So none is deleted twice.
  for (CSportLapPoint* lapPoint : m_lapPoints) delete lapPoint;
  m_lapPoints.clear();
  m_removedLapPoints.clear();
}

CSportDB& CSportDB::Instance() {
  static CSportDB database;
  return database;
}

void CSportDB::SetInstallDir(const utWString_C& installFolder) {
  WorkspaceMgr::Instance().SetInstallDir(installFolder);
}

void CSportDB::Sleep(int32_t milliseconds) const {
  if (m_prompts.sleep)
    m_prompts.sleep(milliseconds);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The step refers to locals of its caller, and TakeLock reads its result as soon as this returns.
// A runStep prompt must therefore finish the step before it returns.
void CSportDB::RunStep(const std::function<void()>& step) const {
  if (m_prompts.runStep)
    m_prompts.runStep(step);
  else
    step();
}

utWString_C CSportDB::PrepareFolder(const utWString_C& workspace, int32_t& result, std::error_code& failure) {
  result = kOk;
  failure.clear();
  const utWString_C folder = SetTrailingSlash(workspace, false);
  if (folder.IsEmpty() || IsExistingFile(folder)) {
    result = kNoWorkspace;
    return utWString_C();
  }
  // create_directory makes the last level alone: for "a/b" the folder "a" has to exist already.
  // The error_code overload reports a failure in failure instead of throwing.
  if (!IsExistingFolder(folder)) fs::create_directory(ToFsPath(folder), failure);
  const utWString_C database = CombinePath(folder, kDatabaseFolder, false);
  // Whether the folder exists is asked again rather than read from failure, so one that another
  // program made meanwhile is accepted. The database folder is made only when nothing has its
  // name; a file of that name passes here and is left to SetWorkspaceFolder in Open.
  if (!IsExistingFolder(folder) ||
      (utGetFileAttributes(database.GetStr()) == kFileAttrInvalid && !MakeMarkedFolder(database, failure))) {
    result = kFolderFailed;
    return utWString_C();
  }
  return database;
}

bool CSportDB::TakeLock(const utWString_C& databaseFolder) {
  const fs::path file = ToFsPath(CombinePath(databaseFolder, kLockFile, false));
  // The usual case: a free lock is taken at once and no progress window appears.
  if (m_lock.tryLock(file)) return true;
  // Only another program's lock is worth the wait; a lock file that cannot be made never comes.
  if (!m_lock.heldElsewhere()) return false;
  bool taken = false;
  RunStep([this, &file, &taken] {
    // The title says in the user's words what is awaited.
    if (m_prompts.showProgress)
      m_prompts.showProgress(LoadLangString(IDS_WAITING_FOR_WORKSPACE_TITLE).GetStr(), kLockWaitSleeps + 1);
    // What is awaited, so that the window is not a bar alone.
    if (m_prompts.setProgressText) m_prompts.setProgressText(LoadLangString(IDS_WAITING_FOR_WORKSPACE).GetStr());
    int32_t sleeps = 0;
    // Each round sleeps 500 ms and gives up once sleeps reaches 121, so the wait lasts about 60.5
    // seconds. That is why the progress range above is kLockWaitSleeps + 1: the last position
    // shown is 121.
    while (!m_lock.tryLock(file)) {
      Sleep(kLockWaitMs);
      ++sleeps;
      if (m_prompts.setProgress) m_prompts.setProgress(sleeps);
      if (sleeps > kLockWaitSleeps) {
        if (m_prompts.quit) m_prompts.quit(0);
        if (m_prompts.closeProgress) m_prompts.closeProgress();
        return;
      }
    }
    if (m_prompts.closeProgress) m_prompts.closeProgress();
    // Set only when the loop ended with the lock taken; the timeout leaves through the return
    // above and keeps it false.
    taken = true;
  });
  return taken;
}

utWString_C CSportDB::Upgrade(const utWString_C& workspace, const utWString_C& databaseFolder) {
  utWString_C failure;
  // Only files are copied: the copy runs as file work (a worker behind the progress window).
  const auto copy = [&workspace, &databaseFolder, &failure] {
    const utWString_C oldFolder = CombinePath(workspace, kOldDatabaseFolder, false);
    // The older database folder is the source if there is one, otherwise the workspace folder
    // itself. For a new, empty workspace the loop finds nothing to copy and just the mark is
    // removed.
    const bool fromOld = IsExistingFolder(oldFolder);
    CFileInfoArray entries;
    ListFolder(fromOld ? oldFolder : workspace, entries);
    const utWString_C databaseName(kDatabaseFolder);
    const std::u16string stagingPrefix(kNewFolderPrefix);
    for (int i = 0; i < entries.GetSize(); ++i) {
      const CFileInfo& entry = entries[i];
      const std::u16string name = ToText(GetFileName(entry));
      // The lock file in the target is the one this program holds at this moment, so an older one
      // must not be copied over it. A mark from the source says nothing about this upgrade.
      if (name == kLockFile || name == kUpgradeMark) continue;
      // When the workspace itself is the source, the target lies inside it. Without this test the
      // database folder would be copied into itself, along with the folders in which new ones are
      // being made.
      if (!fromOld && (name == ToText(databaseName) || name.starts_with(stagingPrefix))) continue;
      // The sources stay as they are; a copy that fails ends the update, which keeps its mark.
      if (IsFolder(entry)) {
        if (!utCopyFolder(entry.GetPath().GetStr(), SetTrailingSlash(databaseFolder, true).GetStr(), true)) {
          Format(failure, u"%s: %s", entry.GetPath().GetStr(),
                 utGetSystemErrorText(static_cast<int>(utLastError())).GetStr());
          return;
        }
      } else if (const FileReplaceResult copied =
                     ReplaceFileWithCopy(entry.GetPath(), CombinePath(databaseFolder, name.c_str(), false));
                 !copied) {
        Format(failure, u"%s: %s", entry.GetPath().GetStr(), utFromUtf8(copied.error.message()).c_str());
        return;
      }
    }
    // Removed last, after every copy succeeded. If the program ends earlier, the mark is still
    // there and the next Open runs the whole upgrade again.
    utDeleteFile(CombinePath(databaseFolder, kUpgradeMark, false).GetStr());
  };
  if (m_prompts.runFileWork)
    m_prompts.runFileWork(u"Updating DB format", copy);
  else
    copy();
  return failure;
}

// quit is a request that may return, so callers still have to leave with the result given back
// here.
int32_t CSportDB::Fail(int32_t result, const utWString_C& message) {
  if (m_prompts.showMessage) m_prompts.showMessage(message.GetStr());
  if (m_prompts.quit) m_prompts.quit(kFailureExitCode);
  return result;
}

// Open calls this first, also on the very first start, so each step here has to cope with nothing
// being open. The lock is released after the project is closed, so that another program does not
// get in while it is still open.
void CSportDB::Close() {
  // The track files are open in the working copy, which goes with the project.
  CSportTrack::CloseTrackFiles();
  WorkspaceMgr::Instance().CloseProject(false);
  m_lock.release();
  DropObjects();
}

int32_t CSportDB::Open(const char16_t* workspaceFolder) {
  // Whatever an earlier Open left goes first, so that a failed Open leaves nothing open or locked.
  Close();
  WorkspaceMgr& manager = WorkspaceMgr::Instance();
  if (!workspaceFolder) return Fail(kNoWorkspace, utWString_C(u"No workspace folder is set."));
  m_workspace.Assign(workspaceFolder);

  int32_t result = kOk;
  std::error_code failure;
  utWString_C database = PrepareFolder(m_workspace, result, failure);
  if (result == kOk) {
    result = manager.SetWorkspaceFolder(database);
    // The manager's failure codes are one below those of OpenResult: its 11 would become
    // kNoWorkspace, 12. Its success code is left alone.
    if (result != WorkspaceMgr::kOk) result += 1;
  }
  // An empty database path means that PrepareFolder refused the workspace path; a filled one means
  // that the manager refused the database folder. The message names the path concerned.
  if (result != kOk) {
    utWString_C message;
    if (result == kNoWorkspace && m_workspace.IsEmpty())
      message.Assign(u"No workspace folder is set.");
    else if (result == kNoWorkspace)
      Format(message, u"The folder \"%s\" can not be used: a file has its name.",
             database.IsEmpty() ? m_workspace.GetStr() : database.GetStr());
    else if (failure)
      Format(message, u"Can not create the database folder in \"%s\": %s.", m_workspace.GetStr(),
             utGetSystemErrorText(failure.value()).GetStr());
    else
      Format(message, u"Can not create the database folder in \"%s\".", m_workspace.GetStr());
    return Fail(result, message);
  }
  // The lock comes first, so that two programs never upgrade at once.
  if (!TakeLock(database)) {
    // After a wait that ran out, quit has already been asked for and the user has seen the waiting
    // window, so no message follows. Otherwise the lock file could not be made, and the system's
    // reason is shown.
    if (m_lock.heldElsewhere()) return kLockTimeout;
    utWString_C message;
    Format(message, u"The workspace \"%s\" cannot be written: %s.", m_workspace.GetStr(),
           utGetSystemErrorText(m_lock.error()).GetStr());
    return Fail(kNotWritable, message);
  }
  // The mark is read only now that the lock is held: a program waited for in TakeLock may have
  // finished the upgrade in the meantime.
  if (IsExistingFile(CombinePath(database, kUpgradeMark, false))) {
    if (const utWString_C failed = Upgrade(m_workspace, database); !failed.IsEmpty()) {
      // Fail shows a message that can stay open for long; the lock is given up first, so the
      // workspace is not held meanwhile.
      m_lock.release();
      utWString_C message;
      Format(message,
             u"Can not update the DB format: %s. The old data stays as it was; the update is tried again at the "
             u"next start.",
             failed.GetStr());
      return Fail(kUpgradeFailed, message);
    }
  }
  // Runs under the lock and before the project is opened. The files put back may no longer match
  // the stored summaries, so their names are kept for ResummarizeTracks, which needs the tracks
  // that Load builds.
  const std::vector<std::u16string> restored = CSportTrack::RecoverEditBackups(database);

  const utWString_C project(kSportProject);
  manager.SetCompanionFiles(&CSportTrack::TrackFileCopies, SportCompanionNoun());
  int32_t error = 0;
  if (!manager.ProjectExists(project)) {
    // Ends at the first success, or when the project turns out to exist already. Other errors are
    // tried up to six times and not reported here: whether OpenProject yields an active project
    // decides.
    for (int32_t attempt = 0; attempt < kProjectCreateAttempts; ++attempt)
      if (manager.NewProject(project, error) || error == WorkspaceMgr::kProjectExists) break;
  }
  manager.OpenProject(project, error);
  if (!manager.GetActiveProject()) {
    m_lock.release();
    utWString_C message;
    // The result converts to true when the copy went well, so the negation is the failed copy.
    if (!manager.GetCopyFailure()) {
      // The stored database is not at fault: its working copy could not be made.
      Format(message, u"Can not open DB: %s.", manager.GetCopyFailure().Message().c_str());
      return Fail(kProjectFailed, message);
    }
    utWString_C stored;
    EntryPathInFolder(database, project, stored);
    const SportReadFailure_S failure =
        DescribeUnreadableDatabase(CombinePath(stored, kProjectDatabaseFile, false));
    Format(message, u"Can not open DB \"%s\": %s.", failure.file.GetStr(), failure.reason.GetStr());
    return Fail(kProjectFailed, message);
  }
  // Registered before Load and ResummarizeTracks, since the latter may already save.
  // SaveTrackFiles writes its failure into m_saveFailure, where SaveAll looks for it after the
  // project's save.
  manager.SetCompanionDatabases(
      {&CSportTrack::OpenTrackProjects, [this] { return CSportTrack::SaveTrackFiles(m_saveFailure); }});
  Load();
  ResummarizeTracks(restored);
  return kOk;
}

void CSportDB::ResummarizeTracks(const std::vector<std::u16string>& trackFiles) {
  // With nothing put back there is nothing to recompute, and opening the database causes no save.
  if (trackFiles.empty()) return;
  for (const auto& track : m_tracks) {
    const utWString_C file = track->GetTrackFile();
    if (std::find(trackFiles.begin(), trackFiles.end(), ToText(file)) != trackFiles.end())
      track->UpdateStatistics();
  }
  // The summaries agree with the track files put back from here on, also after a kill.
  SaveAll();
}

namespace {

template <class Visit>
void ForEachPOI(const CSportDB& db, const char16_t* typeName, Visit visit) {
  // The records are gathered before the first visit, and GetNext moves on before visit runs, so a
  // visitor does not affect the position in the list.
  utList_C<vrkPOI_C*> records;
  db.GetTypedPOIs(typeName, records);
  for (utListNode_S* pos = records.GetHeadPosition(); pos;) visit(utList_C<vrkPOI_C*>::GetNext(pos));
}

// Tracks stored before this version get their statistics computed again.
constexpr double kCurrentTrackVersion = 0.108;

}  // namespace

// The order matters, because each kind of object looks up those built before it: tracks and
// equipment need the users, maintenance records need the equipment, and the tracks' equipment
// lists come after both. Old tracks are updated last, when all links stand.
void CSportDB::Load() {
  ForEachPOI(*this, kTypeUser, [this](vrkPOI_C* record) {
    m_users.push_back(std::make_unique<CSportUser>(record));
    // If several stored users are flagged active, the last one loaded wins.
    if (m_users.back()->IsActive()) m_activeUser = m_users.back().get();
  });
  utList_C<vrkLine_C*> lines;
  GetTrackLines(lines);
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    CSportTrack* track =
        AdoptTrack(std::make_unique<CSportTrack>(utList_C<vrkLine_C*>::GetNext(pos), nullptr));
    // A track whose owner is not found stays in m_tracks without one; it is loaded, but belongs to
    // no user's list.
    if (CSportUser* owner = FindUserById(track->GetOwnerID())) {
      owner->AddTrack(track);
      track->AttachOwner(owner);
    }
  }
  ForEachPOI(*this, kTypeDateRecord, [this](vrkPOI_C* record) {
    // Load hands a record back only when its user is unknown; it is kept here so that it has an
    // owner in memory.
    if (std::unique_ptr<CSportDateRecord> orphan = CSportDateRecord::Load(record))
      m_orphanRecords.push_back(std::move(orphan));
  });
  // Waits until all daily records are read, since weights are carried from record to record.
  for (const auto& user : m_users) user->CarryWeightsForward();
  ForEachPOI(*this, kTypeEquipment, [this](vrkPOI_C* record) {
    CSportEquipment* item = AdoptEquipment(std::make_unique<CSportEquipment>(record));
    if (item->GetOwner()) item->GetOwner()->AddEquipment(item);
  });
  ForEachPOI(*this, kTypeMaintainRecord, [this](vrkPOI_C* record) {
    CSportMaintainRecord* maintenance = AdoptMaintainRecord(std::make_unique<CSportMaintainRecord>(record));
    if (maintenance->GetEquipment()) maintenance->GetEquipment()->AddMaintainRecord(maintenance);
  });
  for (const auto& track : m_tracks) track->LoadEquipment();
  ForEachPOI(*this, kTypeLapPoint,
             [this](vrkPOI_C* record) { m_lapPoints.push_back(new CSportLapPoint(record)); });
  UpdateOldTracks();
}

void CSportDB::UpdateOldTracks() {
  RunStep([this] {
    // The dialog comes up at the first old track; until then it only follows the tracks.
    bool shown = false;
    for (const auto& user : m_users) {
      utList_C<CSportTrack*> tracks;
      const int32_t count = user->QueryTracks(CSportTrackFilter(), tracks, true);
      // The window opened for an earlier user stays up, so its range is set to this user's track
      // count.
      if (shown && m_prompts.setProgressRange) m_prompts.setProgressRange(count);
      int32_t index = 0;
      for (utListNode_S* pos = tracks.GetHeadPosition(); pos; ++index) {
        CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
        // A track stored with version 0.107 is computed again, one with 0.108 is not.
        const bool old = track->GetDBVersion() < kCurrentTrackVersion;
        if (old && !shown) {
          if (m_prompts.showProgress) m_prompts.showProgress(u"Updating DB", count);
          shown = true;
        }
        // Tracks before the first old one pass unseen. If the third of five tracks is the first
        // old one, the window opens with range 5 at position 2 and then follows the remaining
        // tracks too, old or not.
        if (!shown) continue;
        if (m_prompts.setProgress) m_prompts.setProgress(index);
        if (m_prompts.setProgressText) m_prompts.setProgressText(track->GetTrackName().GetStr());
        if (old) track->UpdateStatistics();
      }
    }
    if (shown && m_prompts.closeProgress) m_prompts.closeProgress();
  });
}

void CSportDB::SetActiveUser(CSportUser* user) {
  m_activeUser = user;
  // The flag is set on every user, so at most one stays active; null leaves none.
  for (const auto& each : m_users) each->SetActive(each.get() == user);
}

int32_t CSportDB::FindUsers(const char16_t* filter, utList_C<CSportUser*>& out) const {
  const std::u16string part(filter ? filter : u"");
  for (const auto& user : m_users) {
    const utWString_C name = user->GetName();
    if (part.empty() ||
        std::u16string(name.GetStr() ? name.GetStr() : u"").find(part) != std::u16string::npos)
      out.AddTail(user.get());
  }
  // This counts the whole list, including entries the caller had in it before; ListFoods, by
  // contrast, empties its list first.
  return out.GetCount();
}

CSportUser* CSportDB::NewUser(const utWString_C& name, bool makeActive) {
  if (!WorkspaceMgr::Instance().GetActiveProject()) return nullptr;
  vrkPOI_C* record =
      NewTypedPOI(kTypeUser, name, duCoordinate_C(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate));
  if (!record) return nullptr;
  m_users.push_back(std::make_unique<CSportUser>(record));
  CSportUser* user = m_users.back().get();
  if (makeActive) SetActiveUser(user);
  return user;
}

int32_t CSportDB::DeleteUser(CSportUser* user) {
  // The search compares addresses and does not look into the object, so a pointer to a user
  // already deleted is simply not found. The result is 0 in that case too.
  const auto found =
      std::find_if(m_users.begin(), m_users.end(), [user](const auto& each) { return each.get() == user; });
  if (found == m_users.end()) return 0;
  // No other user is chosen in its place; GetActiveUser gives null until SetActiveUser is called.
  if (m_activeUser == user) m_activeUser = nullptr;
  // What pointed at the user stays with no owner, also in the store: the user's record identifier
  // is given to the next record made, and a later user must not take what named this one.
  for (const auto& track : m_tracks)
    if (track->GetOwner() == user) track->DropOwner();
  for (const auto& item : m_equipment)
    if (item->GetOwner() == user) item->ForgetOwner();
  user->DropDateRecordOwners();
  if (user->GetRecord() && WorkspaceMgr::Instance().GetActiveProject()) DeletePOI(user->GetRecord());
  // Destroys the user object, so it comes after the steps that still use it; the caller's pointer
  // is invalid from here on.
  m_users.erase(found);
  return 0;
}

CSportUser* CSportDB::FindUserById(int32_t id) const {
  for (const auto& user : m_users)
    if (user->GetID() == id) return user.get();
  return nullptr;
}

CSportEquipment* CSportDB::FindEquipment(int32_t id) const {
  // Searches through the users, so equipment without an owner is not found although m_equipment
  // keeps it.
  for (const auto& user : m_users)
    if (CSportEquipment* item = user->FindEquipment(id)) return item;
  return nullptr;
}

// The vector holds pointers to the objects, so the returned address stays valid when the vector
// grows. The same goes for the other two Adopt methods.
CSportEquipment* CSportDB::AdoptEquipment(std::unique_ptr<CSportEquipment> item) {
  m_equipment.push_back(std::move(item));
  return m_equipment.back().get();
}

CSportMaintainRecord* CSportDB::AdoptMaintainRecord(std::unique_ptr<CSportMaintainRecord> record) {
  m_maintainRecords.push_back(std::move(record));
  return m_maintainRecords.back().get();
}

CSportTrack* CSportDB::AdoptTrack(std::unique_ptr<CSportTrack> track) {
  m_tracks.push_back(std::move(track));
  return m_tracks.back().get();
}

void CSportDB::AddFood(CFoodRecord* food) {
  const utWString_C name = food->GetName();
  // A later food of the same name replaces the earlier entry; the earlier object is not deleted,
  // as the map owns none. A null name is filed under the empty string.
  m_foods[std::u16string(name.GetStr() ? name.GetStr() : u"")] = food;
}

void CSportDB::ForgetFood(const CFoodRecord* food) {
  // Compares the object, not its name: if a newer food has taken over the name "Apple", forgetting
  // the older one leaves the newer entry in place.
  std::erase_if(m_foods, [food](const auto& entry) { return entry.second == food; });
}

int32_t CSportDB::ListFoods(const char16_t* filter, utList_C<CFoodRecord*>& out) const {
  out.RemoveAll();
  const std::u16string part(filter ? filter : u"");
  // The map is unordered, so the foods come in no particular order.
  for (const auto& [name, food] : m_foods)
    if (part.empty() || name.find(part) != std::u16string::npos) out.AddTail(food);
  return out.GetCount();
}

CSportLapPoint* CSportDB::NewLapPoint(int32_t lapType, const utWString_C& name, double latitude,
                                      double longitude) {
  if (!WorkspaceMgr::Instance().GetActiveProject()) return nullptr;
  // The coordinate takes longitude first, the reverse of this method's parameters.
  vrkPOI_C* record = NewTypedPOI(kTypeLapPoint, name, duCoordinate_C(longitude, latitude, kUnsetCoordinate));
  if (!record) return nullptr;
  auto* lapPoint = new CSportLapPoint(record);
  lapPoint->SetLapType(lapType);
  m_lapPoints.push_back(lapPoint);
  return lapPoint;
}

void CSportDB::RemoveLapPoint(CSportLapPoint* lapPoint) {
  const auto found = std::find(m_lapPoints.begin(), m_lapPoints.end(), lapPoint);
  if (found == m_lapPoints.end()) return;
  m_lapPoints.erase(found);
  lapPoint->DeleteFromDB();
  // Ownership passes from the plain list to this vector, which keeps the object alive until
  // DropObjects.
  m_removedLapPoints.emplace_back(lapPoint);
}

int32_t CSportDB::GetTypedPOIs(const char16_t* typeName, utList_C<vrkPOI_C*>& out) const {
  // FindType does not create, so a project without this type yet gives 0 and stays unchanged.
  // NewTypedPOI uses FindOrCreateType instead, because it has a record to store.
  const vrkType_C* type = WorkspaceMgr::Instance().FindType(kPOIKind, typeName);
  return type ? type->GetPOIs(out) : 0;
}

int32_t CSportDB::GetTrackLines(utList_C<vrkLine_C*>& out) const {
  const vrkType_C* type = WorkspaceMgr::Instance().FindType(kLineKind, kTypeTrack);
  if (!type) return 0;
  utList_C<vrkLine_C*> lines;
  type->GetLines(lines);
  int32_t count = 0;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    // A deleted track keeps its index line under the reserved name; without this test it would be
    // loaded as a track again.
    if (utWcsEqual(line->name, kDeletedTrackName, false)) continue;
    out.AddTail(line);
    ++count;
  }
  return count;
}

vrkPOI_C* CSportDB::NewTypedPOI(const char16_t* typeName, const utWString_C& name,
                                const duCoordinate_C& coordinate) {
  WorkspaceMgr& manager = WorkspaceMgr::Instance();
  const vrkType_C* type = manager.FindOrCreateType(kPOIKind, typeName);
  return type ? CreatePOI(manager.GetActiveProject(), name.GetStr(), type, duPoint_C(-1, -1), coordinate,
                          nullptr, 0)
              : nullptr;
}

int32_t CSportDB::SaveAll() {
  // Cleared first, so that an earlier save's failure is not reported for this one.
  m_saveFailure = SportSaveFailure_S();
  for (const auto& user : m_users) user->Save();
  // The save commits the track files with the sport database (SetCompanionDatabases) and stores
  // them as one, so that summaries and track files always agree. A track file that cannot be
  // committed keeps the whole save back, and the work stays in the working copy.
  WorkspaceMgr& manager = WorkspaceMgr::Instance();
  const int32_t result = manager.SaveProject();
  // SaveProject has run SaveTrackFiles, which may have filled in m_saveFailure. That came before
  // the project's own failure and is the one to show, so it is not overwritten below.
  if (m_saveFailure.Failed()) return result;
  // A failed save without a store error means that the project database itself could not be
  // committed. With a store error, the commit went through and writing to the stored files failed,
  // so that file and reason are described.
  if (result == WorkspaceMgr::kSaveFailed && !manager.GetStoreFailure().error) {
    m_saveFailure = DescribeCommitFailure(manager.GetActiveProject(),
                                          CombinePath(manager.GetProjectFolder(), kProjectDatabaseFile, false));
  } else if (result != WorkspaceMgr::kOk) {
    const FileReplaceResult& stored = manager.GetStoreFailure();
    m_saveFailure = DescribeSaveFailure(utWString_C(stored.file.u16string().c_str()), stored.error.message().c_str());
  }
  return result;
}

int32_t CSportDB::ReopenLostTrackFiles() {
  if (!CSportTrack::HasLostTrackFiles()) return WorkspaceMgr::kOk;
  CSportTrack::ReopenLostTrackFiles();
  return SaveAll();
}

void CSportDB::SetStatCaptions(const utWString_C (&captions)[kStatCaptionCount]) {
  for (int32_t i = 0; i < kStatCaptionCount; ++i) m_statCaptions[i] = captions[i];
}

utWString_C CSportDB::GetStatCaption(int32_t kind) const {
  // Kinds count from 1 and the array from 0: kind 1 reads entry 0 and kind 15 entry 14, while 0
  // and 16 give "Type".
  return kind >= 1 && kind <= kStatCaptionCount ? m_statCaptions[kind - 1] : utWString_C(u"Type");
}

vrkType_C* CSportDB::CachedType(TypeCache& cache, uint8_t kind, const char16_t* name) {
  WorkspaceMgr& manager = WorkspaceMgr::Instance();
  // What was found in a project that is closed now must not be handed out.
  if (!manager.GetActiveProject() || m_cacheSerial != manager.GetOpenSerial()) {
    m_trackType = m_userType = m_dateRecordType = TypeCache();
    m_cacheSerial = manager.GetOpenSerial();
    if (!manager.GetActiveProject()) return nullptr;
  }
  // A null result is not kept as an answer: the next call tries again.
  if (!cache.type) cache.type = manager.FindOrCreateType(kind, name);
  return cache.type;
}

vrkValD_C* CSportDB::CachedField(TypeCache& cache, vrkType_C* type, const char16_t* name) {
  if (!type || !name) return nullptr;
  // The fields belong to the type in the same cache and are cleared with it. Callers must
  // therefore get the type through CachedType first, which drops entries of a closed project.
  const auto found = cache.fields.find(name);
  if (found != cache.fields.end()) return found->second;
  vrkValD_C* def = WorkspaceMgr::Instance().FindOrCreateValueDef(type, name, 1, false);
  // Only definitions that were found or made are remembered, so a failed lookup is repeated next
  // time.
  if (def) cache.fields.emplace(name, def);
  return def;
}

vrkType_C* CSportDB::GetTrackType() { return CachedType(m_trackType, kLineKind, kTypeTrack); }
vrkType_C* CSportDB::GetUserType() { return CachedType(m_userType, kPOIKind, kTypeUser); }
vrkType_C* CSportDB::GetDateRecordType() { return CachedType(m_dateRecordType, kPOIKind, kTypeDateRecord); }
vrkValD_C* CSportDB::GetTrackFieldDef(const char16_t* name) {
  // The cache is passed by reference and GetTrackType runs before CachedField's body, so the
  // lookup sees a cache already checked against the open project. The two methods below work the
  // same way.
  return CachedField(m_trackType, GetTrackType(), name);
}
vrkValD_C* CSportDB::GetUserFieldDef(const char16_t* name) {
  return CachedField(m_userType, GetUserType(), name);
}
vrkValD_C* CSportDB::GetDateRecordFieldDef(const char16_t* name) {
  return CachedField(m_dateRecordType, GetDateRecordType(), name);
}

// These free functions forward to the shared instance. Inside the class, the same names without a
// qualifier mean the members.
vrkType_C* GetTrackType() { return CSportDB::Instance().GetTrackType(); }
vrkType_C* GetUserType() { return CSportDB::Instance().GetUserType(); }
vrkType_C* GetDateRecordType() { return CSportDB::Instance().GetDateRecordType(); }
vrkValD_C* GetTrackFieldDef(const char16_t* name) { return CSportDB::Instance().GetTrackFieldDef(name); }
vrkValD_C* GetUserFieldDef(const char16_t* name) { return CSportDB::Instance().GetUserFieldDef(name); }
vrkValD_C* GetDateRecordFieldDef(const char16_t* name) {
  return CSportDB::Instance().GetDateRecordFieldDef(name);
}
