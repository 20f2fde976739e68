// Velorit's statistics and track chart. (1) A year by day over 10,000 activities: the work area's
// report table fill plus its bar chart's recalculation, against one plain pass that buckets the same
// activities by day and sums their distances. (2) The track chart of a 1,000,000-point activity:
// its series build from the point table and the first paint, against one QPainter::drawPolyline
// of the same points at the same size. The goal of both is within 3 times the comparison.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchFolder.h"
#include "BenchQtMain.h"
#include "velorit/CSportDB.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/statistics/CStatisticsWorkAreaDlg.h"
#include "velorit/SportStatPeriods.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/SportAttributes.h"
#include "SportTestPoints.h"
#include "velorit/tests/SportTrackFiles.h"
#include "WorkspaceMgr.h"
#include "utList.h"

namespace {

namespace fs = std::filesystem;

constexpr int kActivities = 10000;
constexpr int kPoints = 1000000;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
const CSportDateSpan kYear({2012, 1, 1}, {2012, 12, 31});

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// A sport database in the run's folder whose user has 10,000 activities spread over 2012, and one
// activity of a million points.
struct SportData {
  SportData() : folder("statistics") {
    fs::create_directories(folder.Path("data"));
    WorkspaceMgr::Instance().SetInstallDir(Wide(folder.Path("")), Wide(folder.Path("data")));
    SportDBPrompts_S prompts;
    prompts.sleep = [](int32_t) {};
    CSportDB& db = CSportDB::Instance();
    db.SetPrompts(prompts);
    db.Open(folder.Path("ws").u16string().c_str());
    CSportUser* user = db.NewUser(utWString_C(u"Rider"), true);
    for (int i = 0; i < kActivities; ++i) {
      vrkLine_C* line = CreateLine(WorkspaceMgr::Instance().GetActiveProject(), u"ride", GetTrackType(), nullptr, nullptr);
      SportRecordAttrs_C attrs(GetTrackFieldDef, line);
      const SportTime start = DateToFileTime(CSportDate(2012, 1, 1)) + static_cast<SportTime>(i % 366) * kSportDay;
      attrs.SetInt(u"FieldUserID", user->GetID());
      attrs.SetTime(u"FieldStartTime", start);
      attrs.SetTime(u"FieldEndTime", start + kSportHour);
      attrs.SetDouble(u"FieldTotalDistance", 10.0 + i % 40);
      attrs.SetDuration(u"TotalMovingTime", kSportHour);
      attrs.SetText(u"SportType", utWString_C(u"Cycling"));
      attrs.SetText(u"DBVersion", utWString_C(u"0.108"));
    }
    db.SaveAll();
    db.Open(folder.Path("ws").u16string().c_str());

    sporttest::MakeTrackFile(folder.Path("ws") / "db.v5" / "TrackFile_big", u"line",
                             sporttest::TrackBuilder().Ride(kPoints, 30).points);
    big = sporttest::MakeIndexedTrack(u"Big", "TrackFile_big");
    big->GetPointTable();
  }

  BenchSubFolder folder;
  std::unique_ptr<CSportTrack> big;
};

SportData& Data() {
  static SportData data;
  return data;
}

// The work area's period: one collection of the periods handed to its table and its chart
// (distance, all sport types).
void BM_YearByDayTableAndChart(benchmark::State& state) {
  Data();
  CStatisticsWorkAreaDlg area;
  for (auto _ : state) area.SetPeriod(kYear, kStatByDay);
  state.SetItemsProcessed(state.iterations() * kActivities);
}
BENCHMARK(BM_YearByDayTableAndChart)->Unit(benchmark::kMillisecond);

// The comparison: the activities of the year put into their day and their distances summed.
void BM_PlainBucketByDay(benchmark::State& state) {
  Data();
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  const int32_t first = kYear.GetStart().GetDayNumber();
  const int32_t days = kYear.GetEnd().GetDayNumber() - first + 1;
  for (auto _ : state) {
    CSportTrackFilter all;
    all.Clear();
    utList_C<CSportTrack*> tracks;
    user->QueryTracks(all, tracks, true);
    std::vector<double> sums(static_cast<size_t>(days));
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) {
      CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
      const int32_t day = track->GetStartDate(true).GetDayNumber() - first;
      if (day >= 0 && day < days) sums[static_cast<size_t>(day)] += track->GetTotalDistance();
    }
    benchmark::DoNotOptimize(sums.data());
  }
  state.SetItemsProcessed(state.iterations() * kActivities);
}
BENCHMARK(BM_PlainBucketByDay)->Unit(benchmark::kMillisecond);

void BM_SportGraphBuildAndFirstPaint(benchmark::State& state) {
  vrkLine_C* line = Data().big->GetLine();
  CSportGraphWnd chart(0);
  chart.resize(kWidth, kHeight);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    chart.SetData(line, false);
    QPainter painter(&image);
    chart.Paint(painter);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_SportGraphBuildAndFirstPaint)->Unit(benchmark::kMillisecond);

// The comparison: the same points' speeds and distances in one call with a 1-pixel pen.
void BM_PolylineOfTrack(benchmark::State& state) {
  const SportPointTable& table = Data().big->GetPointTable();
  const double total = table.back().distance;
  std::vector<QPoint> points;
  points.reserve(table.size());
  for (const SportPointRow_S& row : table)
    points.emplace_back(45 + static_cast<int>(row.distance / total * 1190), 780 - static_cast<int>(row.speed * 10));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0, 150, 0), 1));
    painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PolylineOfTrack)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }
