/*
 * Keeps one sport user in memory on top of a POI record and answers questions about that user's
 * tracks, day records and equipment. The constructor loads the stored fields; the setters change
 * the member first and then write it through to the record. Tracks and equipment are held as plain
 * pointers, while day records belong to the user and are made when first asked for. A logger read
 * puts its lines into a new track file and passes on those the user does not hold yet, and a line
 * becomes a track through an index line in the active project. Adding or removing tracks marks the
 * sorted order and the set of track days as out of date, and both are rebuilt on the next use.
 */
#include "velorit/CSportUser.h"

#include <algorithm>

#include "CParamLoggerSession.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportStyle.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "FolderUtils.h"
#include "ParamLogTrackBuilder.h"
#include "SportPointTable.h"
#include "velorit/SportAttributes.h"
#include "velorit/SportToday.h"
#include "velorit/SpreadsheetExport.h"
#include "WorkspaceMgr.h"
#include "duGeometry.h"
#include "utFiles.h"
#include "utText.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkWayPointOps.h"

namespace {

// The constructor reads with the same keys and value texts that the setters write. Changing one of
// them cuts users off from what is already stored in their records.
constexpr const char16_t* kGenderKey = u"FieldGender";
constexpr const char16_t* kWeightKey = u"FieldWeight";
constexpr const char16_t* kHeightKey = u"FieldHeight";
constexpr const char16_t* kBirthKey = u"FieldBirth";
constexpr const char16_t* kActiveKey = u"ActiveUser";
constexpr const char16_t* kMaleText = u"ValueMale";
constexpr const char16_t* kFemaleText = u"ValueFemale";

// Compares instead of subtracting, because the difference of two 64-bit times need not fit into
// the int result. The end times are fetched only because GetTimeRange delivers both.
int CompareTrackStart(CSportTrack* a, CSportTrack* b) {
  SportTime startA = 0, endA = 0, startB = 0, endB = 0;
  a->GetTimeRange(false, startA, endA);
  b->GetTimeRange(false, startB, endB);
  return startA > startB ? 1 : startA < startB ? -1 : 0;
}

}  // namespace

// A null record gives a user with id 0 and an empty name. Without a user type the constructor
// stops after the name, and the other fields keep their defaults.
CSportUser::CSportUser(vrkPOI_C* record)
    : m_record(record), m_id(record ? record->GetID() : 0) {
  const char16_t* name = record ? vrkPOI::GetName(record) : nullptr;
  m_name.Assign(name ? name : u"");
  if (!record || !GetUserType()) return;
  SportRecordAttrs_C attrs(GetUserFieldDef, record);
  // A stored gender other than male, even an empty text, is female.
  if (const vrkVal_C* gender = FindSportValue(GetUserFieldDef(kGenderKey), record))
    m_gender = utWcsEqual(gender->GetText(), kMaleText, false) ? kMale : kFemale;
  attrs.GetDouble(kWeightKey, m_weight);
  attrs.GetDouble(kHeightKey, m_height);
  attrs.GetDate(kBirthKey, m_birthDate);
  const utWString_C active = attrs.GetText(kActiveKey);
  // Only the text "1" makes the user active; a missing or different text counts as inactive.
  m_active = utWcsEqual(active.GetStr(), u"1", false);
  m_goal.Load(attrs);
}

CSportUser::~CSportUser() = default;

// Setters change their member before calling this, so without an active project or user type the
// new value lives in memory only and no error is reported.
void CSportUser::WriteAttr(const char16_t* key, const utWString_C& text) {
  if (!WorkspaceMgr::Instance().GetActiveProject() || !GetUserType()) return;
  SportRecordAttrs_C(GetUserFieldDef, m_record).SetText(key, text);
}

// The name is the POI's own name and not an attribute, so it bypasses WriteAttr and its check for
// an active project.
void CSportUser::SetName(const utWString_C& name) {
  m_name = name;
  if (m_record) vrkPOI::SetName(m_record, m_name.GetStr() ? m_name.GetStr() : u"");
}

