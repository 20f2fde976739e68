#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velorit/CSportDate.h"
#include "FileReplace.h"
#include "velorit/CSportObj.h"
#include "velorit/CSportPointInfo.h"
#include "velorit/SportAttributes.h"
#include "SportPointTable.h"
#include "velorit/SportStatKinds.h"
#include "velorit/SportTrackStatistics.h"
#include "StoreRun.h"
#include "utList.h"
#include "utWString.h"

class CSportEquipment;
class CSportLapAnalysis;
class CSportStyle;
class CSportUser;
class vrkProject_C;
class vrkProjectFile_C;
struct SportReadFailure_S;
struct SportSaveFailure_S;
struct vrkLine_C;
struct vrkPOI_C;

// One activity: an index line of the sport database that carries every attribute as text, and a
// geometry line in a track file (a project folder of its own below the workspace folder), opened
// on first use. Owns its style view, point table and lap analysis. Every track constructed in a
// run is listed for the run; its names stay taken for the run.
class CSportTrack : public CSportObj {
 public:
  // A point of the track as GetPointInfo reports it.
  using PointInfo_S = CSportPointInfo;

  CSportTrack(vrkLine_C* indexLine, CSportUser* owner);
  ~CSportTrack() override;
  CSportTrack(const CSportTrack&) = delete;
  CSportTrack& operator=(const CSportTrack&) = delete;
  int GetObjType() const override { return kTrack; }

  // The name itself when no track of this run has it, else the first free "%s(%d)"; registered
  // for the track. The names of a track stay taken until it is destroyed.
  static utWString_C MakeUniqueName(const utWString_C& name, CSportTrack* track);
  static CSportTrack* FromLine(const vrkLine_C* line);
  // Closes every track file of the run (the program's exit; tests between workspaces).
  static void CloseTrackFiles();
  // Commits the project of every open track file; false when one could not be committed, the first
  // such failure in failure.
  static bool SaveTrackFiles(SportSaveFailure_S& failure);
  // The projects of the open track files, in the order SaveTrackFiles commits them.
  static std::vector<vrkProject_C*> OpenTrackProjects();
  // Whether a save found an open track file whose database SQLite rolled back on its own (a full
  // disk): its activities hold what the file lacks, and no commit of it goes through.
  static bool HasLostTrackFiles();
  // Gives up the changes of the track file the last save could not commit (the program's exit,
  // which cannot keep them): its activities take the figures of what the file holds, and the file
  // is closed, so that a save stores the rest with it as it is. False when the last save committed
  // every track file.
  static bool GiveUpUncommittedTrackFile();
  // Opens each such track file again, as its working copy last committed it: its activities show
  // that geometry with the figures computed from it, and their edits can be stored again. The edit
  // records go with the objects they pointed into. The activities whose figures were computed.
  static std::vector<CSportTrack*> ReopenLostTrackFiles();
  // The working place of a track file (a folder of the sport project's working copy), copied there
  // from the workspace when it is first needed (built aside and moved in whole); empty when the name
  // stands for no folder there, or when the copy failed, which failure then tells.
  static utWString_C WorkingTrackFolder(const utWString_C& name, FileReplaceResult* failure = nullptr);
  // The track files of a working copy and their stored places beside the stored sport project, for
  // the sport project's saves.
  static std::vector<FileCopyPair> TrackFileCopies(const utWString_C& copyFolder, const utWString_C& storedFolder);

  void Rename(const utWString_C& name);
  utWString_C GetTrackName() const;
  // The stored name without a copy, valid until the track is renamed; empty without index line.
  std::u16string_view TrackNameView() const;
  CSportStyle* GetStyle();
  vrkLine_C* GetIndexLine() const { return m_indexLine; }
  int32_t GetOwnerID() const { return m_ownerId; }
  CSportUser* GetOwner() const { return m_owner; }
  // Moves the track to the user of that record identifier; nothing for a track without owner.
  void SetOwner(int32_t userId);
  // The owner found for a loaded track.
  void AttachOwner(CSportUser* owner);
  // The track names no user any more, also in its record: a later user never takes it.
  void DropOwner();
  // Kcal of the track for its owner's weight; 0 without owner.
  double GetCalories() const;

  // Equipment used on the track, stored as identifiers in "FieldTrackEquipmentList".
  void SetEquipment(const std::vector<CSportEquipment*>& items);
  // Binds the stored identifiers found in the owner's equipment.
  void LoadEquipment();
  int32_t GetEquipment(utList_C<CSportEquipment*>& out) const;
  // Unbinds the item and writes the list back when it held the item.
  void RemoveEquipment(CSportEquipment* item);
  eSportType GetSportType() const { return m_sportType; }
  void SetSportType(eSportType type);

  // The geometry line, opening the track file first; null when it cannot be had.
  vrkLine_C* GetLine();
  // The same without opening the track file (a paint, which must not wait for the open's run):
  // null while it is not open.
  vrkLine_C* GetLineIfOpen();
  // Why the track's points cannot be had, for a message about the activity (the track file refused
  // and why, no such line in it, or a line without points); empty when they can.
  utWString_C PointsUnreadableReason();
  // The refusal of the track file when it is why the line cannot be had (opening it first); null
  // when the line is there or the file was not refused.
  const SportReadFailure_S* TrackFileRefusal();
  // The project of the track file, opened first with load (OpenTrackFiles).
  vrkProject_C* GetTrackProject(bool load);
  // Opens the track files of the activities that have none open yet, all in one run of the
  // workspace's open run (a worker behind a progress window): the working copies are made and the
  // rows read there; a file that cannot be opened is told (SetUnreadableTrackFileHook).
  static void OpenTrackFiles(const std::vector<CSportTrack*>& tracks);
  // Lists an open track file under its name (the logger import's new files); false, with the
  // wrapper dropped, when the name is already listed.
  static bool RegisterTrackFile(std::unique_ptr<vrkProjectFile_C> file, vrkProject_C* project,
                                const utWString_C& name);
  // Told once (until the track files close) for each track file that cannot be opened, with the file and why;
  // the activities whose geometry is in it are left without it, the others are not touched.
  static void SetUnreadableTrackFileHook(std::function<void(const utWString_C& message)> hook);
  // Closes the track file and deletes its folder unless an activity's geometry is in it; true when
  // it went.
  static bool RemoveUnusedTrackFile(const utWString_C& name);
  // Appends the POIs bound to the geometry through its VPs, in VP order, every one of them; the
  // number appended.
  int32_t GetPlacemarks(utList_C<vrkPOI_C*>& list);
  utWString_C GetTrackFile() const { return Text(u"FieldTrackFile"); }
  void SetTrackFile(const utWString_C& name) { SetText(u"FieldTrackFile", name); }
  // Name of the geometry line in the track file.
  void SetTrackLineName(const utWString_C& name) { SetText(u"FieldTrackName", name); }

  int32_t GetPointCount();
  // For each waypoint in line order, whether a piece a merge joined on begins at it (never the
  // first); empty for a line without geometry.
  std::vector<bool> PieceStartFlags();
  const SportPointTable& GetPointTable();
  void RebuildPointTable();
  // False (waypoint null) outside 0 .. point count - 1.
  bool GetPointInfo(int32_t index, PointInfo_S& info) const;

  // Start and end; local shifts both by the track's time zone.
  void GetTimeRange(bool local, SportTime& start, SportTime& end);
  // The UTC times of the first and last point of the logger line the activity was read from; they
  // stay when the activity is edited (drift points removed, cut, split). An activity stored
  // without them gives its own time range.
  void GetReadSpan(SportTime& start, SportTime& end);
  void SetReadSpan(SportTime start, SportTime end);
  CSportDate GetStartDate(bool local);
  // False (bias 0, no daylight saving, empty name) when the track has no time zone.
  bool GetTimeZone(int32_t& bias, bool& daylight, utWString_C& name);
  void SetTimeZone(int32_t bias, bool daylight, const utWString_C& name);

  // Computes the figures of the geometry and writes them; nothing without geometry. A point table
  // the track keeps is rebuilt on the way.
  void UpdateStatistics();

  double GetTotalDistance() const { return Real(u"FieldTotalDistance"); }
  SportDuration GetTotalTime() const { return Span(u"FieldTotalTime"); }
  double GetAverageSpeed() const { return Real(u"FieldAverageSpeed"); }
  double GetAverageMovingSpeed() const { return Real(u"FieldAverageMovingSpeed"); }
  double GetMaxSpeed() const { return Real(u"FieldMaxSpeed"); }
  double GetTotalAscent() const { return Real(u"TotalAscent"); }
  double GetTotalDescent() const { return Real(u"TotalDescent"); }
  SportDuration GetTotalMovingTime() const { return Span(u"TotalMovingTime"); }
  SportDuration GetTotalStoppedTime() const { return Span(u"TotalStoppedTime"); }
  double GetAscentDistance() const { return Real(u"AscentDist"); }
  double GetDescentDistance() const { return Real(u"DescentDist"); }
  double GetFlatDistance() const { return Real(u"FlatDist"); }
  SportDuration GetAscentTime() const { return Span(u"AscentTime"); }
  SportDuration GetDescentTime() const { return Span(u"DescentTime"); }
  SportDuration GetFlatTime() const { return Span(u"FlatTime"); }
  double GetAscentSpeed() const { return Real(u"AscentSpeed"); }
  double GetDescentSpeed() const { return Real(u"DescentSpeed"); }
  double GetFlatSpeed() const { return Real(u"FlatSpeed"); }
  double GetAverageAscentVerticalSpeed() const { return Real(u"AverageAscentVerticalSpeed"); }
  double GetAverageDescentVerticalSpeed() const { return Real(u"AverageDescentVerticalSpeed"); }
  double GetMaxAscentVerticalSpeed() const { return Real(u"MaxAscentVerticalSpeed"); }
  double GetMaxDescentVerticalSpeed() const { return Real(u"MaxDescentVerticalSpeed"); }
  double GetOverallGrade() const { return Real(u"OverallGrade"); }
  double GetAverageAscentGrade() const { return Real(u"AverageAscentGrade"); }
  double GetAverageDescentGrade() const { return Real(u"AverageDescentGrade"); }
  double GetMaxAscentGrade() const { return Real(u"MaxAscentGrade"); }
  double GetMaxDescentGrade() const { return Real(u"MaxDescentGrade"); }
  double GetStartElevation() const { return Real(u"StartElevation"); }
  double GetEndElevation() const { return Real(u"EndElevation"); }
  double GetMaxElevation() const { return Real(u"MaxElevation"); }
  double GetMinElevation() const { return Real(u"MinElevation"); }
  double GetDBVersion() const { return Real(u"DBVersion"); }

