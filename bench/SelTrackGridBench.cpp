// Velorit's track selection grid filled with 10,000 activities (names, local start dates and times,
// distances in the distance unit, check boxes from a preselection of every tenth) against filling a
// bare QStandardItemModel with the same texts and check states (goal: within 3x). The counter
// "ratio" is the grid's time against the bare model's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <chrono>
#include <filesystem>
#include <vector>

#include "BenchFolder.h"
#include "BenchSportDB.h"
#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "duUnits.h"

namespace {

namespace fs = std::filesystem;

constexpr int kActivities = 10000;

// A sport database with one user of kActivities activities, made once.
struct Activities {
  // Declared before the database, which is constructed from it and is destroyed first.
  BenchSubFolder folder{"seltrack"};
  BenchSportDB db{folder};
  std::vector<CSportTrack*> tracks;
  std::vector<CSportTrack*> preselection;

  Activities() {
    // Distances repeat every 50 activities, from 10 to 59: activity 73 gets 10 + 23 = 33.
    db.StoreUser(u"Ann", kActivities, 130000000000000000ull,
                 [](SportRecordAttrs_C& attrs, int i) { attrs.SetDouble(u"FieldTotalDistance", 10.0 + i % 50); });
    db.Reload();
    utList_C<CSportTrack*> list;
    BenchSportDB::FindUser(u"Ann")->QueryTracks(CSportTrackFilter(), list, false);
    // GetNext returns the element at pos and moves pos on, so the loop needs no step of its own.
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) tracks.push_back(utList_C<CSportTrack*>::GetNext(pos));
    // Counts by position in the query's result, so 10,000 tracks give 1,000 preselected ones.
    for (size_t i = 0; i < tracks.size(); i += 10) preselection.push_back(tracks[i]);
  }
};

Activities& Data() {
  static Activities data;
  return data;
}

void FillBare(QStandardItemModel& model, const std::vector<CheckRow_S>& rows) {
  // clear() also drops the columns, so their number is set again afterwards.
  model.clear();
  model.setColumnCount(5);
  for (const CheckRow_S& row : rows) {
    QList<QStandardItem*> items;
    auto* box = new QStandardItem;
    box->setCheckable(true);
    box->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    items << box;
    for (const QString& text : row.texts) items << new QStandardItem(text);
    // The model takes ownership of the row's items, and the next clear() deletes them.
    model.appendRow(items);
  }
}

// Takes the best of five fills to keep disturbances out of the ratio. The result is cached for the
// whole program, so later calls return it without looking at their rows.
double BareSeconds(const std::vector<CheckRow_S>& rows) {
  static double best = 0.0;
  if (best > 0.0) return best;
  best = 1e9;
  QStandardItemModel model;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    FillBare(model, rows);
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_SelTrackGridFill(benchmark::State& state) {
  Activities& data = Data();
  CSelTrackGridListWnd grid;
  // The grid is given pointers to vectors of the static data, which outlive it. Source and
  // preselection are both set before the first fill.
  grid.SetSource(&data.tracks, false);
  grid.SetPreselection(&data.preselection);
  double total = 0.0;
  for (auto _ : state) {
    // Timed by hand as well, because the ratio needs the seconds within this function.
    const auto start = std::chrono::steady_clock::now();
    grid.Fill();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Mean seconds per fill over the bare model's best: 3 s for 100 fills is 0.03 s, and against
  // 0.012 s that gives 2.5. The rows are read after the loop, when the grid has been filled.
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / BareSeconds(grid.RowChecks());
  state.counters["rows"] = static_cast<double>(grid.RowChecks().size());
}
BENCHMARK(BM_SelTrackGridFill)->Unit(benchmark::kMillisecond);

void BM_BareStandardItemModelFill(benchmark::State& state) {
  Activities& data = Data();
  CSelTrackGridListWnd grid;
  grid.SetSource(&data.tracks, false);
  grid.SetPreselection(&data.preselection);
  // One untimed fill supplies the rows, so both benchmarks handle the same texts and check states.
  grid.Fill();
  QStandardItemModel model;
  for (auto _ : state) FillBare(model, grid.RowChecks());
}
BENCHMARK(BM_BareStandardItemModelFill)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin when the application object is constructed, so the variable must
  // be set before that; offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