// Any value but kMale is written as the female text, so a third value would come back as kFemale
// when the record is next loaded.
void CSportUser::SetGender(int32_t gender) {
  m_gender = gender;
  WriteAttr(kGenderKey, utWString_C(gender == kMale ? kMaleText : kFemaleText));
}

void CSportUser::SetWeight(double kilograms) {
  m_weight = kilograms;
  WriteAttr(kWeightKey, SportAttrText::FromDouble(kilograms));
}

void CSportUser::SetHeight(double centimetres) {
  m_height = centimetres;
  WriteAttr(kHeightKey, SportAttrText::FromDouble(centimetres));
}

void CSportUser::SetBirthDate(const CSportDate& date) {
  m_birthDate = date;
  WriteAttr(kBirthKey, SportAttrText::FromDate(date));
}

void CSportUser::SetActive(bool active) {
  m_active = active;
  WriteAttr(kActiveKey, SportAttrText::FromBool(active));
}

// Uses the field definitions the constructor loads the goal with, so Save and Load meet on the
// same attributes.
void CSportUser::SaveGoal() {
  if (!WorkspaceMgr::Instance().GetActiveProject() || !GetUserType()) return;
  SportRecordAttrs_C attrs(GetUserFieldDef, m_record);
  m_goal.Save(attrs);
}

// Name, gender, weight, height, birth date and the active flag are absent here because their
// setters write them at once. Tracks are not saved here either.
void CSportUser::Save() {
  SaveGoal();
  for (auto& [day, record] : m_dateRecords) record->Save();
  for (auto& [id, item] : m_equipment) item->Save();
}

// There is no check for duplicates: a track added twice is listed twice and counts twice in the
// totals. The new track may start before the last one and on a new day, so both the order and the
// day set are marked out of date.
void CSportUser::AddTrack(CSportTrack* track) {
  m_tracks.push_back(track);
  m_tracksSorted = false;
  m_trackDaysStale = true;
}

// Erasing keeps the order of the remaining tracks, so the sorted flag can stay as it is. The track
// object is not deleted, and an unknown track leaves the list unchanged.
void CSportUser::RemoveTrack(CSportTrack* track) {
  m_trackDaysStale = true;
  const auto found = std::find(m_tracks.begin(), m_tracks.end(), track);
  if (found != m_tracks.end()) m_tracks.erase(found);
}

// True when each time lies inside the read span of some track, not necessarily the same one. With
// spans 100-200 and 300-400, the times 150 and 350 are held, but 150 and 250 are not. An empty
// list gives false, so a line without timed points counts as new.
bool CSportUser::HoldsPointTimes(const std::vector<SportTime>& times) {
  if (times.empty()) return false;
  const auto [first, last] = std::minmax_element(times.begin(), times.end());
  std::vector<std::pair<SportTime, SportTime>> spans;
  for (CSportTrack* track : m_tracks) {
    SportTime start = 0, end = 0;
    track->GetReadSpan(start, end);
    // Spans that do not touch the range from the first to the last time cannot hold any of them
    // and are left out of the search below. For times 150 to 350, a span 400-500 is dropped; a
    // span ending exactly at 150 stays, as both ends count.
    if (start <= *last && *first <= end) spans.emplace_back(start, end);
  }
  return std::all_of(times.begin(), times.end(), [&](SportTime time) {
    return std::any_of(spans.begin(), spans.end(),
                       [time](const auto& span) { return span.first <= time && time <= span.second; });
  });
}

// Sorting waits until the order is needed, so adding many tracks costs one sort. It is stable:
// tracks with the same start keep their previous relative order.
void CSportUser::SortTracks() {
  if (m_tracksSorted) return;
  std::stable_sort(m_tracks.begin(), m_tracks.end(),
                   [](CSportTrack* a, CSportTrack* b) { return CompareTrackStart(a, b) < 0; });
  m_tracksSorted = true;
}

// This is the user's own list and not a copy, so AddTrack and RemoveTrack must not be called while
// a caller iterates over it.
const std::vector<CSportTrack*>& CSportUser::GetSortedTracks() {
  SortTracks();
  return m_tracks;
}

