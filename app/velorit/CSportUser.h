#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "velorit/CSportDate.h"
#include "velorit/CSportGoal.h"
#include "velorit/CSportObj.h"
#include "LoggerProgress.h"
#include "utList.h"
#include "utWString.h"

class CSportDateRecord;
class CSportEquipment;
class CSportTrack;
struct CSportTrackFilter;
struct vrkLine_C;
struct vrkPOI_C;

// One person who records activities: a profile on a POI of the user type, the goal settings,
// the daily records, the equipment and the list of activities (which the sport database owns).
class CSportUser : public CSportObj {
 public:
  enum Gender_E : int32_t { kMale = 0, kFemale = 1 };

  explicit CSportUser(vrkPOI_C* record);
  ~CSportUser() override;
  CSportUser(const CSportUser&) = delete;
  CSportUser& operator=(const CSportUser&) = delete;
  int GetObjType() const override { return kUser; }

  vrkPOI_C* GetRecord() const { return m_record; }
  // The record's identifier; 0 without record.
  int32_t GetID() const { return m_id; }
  utWString_C GetName() const { return m_name; }
  int32_t GetGender() const { return m_gender; }
  double GetWeight() const { return m_weight; }
  double GetHeight() const { return m_height; }
  CSportDate GetBirthDate() const { return m_birthDate; }
  bool IsActive() const { return m_active; }
  CSportGoal& GetGoal() { return m_goal; }

  // Sets the name and renames the user's record (saved at once).
  void SetName(const utWString_C& name);
  // Each sets the field, then writes it when the sport database is open.
  void SetGender(int32_t gender);
  void SetWeight(double kilograms);
  void SetHeight(double centimetres);
  void SetBirthDate(const CSportDate& date);
  void SetActive(bool active);

  // Writes the goal settings, every daily record and every equipment item.
  void Save();
  void SaveGoal();

  // Reading the logger (a parameter logger through its session). Results of ReadDeviceLog.
  enum ReadResult_E : int32_t { kReadOk = 0, kTrackFileFailed = 3, kNoProject = 18, kLoggerFailed = 26 };
  static constexpr const char16_t* kTrackFileStem = u"TrackFile";
  // Runs a task on the interface thread, later (after a worker's run) or now; empty: now.
  using HandOver_F = std::function<void(std::function<void()> task)>;
  // The folders a log read makes its track file in (the working copy) and keeps its name free of
  // (the workspace), read on the interface thread before the read.
  struct TrackFileFolders_S {
    utWString_C workspace;
    utWString_C working;
  };
  // None while no sport project is open.
  static std::optional<TrackFileFolders_S> TrackFileFolders();
  // Downloads the log into the lines of a new track file project ("TrackFile_<n>" in the working
  // copy, a name the workspace has not taken, handed back; kNoProject without folders) and appends the lines
  // the user has no track of yet. It can run on a worker thread, which then reads and writes the new track
  // file only: the lines are compared with the user's tracks and appended, and the new track file joins the
  // open ones (which the windows read), in the task handed to `handOver`, which `lines` must outlive. On a
  // logger failure the logger's code is in sessionResult, the new track file is removed again and the result
  // is kLoggerFailed. The cancel flag (none by default) ends the session's waits for the logger at once.
  int32_t ReadDeviceLog(const std::optional<TrackFileFolders_S>& folders, utList_C<vrkLine_C*>& lines,
                        utWString_C& projectName, int32_t subtype, bool autoScan, int32_t comPort,
                        LoggerProgressCallback callback, void* userData, int32_t& sessionResult,
                        const std::atomic<bool>* cancel = nullptr, const HandOver_F& handOver = {});
  // The logger session's result: 0 cleared.
  int32_t ClearDeviceLog(int32_t subtype, bool autoScan, int32_t comPort, LoggerProgressCallback callback,
                         void* userData, const std::atomic<bool>* cancel = nullptr);
  // A new activity of the user whose geometry is the line of the track file; null when no project
  // is open or the index line cannot be made.
  CSportTrack* CreateTrackFromLine(vrkLine_C* line, const utWString_C& trackFile, int32_t sportType);

