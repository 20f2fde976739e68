/*
 * Derives the figures of one activity from its points and their point table, which run in
 * parallel, one row per point. A pass over the points gives the elevation extremes and the top
 * speed. A pass over the rows then cuts the track at each segmentEnd, measures the piece and adds
 * it to the ascent, descent or flat class. Averages come last, because they divide by the sums
 * these passes leave behind.
 */
#include "velorit/SportTrackStatistics.h"

#include "velorit/SportAttributes.h"

namespace {

constexpr double kNoAltitude = -200.0;
// In percent, and exclusive: a segment of 1 km is an ascent when it rises by more than 35 m, a
// descent when it falls by more than 35 m.
constexpr double kClassGrade = 3.5;
// In percent. Segments this steep or steeper still add to the distance and time of their class,
// but give neither an extreme nor an average grade.
constexpr double kMaxSegmentGrade = 20.0;
// A step longer than two minutes counts as stopped, whatever speed was logged at its end.
constexpr int64_t kStoppedGap = 2 * kTicksPerMinute;

// Cuts off the fraction: a span below one second gives 0, which the divisions below treat as no
// time at all.
int64_t Seconds(int64_t span) { return span / kTicksPerSecond; }

// a / b, 0 when b is not above 0.
double Ratio(double a, double b) { return b > 0.0 ? a / b : 0.0; }

// dh is in metres and dd in kilometres, hence the factor 1000 where a grade is formed. moving and
// stopped are tick spans that add up to the elapsed time of the segment.
struct Segment {
  double dh = 0.0;
  double dd = 0.0;
  int64_t moving = 0;
  int64_t stopped = 0;
};

Segment MeasureSegment(std::span<const SportTrackPoint_S> points, const SportPointTable& rows, size_t from,
                       size_t to) {
  Segment s;
  s.dh = rows[to].smoothedAltitude - rows[from].smoothedAltitude;
  s.dd = rows[to].distance - rows[from].distance;
  // A step belongs to the row it leads to, so the step onto row from was already counted with the
  // segment before.
  for (size_t r = from + 1; r <= to; ++r) {
    const int64_t dt = rows[r].elapsed - rows[r - 1].elapsed;
    // The point at the end of a step decides for the whole step. Without a log, at exactly 1 km/h,
    // or across a join of two pieces, the time goes to stopped.
    const bool moving = dt <= kStoppedGap && points[r].hasLog && points[r].speed > 1.0 && !IsJoinStep(points, rows, r);
    (moving ? s.moving : s.stopped) += dt;
  }
  return s;
}

// The rise and the distance of the segments whose grade the extremes take, up and down, so that an
// average grade never lies beyond its extreme.
struct GradedWay {
  double rise = 0.0, climbing = 0.0;
  double fall = 0.0, descending = 0.0;
};

void AddSegment(SportTrackStatistics_S& st, const Segment& s, GradedWay& way) {
  // A segment without horizontal distance has no grade; its time counts as flat.
  const bool graded = s.dd > 0.0;
  // Metres over metres, in percent: 10 m up over 0.2 km gives 100 * 10 / 200 = 5, an ascent; 5 m
  // over the same way gives 2.5, which is flat.
  const double g = graded ? 100.0 * s.dh / (s.dd * 1000.0) : 0.0;
  if (g > kClassGrade) {
    st.ascentDistance += s.dd;
    st.ascentTime += s.moving;
  } else if (g < -kClassGrade) {
    st.descentDistance += s.dd;
    st.descentTime += s.moving;
  } else {
    st.flatDistance += s.dd;
    st.flatTime += s.moving;
  }
  st.stoppedTime += s.stopped;
  // The extremes start at 0 and also take grades of the flat class, so a track with no slope
  // beyond 2.5 % still gets a maximum of 2.5.
  if (graded && g < kMaxSegmentGrade && g > st.maxAscentGrade) st.maxAscentGrade = g;
  if (graded && g > -kMaxSegmentGrade && g < st.maxDescentGrade) st.maxDescentGrade = g;
  const int64_t m = Seconds(s.moving);
  // Here the sign of the height difference decides, not the grade class, so gentle slopes count in
  // the average grades too.
  if (s.dh > 0.0) {
    if (graded && g < kMaxSegmentGrade) {
      way.rise += s.dh;
      way.climbing += s.dd;
    }
    // Metres per minute of moving time: 5 m in 20 s gives 15. Without a whole second of moving
    // time the segment has no vertical speed.
    if (m > 0 && s.dh * 60.0 / m > st.maxAscentVerticalSpeed) st.maxAscentVerticalSpeed = s.dh * 60.0 / m;
  } else if (s.dh < 0.0) {
    if (graded && g > -kMaxSegmentGrade) {
      way.fall += s.dh;
      way.descending += s.dd;
    }
    // dh is negative here; the sign is turned so that the speed of descent is kept as a positive
    // number.
    if (m > 0 && -s.dh * 60.0 / m > st.maxDescentVerticalSpeed) st.maxDescentVerticalSpeed = -s.dh * 60.0 / m;
  }
}

double Elevation(double alt) { return alt < kNoAltitude ? 0.0 : alt; }

utWString_C Real(double v) { return SportAttrText::FromDouble(v); }
utWString_C WholeSeconds(int64_t span) { return SportAttrText::FromDuration(span); }
utWString_C Time(uint64_t t) { return SportAttrText::FromTime(t); }

}  // namespace

