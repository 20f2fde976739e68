/*
 * Builds a sample plan, opens the main frame and four dialogs on it, and checks that no label or
 * button text is cut and no sibling widgets overlap. A recursive walk over each shown window turns
 * every such fault into a message, and the fixture reports each message as a test failure. The
 * plan has to exist before the frame is told to refresh, and a window has to be visible before it
 * is measured.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <cstdlib>
#include <functional>
#include <memory>

#include "carvello/ui/widgets/CAboutDlg.h"
#include "carvello/ui/widgets/CLinePropDlg.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/ui/widgets/COptionsDlg.h"
#include "carvello/ui/widgets/CPlacemarkPropDlg.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/PlanList.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"

namespace {

// Texts that do not fit their widget and siblings that overlap, as messages.
std::vector<std::string> LayoutFaults(QWidget* window) {
  std::vector<std::string> faults;
  const QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    // Widgets hidden inside the window, or squeezed to no width, show no text that could be cut.
    if (!w->isVisibleTo(window) || w->width() == 0) continue;
    QString text;
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    // One pixel of slack is allowed: a hint of 80 passes in a width of 79 and is reported at 78.
    if (!text.trimmed().isEmpty() && w->sizeHint().width() > w->width() + 1)
      faults.push_back("cut: " + text.toStdString());
  }
  for (QWidget* a : widgets) {
    for (QWidget* b : widgets) {
      // Comparing the pointers takes each pair once and never a widget with itself. Only siblings
      // count, since geometry() is relative to the parent.
      if (a >= b || a->parentWidget() != b->parentWidget() || !a->isVisibleTo(window) || !b->isVisibleTo(window))
        continue;
      // Rectangles that merely touch have an empty intersection, so they pass.
      if (a->isWindow() || b->isWindow() || a->geometry().intersected(b->geometry()).isEmpty()) continue;
      faults.push_back("overlap: " + a->objectName().toStdString() + " " + a->metaObject()->className() + " / " +
                       b->objectName().toStdString() + " " + b->metaObject()->className());
    }
  }
  return faults;
}

class WindowLayoutTest : public PlannerUiFixture {
 protected:
  // Shows the window at 1280 x 800 at most, checks its layout and, when CARVELLO_SCREENSHOT_DIR
  // names a folder, leaves a picture of it there.
  void Check(QWidget& window, const char* name, QSize size) {
    window.resize(size);
    window.show();
    // A failed assertion leaves only this method; the test goes on to its next window.
    ASSERT_TRUE(waitFor([&window] { return window.isVisible(); }));
    // The condition never holds, so this is a plain pause before measuring, and its result is
    // ignored.
    waitFor([] { return false; }, 50);
    for (const std::string& fault : LayoutFaults(&window)) ADD_FAILURE() << name << ": " << fault;
    if (const char* folder = std::getenv("CARVELLO_SCREENSHOT_DIR"))
      window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
  }
};

TEST_F(WindowLayoutTest, EveryWindowFitsItsTexts) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Island tour"));
  g_pCurrentPlanProject = project;
  CPlanRoute* route = MakeRoute(project, 30, 0.0, 3.0);
  route->SetName(utWString_C(u"Coast road"));
  project->AddPlaceMark(utWString_C(u"Lighthouse"), nullptr, 0.0, 0.05, 0.0);
  project->AddPlaceMark(utWString_C(u"Harbour"), route, 0.0, 0.02, 0.0);

  CMainFrame frame;
  // Sent once the frame exists, as a hub listener hears only what follows its registration.
  GetPrjMsgHub().Broadcast(-1, kHubRefresh);
  PlanRoutePick_S selection{route->m_pLine, 1};
  GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
  Check(frame, "frame", QSize(1280, 800));

  COptionsDlg options;
  Check(options, "options", options.sizeHint());
  LineProp_S line;
  line.name = utWString_C(u"Coast road");
  line.distance = 9.7;
  line.description = utWString_C(u"Along the shore");
  CLinePropDlg lineDialog(line);
  Check(lineDialog, "line-properties", lineDialog.sizeHint());
  PlaceMarkProp_S placeMark;
  placeMark.name = utWString_C(u"Lighthouse");
  placeMark.latitude = 25.033;
  placeMark.longitude = 121.565;
  CPlacemarkPropDlg placeMarkDialog(placeMark);
  Check(placeMarkDialog, "placemark-properties", placeMarkDialog.sizeHint());
  CAboutDlg about;
  Check(about, "about", about.sizeHint());
}

}  // namespace