// Matches are appended in order of start time. The list is not emptied first, so the returned
// count includes whatever the caller had in it.
int32_t CSportUser::QueryTracks(const CSportTrackFilter& filter, utList_C<CSportTrack*>& out, bool local) {
  for (CSportTrack* track : GetSortedTracks()) {
    if (filter.byDay || filter.byRange) {
      // Only the start date decides: a track that runs past midnight belongs to the day it began.
      const CSportDate start = track->GetStartDate(local);
      if (filter.byDay && !(start == filter.day)) continue;
      if (filter.byRange && (start < filter.range.GetStart() || filter.range.GetEnd() < start)) continue;
    }
    if (filter.byType) {
      const int32_t type = track->GetSportType();
      // The bounds test must come before the lookup, as the type is used as an index. A track with
      // a type outside 0..8 fails this stage even when every flag is set.
      if (type < 0 || type >= CSportTrackFilter::kTypeCount || !filter.typeFlags[type]) continue;
    }
    out.AddTail(track);
  }
  return out.GetCount();
}

namespace {

bool TypeMatches(const CSportTrack* track, int32_t sportType) {
  return sportType == CSportObj::kAllSportTypes || track->GetSportType() == sportType;
}

}  // namespace

namespace {

// Joins the two 32-bit halves into one time: high 1 and low 5 give 4294967301. The getter's result
// is ignored; both halves start at 0, so a getter that writes nothing yields time 0.
SportTime LineTime(bool (*get)(vrkLine_C*, uint32_t&, uint32_t&), vrkLine_C* line) {
  uint32_t high = 0, low = 0;
  get(line, high, low);
  return (static_cast<SportTime>(high) << 32) | low;
}

bool EndTime(vrkLine_C* line, uint32_t& high, uint32_t& low) { return vrkLine::GetEndTime(line, high, low); }
bool StartTime(vrkLine_C* line, uint32_t& high, uint32_t& low) {
  return vrkLine::GetStartTime(line, high, low);
}

// The log times of the line's points that have one.
std::vector<SportTime> PointTimes(const vrkLine_C* line) {
  std::vector<SportTime> times;
  for (const SportTrackPoint_S& point : ReadTrackPoints(line))
    if (point.hasLog) times.push_back(point.time);
  return times;
}

}  // namespace

// Fetches the folders ahead of the read, so that ReadDeviceLog does not have to ask WorkspaceMgr
// for them. The empty result without an active project becomes kNoProject there.
std::optional<CSportUser::TrackFileFolders_S> CSportUser::TrackFileFolders() {
  const WorkspaceMgr& manager = WorkspaceMgr::Instance();
  if (!manager.GetActiveProject()) return std::nullopt;
  return TrackFileFolders_S{manager.GetWorkspaceFolder(), manager.GetProjectFolder()};
}