  SportDuration GetAveragePace() const { return Pace(u"FieldAverageSpeed"); }
  SportDuration GetAverageMovingPace() const { return Pace(u"FieldAverageMovingSpeed"); }
  SportDuration GetAscentPace() const { return Pace(u"AscentSpeed"); }
  SportDuration GetDescentPace() const { return Pace(u"DescentSpeed"); }
  SportDuration GetFlatPace() const { return Pace(u"FlatSpeed"); }
  double GetAverageHeartRate() const { return Real(u"FieldAverageHeartrRate"); }
  double GetMaxHeartRate() const { return Real(u"FieldMaxHeartRate"); }
  // The lowest heart rate recorded on the geometry's points; 0 when none was recorded.
  double GetMinHeartRate();
  // Kcal of an activity of the sport type for a rider of the weight (kg): by distance (km) for
  // the distance sports, by whole minutes of moving time for the others; 0 for Car Racing and
  // other numbers.
  static double CaloriesFor(int32_t sportType, double weightKg, double distanceKm, SportDuration movingTime);
  void SetComparisonTracks(const std::vector<CSportTrack*>& tracks) { m_comparison = tracks; }
  const std::vector<CSportTrack*>& GetComparisonTracks() const { return m_comparison; }

  utWString_C GetNote() const { return Text(u"FieldNote"); }
  void SetNote(const utWString_C& text) { SetText(u"FieldNote", text); }
  utWString_C GetStartPlace() const { return Text(u"FieldStartPlace"); }
  void SetStartPlace(const utWString_C& text) { SetText(u"FieldStartPlace", text); }
  utWString_C GetEndPlace() const { return Text(u"FieldEndPlace"); }
  void SetEndPlace(const utWString_C& text) { SetText(u"FieldEndPlace", text); }
  utWString_C GetAttendee() const { return Text(u"FieldAttendee"); }
  void SetAttendee(const utWString_C& text) { SetText(u"FieldAttendee", text); }
  utWString_C GetWeather() const { return Text(u"FieldWeather"); }
  void SetWeather(const utWString_C& text) { SetText(u"FieldWeather", text); }

  CSportLapAnalysis* GetLapAnalysis();
  // Stores "IgnoreLap<n>" for each lap of a lap-point analysis and removes those beyond its laps.
  void SaveIgnoredLaps();
  void LoadIgnoredLaps();