SportTrackStatistics_S ComputeTrackStatistics(std::span<const SportTrackPoint_S> points,
                                              const SportPointTable& rows, double totalDistance,
                                              uint64_t startTime, uint64_t endTime) {
  SportTrackStatistics_S st;
  // Points and rows are read with the same index, so a table of another length gives the zero
  // figures instead of reading past an end.
  if (points.empty() || rows.size() != points.size()) return st;
  st.totalDistance = totalDistance;
  st.startTime = startTime;
  st.endTime = endTime;
  // The times are unsigned, so a start after the end would wrap to a huge span; the total is set
  // to one hour instead.
  st.totalTime = startTime > endTime ? kTicksPerHour : static_cast<int64_t>(endTime - startTime);
  st.startElevation = Elevation(points.front().alt);
  st.endElevation = Elevation(points.back().alt);

  // Altitudes below -200 m (-5000 is none) take part in neither extreme.
  double maxElevation = -100000.0, minElevation = 100000.0;
  for (const SportTrackPoint_S& p : points) {
    if (p.alt >= kNoAltitude) {
      if (p.alt > maxElevation) maxElevation = p.alt;
      if (p.alt < minElevation) minElevation = p.alt;
    }
    if (p.hasLog) {
      // A logged speed outside 0 to 3000 km/h counts as 0 and so cannot become the maximum.
      const double v = p.speed < 0.0 || p.speed > 3000.0 ? 0.0 : p.speed;
      if (v > st.maxSpeed) st.maxSpeed = v;
    }
  }
  // Not met when no point had a usable altitude; both extremes then stay 0 instead of showing
  // their start values.
  if (maxElevation >= kNoAltitude) {
    st.maxElevation = maxElevation;
    st.minElevation = minElevation;
  }
  st.totalAscent = rows.back().climb;
  st.totalDescent = rows.back().descent;

  GradedWay way;
  size_t from = 0;
  // Neighbouring segments share their border row: ends at rows 4 and 9 give the segments 0 to 4
  // and 4 to 9.
  for (size_t r = 1; r < rows.size(); ++r) {
    if (!rows[r].segmentEnd) continue;
    AddSegment(st, MeasureSegment(points, rows, from, r), way);
    from = r;
  }
  // Stopped time comes from the table and total time from the given start and end, so they can
  // disagree. Dropping the stopped time then keeps the moving time from going negative.
  if (st.stoppedTime > st.totalTime) st.stoppedTime = 0;
  st.movingTime = st.totalTime - st.stoppedTime;

  const double total = static_cast<double>(Seconds(st.totalTime));
  const double moving = static_cast<double>(Seconds(st.movingTime));
  // Kilometres times 3600 over seconds gives km/h: 30 km in 5400 s is 20.
  st.averageSpeed = Ratio(st.totalDistance * 3600.0, total);
  st.averageMovingSpeed = Ratio(st.totalDistance * 3600.0, moving);
  st.ascentSpeed = Ratio(st.ascentDistance * 3600.0, static_cast<double>(Seconds(st.ascentTime)));
  st.descentSpeed = Ratio(st.descentDistance * 3600.0, static_cast<double>(Seconds(st.descentTime)));
  st.flatSpeed = Ratio(st.flatDistance * 3600.0, static_cast<double>(Seconds(st.flatTime)));
  st.averageAscentVerticalSpeed = Ratio(60.0 * st.totalAscent, static_cast<double>(Seconds(st.ascentTime)));
  st.averageDescentVerticalSpeed =
      Ratio(60.0 * st.totalDescent, static_cast<double>(Seconds(st.descentTime)));
  // The total climb also holds the ups inside segments that end lower and the too steep ones: the
  // average grades are those of the segments the extremes are taken from.
  st.averageAscentGrade = Ratio(100.0 * way.rise, 1000.0 * way.climbing);
  // fall is a sum of negative heights, so this average is negative or 0, like maxDescentGrade.
  st.averageDescentGrade = Ratio(100.0 * way.fall, 1000.0 * way.descending);
  // Net rise over the distance: descents count against the ascent.
  st.overallGrade = Ratio(100.0 * (st.totalAscent - st.totalDescent), 1000.0 * st.totalDistance);
  return st;
}