// Runs in a fixed order: find a free name, create the track file, download, close the link, save,
// then hand over the lines. sessionResult is written only when kLoggerFailed is returned, and
// projectName may hold the name tried even if the read fails.
int32_t CSportUser::ReadDeviceLog(const std::optional<TrackFileFolders_S>& folders,
                                  utList_C<vrkLine_C*>& lines, utWString_C& projectName, int32_t subtype,
                                  bool autoScan, int32_t comPort, LoggerProgressCallback callback,
                                  void* userData, int32_t& sessionResult, const std::atomic<bool>* cancel,
                                  const HandOver_F& handOver) {
  if (!folders) return kNoProject;
  // A new track file is made in the working copy and reaches the workspace with the next save.
  utWString_C folder;
  // A name is free only if neither folder has it. With number 1 present in the working copy and
  // number 2 only in the workspace, the new file gets number 3.
  for (int32_t n = 1;; ++n) {
    Format(projectName, u"%s_%d", kTrackFileStem, n);
    folder = CombinePath(folders->working, projectName.GetStr(), false);
    if (utGetFileAttributes(folder.GetStr()) == kFileAttrInvalid &&
        utGetFileAttributes(CombinePath(folders->workspace, projectName.GetStr(), false).GetStr()) ==
            kFileAttrInvalid)
      break;
  }
  auto file = std::make_unique<vrkProjectFile_C>();
  vrkProject_C* project = CreateDirectoryPath(folder.GetStr())
                              ? file->Create(SetTrailingSlash(folder, true).GetStr(), 0)
                              : nullptr;
  if (!project) {
    // Removes whatever was made of the folder, so a failed attempt does not use up its name.
    utDeleteFolder(folder.GetStr(), true);
    return kTrackFileFailed;
  }
  utList_C<vrkLine_C*> read;
  ParamLogTrackBuilder builder(*project, GetRouteType(project), read);
  CParamLoggerSession session(subtype, autoScan, comPort, callback, userData, cancel);
  const int32_t result = session.DownloadLog(builder);
  // Closed before the result is examined, so the link is released after a failed download as well.
  session.CloseLink();
  if (result != 0) {
    sessionResult = result;
    // A failed read leaves no empty track file behind.
    file->Close();
    // The project file is closed first, so its folder is not deleted while the file is still open.
    utDeleteFolder(folder.GetStr(), true);
    return kLoggerFailed;
  }
  file->Save();
  // The new lines are the read's own until they are handed over: their times are read here.
  std::vector<std::pair<vrkLine_C*, std::vector<SportTime>>> made;
  for (utListNode_S* pos = read.GetHeadPosition(); pos;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    made.emplace_back(line, PointTimes(line));
  }
  // A lambda that captures a unique_ptr cannot be copied; the shared holder keeps join copyable.
  // The project pointer stays valid, because moving the unique_ptr does not move the project file
  // it owns.
  auto madeFile = std::make_shared<std::unique_ptr<vrkProjectFile_C>>(std::move(file));
  // The user's tracks are the interface thread's: the new lines are compared with them there.
  const auto join = [this, &lines, made = std::move(made), madeFile, project, name = projectName] {
    for (const auto& [line, times] : made)
      if (!HoldsPointTimes(times)) lines.AddTail(line);
    CSportTrack::RegisterTrackFile(std::move(*madeFile), project, name);
  };
  if (handOver) {
    handOver(join);
  } else {
    join();
  }
  return kReadOk;
}

// Needs no project, and returns the session's own result rather than the codes of ReadDeviceLog.
int32_t CSportUser::ClearDeviceLog(int32_t subtype, bool autoScan, int32_t comPort,
                                   LoggerProgressCallback callback, void* userData,
                                   const std::atomic<bool>* cancel) {
  CParamLoggerSession session(subtype, autoScan, comPort, callback, userData, cancel);
  const int32_t result = session.ClearLog();
  session.CloseLink();
  return result;
}

// Makes an index line in the active project that stands for the given line, and wraps it in a
// track of this user. Returns null without an active project, without a line, or when the index
// line cannot be created.
CSportTrack* CSportUser::CreateTrackFromLine(vrkLine_C* line, const utWString_C& trackFile,
                                             int32_t sportType) {
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  if (!project || !line) return nullptr;
  const char16_t* name = vrkLine::GetName(line);
  vrkLine_C* index = CreateLine(project, name, GetTrackType(), nullptr, nullptr);
  if (!index) return nullptr;
  // The index line carries two placeholder points; the geometry stays in the track file.
  vrkWayPoint_C* first =
      InsertWayPointAfter(project, index, duPoint_C(5, 5), duCoordinate_C(10.0, 10.0, kUnsetCoordinate),
                          nullptr, nullptr, 0, false, vrkMeasures_S());
  // Passing the first point places this one behind it.
  InsertWayPointAfter(project, index, duPoint_C(6, 6), duCoordinate_C(20.0, 20.0, kUnsetCoordinate), nullptr,
                      first, 0, false, vrkMeasures_S());
  vrkLine::ComputeDisplayLevels(index, 0);
  // The database takes over the track object; the user's list receives only the plain pointer.
  CSportTrack* track = CSportDB::Instance().AdoptTrack(std::make_unique<CSportTrack>(index, this));
  vrkVStyle_C* sourceStyle = vrkLine::GetStyle(line);
  if (CSportStyle* style = track->GetStyle(); style && sourceStyle) {
    CSportStyle source(sourceStyle);
    style->SetColor(source.GetColor());
    // Motor cycling and car racing tracks get width 1 whatever the source line has; other sports
    // copy its width. The colour is copied in both cases.
    const bool thin = sportType == kMotorCycling || sportType == kCarRacing;
    if (thin) source.SetWidth(1);
    style->SetWidth(thin ? 1 : source.GetWidth());
  }
  track->SetTrackFile(trackFile);
  track->SetOwner(m_id);
  track->SetTrackLineName(utWString_C(name ? name : u""));
  // The span comes from the source line, as the index line has only placeholder points.
  // HoldsPointTimes compares later logger reads with it to recognise points already held.
  track->SetReadSpan(LineTime(StartTime, line), LineTime(EndTime, line));
  AddTrack(track);
  int32_t bias = 0;
  bool daylight = false;
  utWString_C zone;
  GetDisplayTimeZone(bias, daylight, zone);
  track->SetTimeZone(bias, daylight, zone);
  track->SetSportType(static_cast<eSportType>(sportType));
  return track;
}

