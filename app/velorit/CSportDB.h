#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "FileLock.h"
#include "velorit/SportSaveFailure.h"
#include "duGeometry.h"
#include "utList.h"
#include "utWString.h"

class CFoodRecord;
class CSportDateRecord;
class CSportEquipment;
class CSportLapPoint;
class CSportMaintainRecord;
class CSportTrack;
class CSportUser;
struct vrkLine_C;
struct vrkPOI_C;
struct vrkType_C;
struct vrkValD_C;

// What the sport database shows and asks of the program while it opens; the program fills these
// in (dialogs, message box, quit). Unset entries do nothing, except sleep, which sleeps, and
// runStep, which runs the step.
struct SportDBPrompts_S {
  // Runs a step of the open that shows progress (the lock wait, the update of old tracks;
  // showProgress to closeProgress are called inside it) behind one progress window.
  std::function<void(const std::function<void()>& step)> runStep;
  // The progress window, no Cancel; positions run from 0 to range.
  std::function<void(const char16_t* title, int32_t range)> showProgress;
  std::function<void(int32_t position)> setProgress;
  std::function<void(int32_t range)> setProgressRange;
  std::function<void(const char16_t* text)> setProgressText;  // the first text line
  std::function<void()> closeProgress;
  std::function<void(const char16_t* text)> showMessage;  // OK only
  std::function<void(int32_t exitCode)> quit;             // ends the program
  std::function<void(int32_t milliseconds)> sleep;
  // Runs work on files only (the format update's copies), on a worker behind a progress window
  // with the title, and returns once it ended.
  std::function<void(const char16_t* title, const std::function<void()>& work)> runFileWork;
};

// Velorit's sport database: the user's workspace brought up to the current storage generation
// ("db.v5"), guarded against a second running program by the lock file "single", with the sport
// project "SportProjIndex" open through the workspace manager.
class CSportDB {
 public:
  enum OpenResult : int32_t {
    kOk = 0,
    kFolderFailed = 3,  // the workspace or database folder could not be made
    kNotWritable = 4,   // the database folder takes no lock file: the workspace cannot be written
    kLockTimeout = 10,  // another program kept the lock for the whole wait; quit was asked for
    kNoWorkspace = 12,  // no workspace given, or the database folder path names a file
    kProjectFailed =
        16,  // the sport project could not be opened; "Can not open DB" was shown with the file and why
    kUpgradeFailed = 17,  // an entry of the format update could not be copied, which was shown; its mark stays
  };
  // Root types of the sport project: POI types (kind 9) and the line type of tracks (kind 11).
  static constexpr const char16_t* kTypeUser = u"TypeUser";
  static constexpr const char16_t* kTypeTrack = u"TypeTrack";
  static constexpr const char16_t* kTypeDateRecord = u"TypeDateRecord";
  static constexpr const char16_t* kTypeEquipment = u"VrkTypeNameEquipment";
  static constexpr const char16_t* kTypeMaintainRecord = u"VrkTypeNameMaintainRecord";
  static constexpr const char16_t* kTypeLapPoint = u"LapPointTypeName";
  // Name of the index line of a track that was deleted; such lines are not loaded.
  static constexpr const char16_t* kDeletedTrackName = u"___Deleted_Track___";
  static constexpr int32_t kLockWaitMs = 500;
  static constexpr int32_t kLockWaitSleeps = 120;
  static constexpr int32_t kStatCaptionCount = 15;

  static CSportDB& Instance();
  CSportDB(const CSportDB&) = delete;
  CSportDB& operator=(const CSportDB&) = delete;

  void SetPrompts(SportDBPrompts_S prompts) { m_prompts = std::move(prompts); }
  void SetInstallDir(const utWString_C& installFolder);
  // Opens the workspace; 0 or an OpenResult. Every failure is shown to the user (a lock that
  // stays taken only by the waiting dialog) and the program is asked to quit: it does not run on
  // without its database.
  int32_t Open(const char16_t* workspaceFolder);
  // Closes the project, drops its objects and gives the workspace lock up, as the program's end
  // does; the next Open (in this or another process) starts afresh.
  void Close();
  const char16_t* GetWorkspaceFolder() const { return m_workspace.GetStr(); }
  // Saves every user's goal settings, daily records and equipment, the open track files and the
  // sport project; 0 or the workspace manager's save code. A track file that cannot be committed
  // gives kSaveFailed (or the project's own failure code) but keeps nothing else from the disk; an
  // activity whose track file holds its line under an older name finds it by its start. What
  // failed first (a track file before the project) is kept for the user until the next save.
  int32_t SaveAll();
  const SportSaveFailure_S& GetSaveFailure() const { return m_saveFailure; }
  // Opens the track files again that a save found rolled back (CSportTrack::ReopenLostTrackFiles)
  // and saves, so that the stored summaries are those of the files; the save's result, 0 when no
  // track file was to be opened again.
  int32_t ReopenLostTrackFiles();

  // Users, in load and creation order; the database owns them.
  CSportUser* GetActiveUser() const { return m_activeUser; }
  void SetActiveUser(CSportUser* user);
  // Appends the users whose name holds the filter (case-sensitive; every user for an empty or
  // null filter); the list's count.
  int32_t FindUsers(const char16_t* filter, utList_C<CSportUser*>& out) const;
  // A new user with its POI; null when no project is open or the POI cannot be made.
  CSportUser* NewUser(const utWString_C& name, bool makeActive);
  // Deletes the user's POI and the user; its tracks, equipment and daily records stay stored.
  int32_t DeleteUser(CSportUser* user);
  CSportUser* FindUserById(int32_t id) const;
  int32_t GetUserCount() const { return static_cast<int32_t>(m_users.size()); }

