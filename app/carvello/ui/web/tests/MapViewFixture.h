#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "carvello/ui/web/CGMapView.h"
#include "PageSchemes.h"
#include "carvello/PlanImport.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"

// A map view whose page calls are recorded instead of run, and whose dialogs answer from queues
// (Cancel when nothing is queued), on a temporary workspace with a current plan.
class RecordingMapView : public CGMapView {
 public:
  struct Call {
    QString name;
    QStringList args;
  };

  RecordingMapView() : CGMapView(nullptr) {
    Prompts prompts;
    prompts.placeMark = [this](PlaceMarkProp_S& record) {
      placeMarkAsked.push_back(record);
      if (placeMarkAnswers.empty()) return false;
      record = placeMarkAnswers.front();
      placeMarkAnswers.pop_front();
      return true;
    };
    prompts.line = [this](LineProp_S& record) {
      lineAsked.push_back(record);
      if (lineAnswers.empty()) return false;
      record = lineAnswers.front();
      lineAnswers.pop_front();
      return true;
    };
    prompts.confirm = [this](const QString& text) {
      confirmAsked.push_back(text);
      return confirmAnswer;
    };
    SetPrompts(std::move(prompts));
  }

  void CallScript(const QString& name, const QStringList& args) override { calls.push_back({name, args}); }

  std::vector<QString> Names() const {
    std::vector<QString> names;
    for (const Call& call : calls) names.push_back(call.name);
    return names;
  }

  // Runs a command text; the result, with the handled flag in `handled`.
  bool Command(const std::u16string& text, int32_t* handled = nullptr) {
    int32_t flag = 0;
    const bool result = OnPageCommand(QString::fromStdU16String(text), &flag);
    if (handled) *handled = flag;
    return result;
  }

  std::vector<Call> calls;
  std::vector<PlaceMarkProp_S> placeMarkAsked;
  std::deque<PlaceMarkProp_S> placeMarkAnswers;
  std::vector<LineProp_S> lineAsked;
  std::deque<LineProp_S> lineAnswers;
  std::vector<QString> confirmAsked;
  bool confirmAnswer = true;

 protected:
  bool HasEngine() const override { return true; }
};

class MapViewFixture : public PlannerUiFixture {
 protected:
  static void SetUpTestSuite() {
    RegisterPageSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
  }

  MapViewFixture() {
    plan = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
    g_pCurrentPlanProject = plan;
  }

  // The route of a GPX track of 600 m, 700 m, 800 m ... points a minute apart, 0.01 degree east of
  // each other and north[i] times 0.005 degree north of the first; null when the import failed.
  CPlanRoute* ImportTimedRoute(double lat0, double lon0, const std::vector<int>& north) {
    const std::filesystem::path gpx = tempPath() / "hills.gpx";
    {
      std::ofstream out(gpx);
      out << "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">"
             "<trk><name>Hills</name><trkseg>";
      const int heights[] = {600, 700, 800, 1000, 900};
      for (size_t i = 0; i < north.size() && i < std::size(heights); ++i)
        out << "<trkpt lat=\"" << lat0 + 0.005 * north[i] << "\" lon=\"" << lon0 + 0.01 * i << "\"><ele>" << heights[i]
            << "</ele><time>2024-05-01T10:0" << i << ":00Z</time></trkpt>";
      out << "</trkseg></trk></gpx>";
    }
    std::vector<CPlanRoute*> routes;
    return ImportGpxPlan(gpx, *plan, routes) && routes.size() == 1 ? routes[0] : nullptr;
  }

  CPlanProject* plan = nullptr;
};