// Rows and columns count from 1: name, gender and birth date fill rows 1 to 3, headings stand in
// row 5, and days start at row 6. Both ends of the span are included, and a day without data still
// gets its date. If the start lies after the end, only the head of the sheet is written.
bool CSportUser::ExportHealthData(const CSportDateSpan& span, const bool (&fields)[kHealthFields],
                                  const utWString_C& folder, utWString_C* writtenPath) {
  static constexpr const char16_t* kCaptions[kHealthFields] = {
      u"Weight",       u"Body Fat",       u"Calories Intake", u"Workout Calories",
      u"Workout Time", u"Blood Pressure", u"Waist",           u"Heart Rate"};
  std::vector<CExportExcelCell> cells;
  const auto add = [&cells](int32_t row, int32_t column, const utWString_C& text) {
    cells.push_back(CExportExcelCell{row, column, text});
  };
  utWString_C text;
  add(1, 1, m_name);
  add(2, 1, utWString_C(m_gender == kFemale ? u"Female" : u"Male"));
  Format(text, u"Birth %d/%d/%d", m_birthDate.GetYear(), m_birthDate.GetMonth(), m_birthDate.GetDay());
  add(3, 1, text);
  add(5, 1, utWString_C(u"Date"));
  int32_t column = 2;
  // Chosen fields close up from column 2: with only weight and waist selected, they stand in
  // columns 2 and 3.
  for (int32_t f = 0; f < kHealthFields; ++f)
    if (fields[f]) add(5, column++, utWString_C(kCaptions[f]));
  int32_t row = 6;
  for (int32_t day = span.GetStart().GetDayNumber(); day <= span.GetEnd().GetDayNumber(); ++day, ++row) {
    const CSportDate date = DateOfDayNumber(day);
    Format(text, u"%d/%d/%d", date.GetYear(), date.GetMonth(), date.GetDay());
    add(row, 1, text);
    // GetDateRecord creates a missing record, so the pointer is never null here. In return,
    // exporting a long span leaves a record in memory for each of its days.
    const CSportDateRecord* record = GetDateRecord(date);
    column = 2;
    for (int32_t f = 0; f < kHealthFields; ++f) {
      if (!fields[f]) continue;
      // The text still holds the date or the previous field; without this reset a field with no
      // value would repeat it.
      text = utWString_C();
      double value = 0, extra = 0;
      int32_t high = 0, low = 0;
      // The case numbers are positions in kCaptions, so a change to the order there must be made
      // here too.
      switch (f) {
        case 0:
          if (record->GetWeight(value)) Format(text, u"%.1f", value);
          break;
        case 1:
          if (record->GetBodyFat(value, extra)) Format(text, u"%.1f%%", value);
          break;
        case 2:
          if (record->GetIntakeCalories() > 0) Format(text, u"%.1f", record->GetIntakeCalories());
          break;
        case 3:
          if ((value = record->GetWorkoutCalories()) > 0) Format(text, u"%.1f", value);
          break;
        case 4:
          if (const SportDuration time = record->GetWorkoutTime(); time != 0) {
            const DurationParts_S parts = SplitDuration(time);
            // The parts are not padded: one hour, five minutes and nine seconds appear as 1:5:9.
            Format(text, u"%d:%d:%d", static_cast<int32_t>(parts.hours), parts.minutes, parts.seconds);
          }
          break;
        case 5:
          if (record->GetBloodPressure(high, low)) Format(text, u"%d/%d", high, low);
          break;
        case 6:
          if (record->GetWaist(value)) Format(text, u"%.1f", value);
          break;
        case 7:
          if (record->GetHeartRate(high)) Format(text, u"%d", high);
          break;
      }
      if (!text.IsEmpty()) add(row, column, text);
      // Advances even when no cell was written, which keeps later values under their own headings.
      ++column;
    }
  }
  return ExportCellsToExcel(cells, folder, writtenPath);
}