  // Equipment of every user by record identifier, in user order.
  CSportEquipment* FindEquipment(int32_t id) const;
  // The database keeps the objects that users and items make until it is opened again.
  CSportEquipment* AdoptEquipment(std::unique_ptr<CSportEquipment> item);
  CSportMaintainRecord* AdoptMaintainRecord(std::unique_ptr<CSportMaintainRecord> record);
  CSportTrack* AdoptTrack(std::unique_ptr<CSportTrack> track);

  // Known foods: the latest entry per name. Entries leave it when their day drops them.
  void AddFood(CFoodRecord* food);
  void ForgetFood(const CFoodRecord* food);
  // Empties the list, then the foods whose name holds the filter (every food for an empty one).
  int32_t ListFoods(const char16_t* filter, utList_C<CFoodRecord*>& out) const;
  bool HoldsLock() const { return m_lock.isHeld(); }

  // A new lap point with its POI at the position (degrees), its lap type stored; null when no
  // project is open or the POI cannot be made.
  CSportLapPoint* NewLapPoint(int32_t lapType, const utWString_C& name, double latitude, double longitude);
  // Deletes the lap point from the database and takes it off the list; nothing for a lap point
  // not on the list. The object itself stays valid (without record) until the database is
  // opened again or the program ends, for views that still hold it.
  void RemoveLapPoint(CSportLapPoint* lapPoint);
  const std::vector<CSportLapPoint*>& GetLapPoints() const { return m_lapPoints; }

  // The records the sport objects are built from: every POI of the named POI type of the sport
  // project, and every index line of the track type except deleted tracks. Nothing is created;
  // the count appended.
  int32_t GetTypedPOIs(const char16_t* typeName, utList_C<vrkPOI_C*>& out) const;
  int32_t GetTrackLines(utList_C<vrkLine_C*>& out) const;
  // A new POI of the named POI type (made when missing) without a map position (pixel -1, -1);
  // null when no project is open or the store refuses.
  vrkPOI_C* NewTypedPOI(const char16_t* typeName, const utWString_C& name, const duCoordinate_C& coordinate);

  void SetStatCaptions(const utWString_C (&captions)[kStatCaptionCount]);
  // Caption of statistic kind 1..15 (the English defaults until replaced); "Type" otherwise.
  utWString_C GetStatCaption(int32_t kind) const;

  // The common types of the sport project and their attribute keys, looked up once per open.
  vrkType_C* GetTrackType();
  vrkType_C* GetUserType();
  vrkType_C* GetDateRecordType();
  vrkValD_C* GetTrackFieldDef(const char16_t* name);
  vrkValD_C* GetUserFieldDef(const char16_t* name);
  vrkValD_C* GetDateRecordFieldDef(const char16_t* name);

 private:
  struct TypeCache {
    vrkType_C* type = nullptr;
    std::map<std::u16string, vrkValD_C*, std::less<>> fields;  // found by name without a copy
  };

  CSportDB();
  ~CSportDB();
  // Builds the sport objects of the open project.
  void Load();
  void DropObjects();
  void UpdateOldTracks();
  // Computes the statistics of the tracks stored in those track files again and saves.
  void ResummarizeTracks(const std::vector<std::u16string>& trackFiles);
  // The database folder after the storage upgrade; empty when the workspace names a file.
  // failure: the system's reason when a folder could not be made.
  utWString_C PrepareFolder(const utWString_C& workspace, int32_t& result, std::error_code& failure);
  // Takes the database folder's lock, waiting while another program holds it; false when the wait
  // ran out or the lock file cannot be made.
  bool TakeLock(const utWString_C& databaseFolder);
  // Copies the older generation's entries into the database folder and removes the upgrade mark;
  // the first copy that failed (the entry and why) ends it with the mark kept, else empty.
  utWString_C Upgrade(const utWString_C& workspace, const utWString_C& databaseFolder);
  vrkType_C* CachedType(TypeCache& cache, uint8_t kind, const char16_t* name);
  vrkValD_C* CachedField(TypeCache& cache, vrkType_C* type, const char16_t* name);
  void Sleep(int32_t milliseconds) const;
  void RunStep(const std::function<void()>& step) const;
  // Shows the failure and asks the program to quit; returns the result.
  int32_t Fail(int32_t result, const utWString_C& message);

  SportDBPrompts_S m_prompts;
  utWString_C m_workspace;
  std::array<utWString_C, kStatCaptionCount> m_statCaptions;
  platform::FileLock m_lock;
  TypeCache m_trackType;
  TypeCache m_userType;
  TypeCache m_dateRecordType;
  uint32_t m_cacheSerial = 0;
  std::vector<CSportLapPoint*> m_lapPoints;  // owned
  std::vector<std::unique_ptr<CSportLapPoint>> m_removedLapPoints;
  CSportUser* m_activeUser = nullptr;
  std::vector<std::unique_ptr<CSportUser>> m_users;
  std::vector<std::unique_ptr<CSportTrack>> m_tracks;
  std::vector<std::unique_ptr<CSportEquipment>> m_equipment;
  std::vector<std::unique_ptr<CSportMaintainRecord>> m_maintainRecords;
  // Daily records whose stored user is unknown.
  std::vector<std::unique_ptr<CSportDateRecord>> m_orphanRecords;
  std::unordered_map<std::u16string, CFoodRecord*> m_foods;
  SportSaveFailure_S m_saveFailure;
};

vrkType_C* GetTrackType();
vrkType_C* GetUserType();
vrkType_C* GetDateRecordType();
vrkValD_C* GetTrackFieldDef(const char16_t* name);
vrkValD_C* GetUserFieldDef(const char16_t* name);
vrkValD_C* GetDateRecordFieldDef(const char16_t* name);
