// Wayfarn's live map page of a trip with one 100,000-point track in Qt WebEngine: from
// CGoogleMapView::ShowMapPage (the page and its language script written, the page loaded, the
// trip's data texts made on the page's "GenerateData", drawn by "appGenerateData" and the map moved
// to the trip by "wndZoomTo") until a script run after those two is back, against a static page in
// a folder of its own that loads the same Leaflet copy and hands the same points, as a script array,
// to L.polyline on a map of the same size, timed from its load until it has drawn the line. Goal:
// the map page within 1.5x of the static page; the counter "ratio" of the map page is its time
// against the static page's, loaded after it in each iteration.

#include <memory>

#include "BenchMapPage.h"
#include "BenchTrip.h"
#include "CCefWebBrowser.h"
#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "CSettingKey.h"
#include "MapTileServer.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

using namespace mapbench;

constexpr int kPoints = 100000;
// Every other point 22 m off the line, so that the page is given nearly all of them (95,083).
constexpr double kZigzag = 0.0002;

// The trip and tiles from an empty folder of the run, made once.
struct Trip {
  BenchTrip trip{"wayfarn-map-page", 1, kPoints, 0, kZigzag};
  QString tileUrl = EmptyTileUrl(trip.folder.Path("tiles"));
  vrkLine_C* line = nullptr;

  Trip() {
    InstallWayfarnStrings();
    const CSettingKey options(MapTileServer::kKeyPath, platform::RegKey::currentUser());
    options.SetText(MapTileServer::kServerValue, utWString_C(tileUrl.toStdU16String().c_str()));
    options.SetText(MapTileServer::kAttributionValue, u"Bench");
    utList_C<vrkLine_C*> lines;
    if (trip.project && trip.project->GetLines(lines, nullptr, true) == 1) line = lines.GetHead();
  }
};

Trip& Shared() {
  static Trip trip;
  return trip;
}

// The map view that notes when the page has run the data and the move it was given: a script sent
// after "wndZoomTo" runs after both.
class TimedMapView : public CGoogleMapView {
 public:
  std::optional<Clock::time_point> drawn;

 protected:
  void Call(const QString& function, const QStringList& args) override {
    CGoogleMapView::Call(function, args);
    auto* browser = qobject_cast<CCefWebBrowser*>(GetControl());
    if (function == QLatin1String("wndZoomTo") && browser && !IsDataLoaded())
      browser->RunScript(QStringLiteral("0"), [this](const QVariant&) {
        if (!drawn) drawn = Clock::now();
      });
  }
};

// The two pages side by side.
struct Pages : PagePair {
  TimedMapView view;

  explicit Pages(Trip& trip) {
    utWString_C points;
    int32_t count = 0;
    if (!trip.line || !trip.line->WriteJsPointArray(count, points, false)) return;
    Show(trip.trip.folder.Path("static-page.htm"), WAYFARN_PROGRAM_FOLDER,
         QString::fromStdU16String(points.GetStr()), trip.tileUrl, view.Create(0, &window));
  }

  // The seconds from showing the trip as a new page until the page has drawn its data.
  std::optional<double> TimeMapPage() override {
    view.ResetOptions();
    view.drawn.reset();
    const Clock::time_point start = Clock::now();
    view.ShowMapPage(nullptr, false);
    if (!WaitFor([this] { return view.drawn.has_value(); })) return std::nullopt;
    return Seconds(start, *view.drawn);
  }
};

PagePair* MapPages() {
  return SharedPages([] { return std::make_unique<Pages>(Shared()); });
}

void BM_StaticLeafletPage(benchmark::State& state) { RunStaticPage(state, MapPages()); }
BENCHMARK(BM_StaticLeafletPage)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MapPageShowMapPage(benchmark::State& state) {
  RunMapPage(state, MapPages(), QStringLiteral("gvoLineLayer"));
}
BENCHMARK(BM_MapPageShowMapPage)->Iterations(kIterations)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunMapPageBenchmarks(argc, argv); }