  // The daily health data of the span as a spreadsheet: name, gender and birth date on top, a
  // header row and a row per day with the chosen fields (Weight, Body Fat, Calories Intake,
  // Workout Calories, Workout Time, Blood Pressure, Waist, Heart Rate). Written into the folder.
  static constexpr int32_t kHealthFields = 8;
  bool ExportHealthData(const CSportDateSpan& span, const bool (&fields)[kHealthFields],
                        const utWString_C& folder, utWString_C* writtenPath = nullptr);

  // Tracks.
  void AddTrack(CSportTrack* track);
  void RemoveTrack(CSportTrack* track);
  // Whether every point time lies in the read span of one of the user's tracks: a line read again
  // is known also after its activity was edited (drift points removed, cut, split), while a line
  // that holds a point no activity was read with (the logger recorded on into the same track) is
  // new. False without any time.
  bool HoldsPointTimes(const std::vector<SportTime>& times);
  void SortTracks();
  // Every track by start time, the order of QueryTracks; valid until a track is added or removed.
  const std::vector<CSportTrack*>& GetSortedTracks();
  int32_t QueryTracks(const CSportTrackFilter& filter, utList_C<CSportTrack*>& out, bool local);
  bool HasTrackOnDay(const CSportDate& date);
  int32_t GetTrackCount() const { return static_cast<int32_t>(m_tracks.size()); }
  // Distinct start dates of the type's tracks (9: all) from..to (both included), ascending, merged
  // into the list; the list's count.
  int32_t GetActivityDates(const CSportDate& from, const CSportDate& to, std::vector<CSportDate>& out,
                           int32_t sportType, bool local);
  // The years, months or weeks that hold an activity of the type, ascending, appended.
  int32_t GetActivityYears(std::vector<CSportDateSpan>& out, int32_t sportType, bool local);
  int32_t GetActivityMonths(std::vector<CSportDateSpan>& out, int32_t sportType, bool local);
  int32_t GetActivityWeeks(std::vector<CSportDateSpan>& out, int32_t sportType, bool local);
  int32_t GetSportTypes(std::vector<int32_t>& out) const;
  double GetTotalDistance(int32_t sportType) const;
  SportDuration GetTotalMovingTime(int32_t sportType) const;

  // Daily records, made empty on first request.
  CSportDateRecord* GetDateRecord(const CSportDate& date);
  // Takes a loaded record, replacing the one filed for its day.
  void FileDateRecord(std::unique_ptr<CSportDateRecord> record);
  // The user goes: the stored daily records name no user any more.
  void DropDateRecordOwners();
  void CarryWeightsForward();

  // Equipment, by record identifier.
  int32_t GetEquipments(utList_C<CSportEquipment*>& out, int32_t sportType) const;
  int32_t GetEquipmentSportTypes(std::vector<int32_t>& out) const;
  CSportEquipment* CreateEquipment();
  CSportEquipment* FindEquipment(int32_t id) const;
  // Enters an item under its record identifier (the sport database owns the items).
  void AddEquipment(CSportEquipment* item);
  // Takes the item off the map and off the user's tracks.
  void RemoveEquipment(CSportEquipment* item);

 private:
  void WriteAttr(const char16_t* key, const utWString_C& text);
  template <class SpanOf>
  int32_t GetActivitySpans(std::vector<CSportDateSpan>& out, int32_t sportType, bool local, SpanOf spanOf);

  utWString_C m_name;
  int32_t m_gender = kMale;
  double m_weight = 0.0;
  double m_height = 0.0;
  CSportDate m_birthDate;
  vrkPOI_C* m_record;
  int32_t m_id;
  std::vector<CSportTrack*> m_tracks;
  bool m_tracksSorted = false;
  bool m_active = false;
  CSportGoal m_goal;
  std::map<int32_t, std::unique_ptr<CSportDateRecord>> m_dateRecords;
  std::set<int32_t> m_trackDays;
  bool m_trackDaysStale = true;
  // By record identifier, so the user's equipment lists in the order it was made.
  std::map<int32_t, CSportEquipment*> m_equipment;
};