SportTrackStatistics_S ComputeTrackStatistics(std::span<const SportTrackPoint_S> points) {
  SportPointTable rows;
  return ComputeTrackStatistics(points, rows);
}

SportTrackStatistics_S ComputeTrackStatistics(std::span<const SportTrackPoint_S> points,
                                              SportPointTable& rows) {
  BuildPointTable(points, rows);
  // Checked before back() and front(), which must not be called on empty sequences.
  if (rows.empty()) return {};
  return ComputeTrackStatistics(points, rows, rows.back().distance, points.front().time, points.back().time);
}

std::vector<std::pair<std::u16string, utWString_C>> FormatStatisticsAttributes(
    const SportTrackStatistics_S& s) {
  return {
      {u"FieldTotalDistance", Real(s.totalDistance)},
      {u"FieldStartTime", Time(s.startTime)},
      {u"FieldEndTime", Time(s.endTime)},
      {u"FieldTotalTime", WholeSeconds(s.totalTime)},
      {u"FieldAverageSpeed", Real(s.averageSpeed)},
      {u"FieldAverageMovingSpeed", Real(s.averageMovingSpeed)},
      {u"FieldMaxSpeed", Real(s.maxSpeed)},
      {u"TotalAscent", Real(s.totalAscent)},
      {u"TotalDescent", Real(s.totalDescent)},
      {u"TotalMovingTime", WholeSeconds(s.movingTime)},
      {u"TotalStoppedTime", WholeSeconds(s.stoppedTime)},
      {u"AscentDist", Real(s.ascentDistance)},
      {u"DescentDist", Real(s.descentDistance)},
      {u"FlatDist", Real(s.flatDistance)},
      {u"AscentTime", WholeSeconds(s.ascentTime)},
      {u"DescentTime", WholeSeconds(s.descentTime)},
      {u"FlatTime", WholeSeconds(s.flatTime)},
      {u"AscentSpeed", Real(s.ascentSpeed)},
      {u"DescentSpeed", Real(s.descentSpeed)},
      {u"FlatSpeed", Real(s.flatSpeed)},
      {u"AverageAscentVerticalSpeed", Real(s.averageAscentVerticalSpeed)},
      {u"AverageDescentVerticalSpeed", Real(s.averageDescentVerticalSpeed)},
      {u"MaxAscentVerticalSpeed", Real(s.maxAscentVerticalSpeed)},
      {u"MaxDescentVerticalSpeed", Real(s.maxDescentVerticalSpeed)},
      {u"OverallGrade", Real(s.overallGrade)},
      {u"AverageAscentGrade", Real(s.averageAscentGrade)},
      {u"AverageDescentGrade", Real(s.averageDescentGrade)},
      {u"StartElevation", Real(s.startElevation)},
      {u"EndElevation", Real(s.endElevation)},
      {u"MaxElevation", Real(s.maxElevation)},
      {u"MinElevation", Real(s.minElevation)},
      {u"MaxAscentGrade", Real(s.maxAscentGrade)},
      {u"MaxDescentGrade", Real(s.maxDescentGrade)},
      {u"DBVersion", Real(SportTrackStatistics_S::kVersion)},
  };
}

bool IsJoinStep(std::span<const SportTrackPoint_S> points, const SportPointTable& rows, size_t r) {
  // An unchanged distance alone is not enough: two points at the same place also leave it
  // unchanged, but they are 0 km apart and make no join.
  return rows[r].distance == rows[r - 1].distance && TrackPointDistanceKm(points[r - 1], points[r]) > 0.0;
}