// Relies on the output list being sorted already, and keeps it sorted and free of repeats. With 3
// May and 7 May present, 5 May goes between them and another 7 May is skipped. The tracks
// themselves may be in any order.
int32_t CSportUser::GetActivityDates(const CSportDate& from, const CSportDate& to,
                                     std::vector<CSportDate>& out, int32_t sportType, bool local) {
  for (CSportTrack* track : m_tracks) {
    if (!TypeMatches(track, sportType)) continue;
    const CSportDate date = track->GetStartDate(local);
    if (date < from || to < date) continue;
    const auto at = std::lower_bound(out.begin(), out.end(), date);
    if (at == out.end() || !(*at == date)) out.insert(at, date);
  }
  return static_cast<int32_t>(out.size());
}

// The dates arrive in ascending order, so equal spans are neighbours and comparing with the last
// one is enough. By month, 30 January, 2 February and 9 February give two spans. spanOf must
// therefore never step back as the date grows.
template <class SpanOf>
int32_t CSportUser::GetActivitySpans(std::vector<CSportDateSpan>& out, int32_t sportType, bool local,
                                     SpanOf spanOf) {
  std::vector<CSportDate> dates;
  // These wide limits stand for "all dates"; a track dated after 1 January 3000 would be left out.
  GetActivityDates(CSportDate(0, 1, 1), CSportDate(3000, 1, 1), dates, sportType, local);
  for (const CSportDate& date : dates) {
    const CSportDateSpan span = spanOf(date);
    if (out.empty() || !(out.back() == span)) out.push_back(span);
  }
  return static_cast<int32_t>(out.size());
}

int32_t CSportUser::GetActivityYears(std::vector<CSportDateSpan>& out, int32_t sportType, bool local) {
  return GetActivitySpans(out, sportType, local, [](const CSportDate& d) {
    return CSportDateSpan(CSportDate(d.GetYear(), 1, 1), CSportDate(d.GetYear(), 12, 31));
  });
}

int32_t CSportUser::GetActivityMonths(std::vector<CSportDateSpan>& out, int32_t sportType, bool local) {
  return GetActivitySpans(out, sportType, local, MonthSpanOf);
}

int32_t CSportUser::GetActivityWeeks(std::vector<CSportDateSpan>& out, int32_t sportType, bool local) {
  return GetActivitySpans(out, sportType, local, WeekSpanOf);
}

// Types appear in the order in which the tracks first show them, and those already in the list are
// not added again.
int32_t CSportUser::GetSportTypes(std::vector<int32_t>& out) const {
  for (CSportTrack* track : m_tracks)
    if (std::find(out.begin(), out.end(), track->GetSportType()) == out.end())
      out.push_back(track->GetSportType());
  return static_cast<int32_t>(out.size());
}

double CSportUser::GetTotalDistance(int32_t sportType) const {
  double total = 0;
  for (CSportTrack* track : m_tracks)
    if (TypeMatches(track, sportType)) total += track->GetTotalDistance();
  return total;
}