  // Saves the track project and replaces the backup ("<track file>_Copy") by a copy of the track
  // file, built aside and moved in whole; the copy touches only files and runs through run (a
  // worker behind a progress window), else here. A failure (no copy could be made: the track is
  // then not to be edited) names its file and why; a disk with less room free than the copy takes
  // fails it before anything is copied, as a full disk does (std::errc::no_space_on_device).
  FileReplaceResult BeginEdit(const StoreRun_F& run = {});
  // A failed BeginEdit as the user is told it: the file and why, and for a full disk how much room
  // the copy needs on which disk.
  utWString_C BeginEditFailure(const FileReplaceResult& failed) const;
  // What the disk of a folder has free, for BeginEdit; empty: std::filesystem::space.
  static void SetFreeSpaceQuery(std::function<uintmax_t(const std::filesystem::path& folder)> query);
  // Keep: drops the backup. Discard: puts the backup back in place of the track file by renames,
  // only when the backup was checked; otherwise the current data stay and the result is false.
  // Both recompute the statistics and the point table.
  bool EndEdit(bool keep);
  // Before the track files of the folder are opened: puts back each backup an edit left (the
  // program ended before OK, or during a Cancel) and drops what the edits left beside; the names
  // of the track files whose backup went back.
  static std::vector<std::u16string> RecoverEditBackups(const utWString_C& folder);
  // The name of the open track file whose project that is; empty for another project.
  static utWString_C TrackFileOfProject(const vrkProject_C* project);
  // The project of the track file of that name, opened when an activity is stored in it; null
  // when no activity is.
  static vrkProject_C* ProjectOfTrackFile(const utWString_C& name);
  // The open project of the track file of that name (a read's stays open); null when none is.
  static vrkProject_C* OpenTrackFileProject(const utWString_C& name);
  // Lets go of the geometry line (its line-to-activity entry too), before the line is deleted.
  void ForgetGeometry();
  // Renames the index line to the deleted-track name and forgets both lines.
  void MarkDeleted();
  // Cuts the geometry after the way point; the points after it become a new activity of the owner
  // in the same track file, named "<name>_split", with the sport type, time zone and equipment of
  // this one, and listed as split off. Null, with nothing changed, without geometry or owner, for
  // a way point that is not on the geometry and for its last point.
  CSportTrack* SplitAt(vrkWayPoint_C* waypoint);
  // Told of the merge's progress in percent; true goes on, false cancels.
  using MergeProgress = std::function<bool(int32_t percent)>;
  // One new activity of the first track's owner in its track file, with the points of every track
  // in time order, their notes joined and their equipment; named as given (the first track's name
  // for none). The tracks are marked deleted. Null, with nothing changed, for an empty list, a
  // track without geometry, a first track without owner, or a cancel.
  static CSportTrack* Merge(const std::vector<CSportTrack*>& tracks, const utWString_C& name,
                            const MergeProgress& progress = {});

 private:
  // The POIs bound to the geometry through its VPs, in VP order, at most `most`.
  utWString_C Text(const char16_t* key) const;
  void SetText(const char16_t* key, const utWString_C& text);
  double Real(const char16_t* key) const;
  SportDuration Span(const char16_t* key) const;
  SportDuration Pace(const char16_t* speedKey) const;
  void ApplyStyle();
  void UnbindEquipment();
  void MarkEquipmentStale();
  // Takes a line of the track file made for this track as its geometry.
  void AdoptGeometry(vrkLine_C* line, vrkProject_C* project);
  // The figures from the geometry's points, with their table built into rows; false without
  // geometry.
  bool UpdateStatistics(SportPointTable& rows);
  // The figures with the track's own point table, rebuilt.
  void UpdateStatisticsAndTable();
  // The owner's new activity of a line made in this track's track file, with its sport type, time
  // zone and the equipment; null when the owner cannot make one.
  CSportTrack* CreateSibling(vrkLine_C* line, const std::vector<CSportEquipment*>& equipment);
  utWString_C TrackFilePath(FileReplaceResult* failure = nullptr) const;
  // Takes the project of the track file when it is open already; false when it is not.
  bool BindOpenTrackFile();
  // Fills the time zone fields from the stored attributes on first use; false when none is stored.
  bool LoadTimeZone();

  vrkLine_C* m_indexLine;
  // The names it took, free again when it is gone.
  std::vector<std::u16string> m_names;
  vrkLine_C* m_line = nullptr;
  vrkProject_C* m_project = nullptr;
  int32_t m_ownerId = 0;
  SportTime m_startTime = 0;
  SportTime m_endTime = 0;
  std::unique_ptr<CSportStyle> m_style;
  CSportUser* m_owner;
  bool m_tableBuilt = false;
  eSportType m_sportType = kCycling;
  SportPointTable m_table;
  std::vector<CSportTrack*> m_splitOff;
  // The stored time zone, read once; without one, bias 0, no daylight saving and no name.
  bool m_timeZoneCached = false;
  bool m_hasTimeZone = false;
  int32_t m_bias = 0;
  bool m_daylight = false;
  utWString_C m_timeZoneName;
  std::unique_ptr<CSportLapAnalysis> m_lapAnalysis;
  std::vector<CSportTrack*> m_comparison;
  bool m_backupChecked = false;
  std::vector<CSportEquipment*> m_equipment;
};

// What the statistic kinds read of each activity (null ones skipped), each stored figure read once and
// its key found once for all: the paces from the speeds, the calories (see GetCalories) from the
// distance and moving time.
std::vector<SportStatTrack_S> GetStatValues(const std::vector<CSportTrack*>& tracks);
// The statistic kind over the activities (see the kinds' own AggregateStat) of GetStatValues.
std::optional<double> AggregateStat(int32_t kind, const std::vector<CSportTrack*>& tracks);

// The ground elevation (m) under each waypoint of the line from the elevation tiles, in line order;
// empty without waypoints.
std::vector<double> GetGroundElevations(const vrkLine_C* line);
