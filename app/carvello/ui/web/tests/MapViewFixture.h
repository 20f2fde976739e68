#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <deque>
#include <string>
#include <vector>

#include "carvello/ui/web/CGMapView.h"
#include "PageSchemes.h"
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

  CPlanProject* plan = nullptr;
};