SportDuration CSportUser::GetTotalMovingTime(int32_t sportType) const {
  SportDuration total = 0;
  // Each track is cut to whole seconds before it is added, so fractions never add up to an extra
  // second: 10.6 s and 20.7 s give 30 s, not 31 s.
  for (CSportTrack* track : m_tracks)
    if (TypeMatches(track, sportType)) total += track->GetTotalMovingTime() / kSportSecond * kSportSecond;
  return total;
}

// The set is rebuilt from all tracks rather than edited on removal, because another track may
// share the removed track's day. Days are taken with the local flag on.
bool CSportUser::HasTrackOnDay(const CSportDate& date) {
  if (m_trackDaysStale) {
    m_trackDays.clear();
    for (CSportTrack* track : m_tracks) m_trackDays.insert(track->GetStartDate(true).GetDayNumber());
    m_trackDaysStale = false;
  }
  return m_trackDays.count(date.GetDayNumber()) != 0;
}

// Never returns null. The slot is a reference into the map, so a first request for a day files a
// new record there, and later requests return the same one.
CSportDateRecord* CSportUser::GetDateRecord(const CSportDate& date) {
  auto& slot = m_dateRecords[date.GetDayNumber()];
  if (!slot) slot = std::make_unique<CSportDateRecord>(date, this);
  return slot.get();
}

// The day is read before the move, which leaves the pointer empty. A record already filed for that
// day is destroyed, so pointers obtained for it earlier become invalid.
void CSportUser::FileDateRecord(std::unique_ptr<CSportDateRecord> record) {
  const int32_t day = record->GetDate().GetDayNumber();
  m_dateRecords[day] = std::move(record);
}

void CSportUser::DropDateRecordOwners() {
  for (auto& [day, record] : m_dateRecords) record->DropOwner();
}

void CSportUser::CarryWeightsForward() {
  // Carrying creates records of later days; walk the days that were there before.
  std::vector<CSportDateRecord*> records;
  // The map holds the records through unique_ptr, so these pointers stay valid while new days are
  // added.
  for (auto& [day, record] : m_dateRecords) records.push_back(record.get());
  for (CSportDateRecord* record : records) record->CarryWeightForward();
}

// Appends to the list without emptying it, so the count covers earlier entries too.
int32_t CSportUser::GetEquipments(utList_C<CSportEquipment*>& out, int32_t sportType) const {
  for (const auto& [id, item] : m_equipment)
    if (sportType == kAllSportTypes || item->GetSportType() == sportType) out.AddTail(item);
  return out.GetCount();
}

int32_t CSportUser::GetEquipmentSportTypes(std::vector<int32_t>& out) const {
  for (const auto& [id, item] : m_equipment)
    if (std::find(out.begin(), out.end(), item->GetSportType()) == out.end())
      out.push_back(item->GetSportType());
  return static_cast<int32_t>(out.size());
}

// The POI record must exist before the object that wraps it. It gets unset coordinates, as
// equipment has no place on the map. The database takes over the object, and the caller receives a
// plain pointer, or null without a project or record.
CSportEquipment* CSportUser::CreateEquipment() {
  if (!WorkspaceMgr::Instance().GetActiveProject()) return nullptr;
  vrkPOI_C* record =
      CSportDB::Instance().NewTypedPOI(CSportDB::kTypeEquipment, utWString_C(CSportEquipment::kPOIName),
                                       duCoordinate_C(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate));
  if (!record) return nullptr;
  CSportEquipment* item = CSportDB::Instance().AdoptEquipment(std::make_unique<CSportEquipment>(record));
  item->SetOwner(this);
  return item;
}

CSportEquipment* CSportUser::FindEquipment(int32_t id) const {
  const auto found = m_equipment.find(id);
  return found != m_equipment.end() ? found->second : nullptr;
}

// An item with an ID already present replaces the earlier pointer.
void CSportUser::AddEquipment(CSportEquipment* item) { m_equipment[item->GetID()] = item; }

// The item must still be alive, as its ID is the key to erase. It is also taken off each of the
// user's tracks, so they do not go on referring to it; the object itself is not deleted here.
void CSportUser::RemoveEquipment(CSportEquipment* item) {
  m_equipment.erase(item->GetID());
  for (CSportTrack* track : m_tracks) track->RemoveEquipment(item);
}
