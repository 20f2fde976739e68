#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "velorit/CSportObj.h"
#include "SportPointTable.h"

class CSportLapPoint;
class CSportLapValue;
class CSportTrack;

// A lap point as the lap engine uses it: position, lap type and the stored lap point (null for
// points that tests build directly).
struct SportLapMarker_S {
  enum Type_E : int32_t { kStartFinish = 0, kStart = 1, kFinish = 2, kSplit = 3 };
  double lat = 0.0;
  double lon = 0.0;
  int32_t type = kStartFinish;
  CSportLapPoint* point = nullptr;
};

// The laps of one activity, made every so many kilometres, every so many minutes or between the
// lap points the user placed; rebuilt from the track's points on each request. Owns its laps;
// a rebuild drops the old ones. The reference lap is chosen by the lap pages and is cleared
// when the laps it belonged to are dropped.
class CSportLapAnalysis : public CSportObj {
 public:
  enum Mode_E : int32_t { kNone = 0, kByDistance = 1, kByTime = 2, kByLapPoints = 3 };

  // What the analysis reads of its track.
  struct Source_S {
    // Fills the list (kept between rebuilds) with the track's points in line order.
    std::function<void(std::vector<SportTrackPoint_S>&)> points;
    // Builds the table of the points into the list; BuildPointTable when unset. A merged track's
    // table leaves the way between its pieces out of the distance.
    std::function<void(const std::vector<SportTrackPoint_S>&, SportPointTable&)> table;
    std::function<std::vector<SportLapMarker_S>()> lapPoints;  // every lap point of the database
    std::function<void(CSportLapAnalysis&)> loadIgnored;       // the track's stored ignored laps
  };

  CSportLapAnalysis(CSportTrack* track, Source_S source);
  ~CSportLapAnalysis() override;
  int GetObjType() const override { return kLapAnalysis; }

  // Each returns the number of laps; 0 without points.
  int32_t ByDistance(double lapKm);
  int32_t ByTime(int32_t minutes);
  int32_t ByLapPoints();
  // The lap points inside the bounding box of the track's points.
  const std::vector<SportLapMarker_S>& CollectLapPoints();
  // Recomputes the ignored-before counts and chooses the best lap among the counted ones.
  void RenumberIgnored();

  CSportTrack* GetTrack() const { return m_track; }
  int32_t GetMode() const { return m_mode; }
  const std::vector<std::unique_ptr<CSportLapValue>>& GetLaps() const { return m_laps; }
  CSportLapValue* GetRefLap() const { return m_refLap; }
  void SetRefLap(CSportLapValue* lap) { m_refLap = lap; }
  CSportLapValue* GetBestLap() const;

  const std::vector<SportTrackPoint_S>& GetPoints() const { return m_points; }
  const SportPointTable& GetRows() const { return m_rows; }
  const std::vector<SportLapMarker_S>& GetLapPoints() const { return m_lapPoints; }
  // The time at which the track passed nearest to the lap point, near the given row.
  uint64_t PassingTime(size_t row, const SportLapMarker_S& marker) const;
  // The log time of the row; a point without log record has the time of the logged point before
  // it (the first logged point's for those before any).
  uint64_t RowTime(size_t row) const;
  // From one row to another: passing times when both have a lap point (index >= 0), else the
  // rows' times. The end leaves out the time of the steps between
  // merged pieces in between, so that end - start is the time ridden.
  void TimeRange(size_t fromRow, int32_t fromMarker, size_t toRow, int32_t toMarker, uint64_t& start,
                 uint64_t& end) const;
  // The row nearest to the lap point in each pass within 90 m that comes within 40 m, over rows
  // from to to - 1; with a callback per pass.
  void FindPasses(const SportLapMarker_S& marker, size_t from, size_t to,
                  const std::function<void(size_t row, double km)>& pass) const;

 private:
  // Drops the laps and reads the points afresh; false without points.
  bool Restart(int32_t mode);
  CSportLapValue* AddLap(size_t start, size_t end, int32_t startMarker, int32_t endMarker);
  void NumberByLapPoints();
  // Marks the best lap: by time the longest, otherwise the quickest, of the laps that are not
  // ignored, count and took time.
  void ChooseBest();

  CSportTrack* m_track;
  Source_S m_source;
  int32_t m_mode = kNone;
  std::vector<std::unique_ptr<CSportLapValue>> m_laps;
  std::vector<SportLapMarker_S> m_lapPoints;
  CSportLapValue* m_refLap = nullptr;
  std::vector<SportTrackPoint_S> m_points;
  SportPointTable m_rows;
  uint64_t m_baseTime = 0;  // log time of the first logged point
  // Per row, the time of the steps between merged pieces up to it; the rows' elapsed times leave
  // it out.
  std::vector<int64_t> m_joinTime;
};
