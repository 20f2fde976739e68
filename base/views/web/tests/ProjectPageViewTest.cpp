/*
 * Exports a small project to an HTML page, loads that page in a real browser widget and checks
 * what its scripts, its elements and its painted pixels show. The test fills a project with one
 * line of forty points and one marker, lets the exporter write page.htm together with a short
 * drawing script, then navigates the view there and questions it through Run. The checks rest on a
 * page that is loaded and has drawn its path, so two asserted waits come before them.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

#include <filesystem>
#include <memory>
#include <optional>

#include "CWebBrowser2.h"
#include "PageSchemes.h"
#include "PageTestSupport.h"
#include "ProjExportOption.h"
#include "QtAppTest.h"
#include "utFileTime.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProjExportHtml.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

class ProjectPageViewTest : public testsupport::QtAppTest {
 protected:
  // Qt reads the OpenGL sharing attribute when the application object is built, so it is set
  // before app() is called. The suite set-up runs ahead of the first fixture, which matters
  // because view_ is a widget and needs the application.
  static void SetUpTestSuite() {
    RegisterPageSchemes();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
  }

  // runJavaScript answers through a callback, so the event loop is run until the answer is there.
  // After ten seconds without one the result is an invalid QVariant, which reads as 0 or an empty
  // text.
  QVariant Run(const QString& script) {
    std::optional<QVariant> result;
    view_.page()->runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }

  CWebBrowser2 view_;
};

TEST_F(ProjectPageViewTest, AnExportedPageDrawsItsLinesAndMarkersWithoutScriptErrors) {
  vrkProject_C project(nullptr);
  ASSERT_TRUE(project.Open(utFromUtf8((tempPath() / "project.db").string()).c_str()));
  vrkType_C* type = project.GetStore()->CreateType(kVrkTypeD, u"t", u"i", nullptr, kVrkPOI);
  // The name holds a closing script tag, quotes and a line break: written raw into a script block,
  // each of them would end the block or the string literal early.
  vrkLine_C* line = CreateLine(&project, u"Ride </script> \"home\"\nback", type, nullptr, nullptr);
  vrkWayPoint_C* w = nullptr;
  // Each point goes in after the one before it, starting from null, so the track order is the loop
  // order. The points lie a minute apart and zigzag: i = 12 gives 7.52 and 46.908.
  for (int i = 0; i < 40; ++i) {
    utFileTime_C time;
    time.SetFromUnix(1262304000 + 60 * i, 0);
    vrkLogValues_S log;
    log.timeHigh = time.high;
    log.timeLow = time.low;
    w = InsertWayPointWithLogAfter(&project, line, duPoint_C(i, i),
                                   duCoordinate_C(7.4 + 0.01 * i, 46.9 + 0.004 * (i % 10), 500), nullptr, w, 0,
                                   false, vrkMeasures_S(), log);
  }
  // A letter outside ASCII and something that looks like a tag, to be found again unchanged in the
  // marker's title.
  vrkPOI_C* poi = project.GetStore()->CreatePOI(kVrkPOI, u"Caf\u00e9 <b>", duPoint_C(1, 2),
                                                duCoordinate_C(7.6, 46.93, 0), type, nullptr, 0);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  utList_C<vrkPOI_C*> pois;
  pois.AddTail(poi);

  const std::string web = (std::filesystem::path(SUITE_BIN_DIR) / "Wayfarn" / "web").string() + "/";
  ProjExportOption_S options(1);
  options.outputPath = utWString_C(utFromUtf8((tempPath() / "page.htm").string()).c_str());
  options.encodedPath = 0;
  vrkProjExportHtml_C page(&options, &lines, &pois, nullptr);
  page.head.styleSheets.push_back({utWString_C(utFromUtf8(web + "lib/leaflet/leaflet.css").c_str()), false});
  page.head.styleSheets.push_back({utWString_C(utFromUtf8(web + "css/pages.css").c_str()), true});
  page.head.scripts.push_back({utWString_C(utFromUtf8(web + "lib/leaflet/leaflet.js").c_str()), false});
  page.head.scripts.push_back({utWString_C(utFromUtf8(web + "js/map.js").c_str()), true});
  HtmlScriptItem_S draw;
  // Drawing waits for DOMContentLoaded, when the whole body is parsed, so the map element from
  // extraText exists wherever it stands relative to this script. A colour exported as the text
  // 'null' is turned into a real null first.
  draw.text = utWString_C(
      u"document.body.className = 'map-page';"
      u" document.addEventListener('DOMContentLoaded', function () {"
      u" gvoaLines.forEach(function (l) { KestavMap.addTrack(l.pathAry, l.color === 'null' ? null : l.color); });"
      u" gvoaMarkers.forEach(function (m) { KestavMap.addPlacemark(m.lat, m.lon, m.name); });"
      u" KestavMap.showAll(); });");
  page.body.statements.push_back(std::move(draw));
  page.body.extraText = utWString_C(u"<div id=\"map\"></div>\r\n");
  ASSERT_TRUE(page.Export());

  // Inserted before the navigation, because a script in the collection takes effect on pages
  // loaded after it was added.
  view_.page()->scripts().insert(PageErrorRecorder());
  view_.resize(1280, 800);
  view_.show();
  view_.Navigate(QUrl::fromLocalFile(QString::fromStdString((tempPath() / "page.htm").string())).toString());
  // The address is checked too: a view that has not begun its navigation is not loading either.
  ASSERT_TRUE(waitFor([&] { return !view_.IsLoading() && view_.page()->url().isLocalFile(); }, 30000));
  ASSERT_TRUE(waitFor([&] { return Run(QStringLiteral("document.querySelectorAll('path.leaflet-interactive').length"))
                                       .toInt() == 1; }));
  EXPECT_EQ(Run(QStringLiteral("pageErrors.join('; ')")).toString(), QString());
  EXPECT_EQ(Run(QStringLiteral("gvoaLines[0].name")).toString(), QStringLiteral("Ride </script> \"home\"\nback"));
  EXPECT_EQ(Run(QStringLiteral("document.querySelector('img.leaflet-marker-icon').title")).toString(),
            QStringLiteral("Caf\u00e9 <b>"));
  // No b element exists, so the marker's name reached the page as text and not as markup.
  EXPECT_EQ(Run(QStringLiteral("document.getElementsByTagName('b').length")).toInt(), 0);
  EXPECT_EQ(Run(QStringLiteral("document.getElementById('map').offsetWidth")).toInt(), view_.width());
  EXPECT_EQ(Run(QStringLiteral("document.getElementById('map').offsetHeight")).toInt(), view_.height());
  QImage shot;
  // The elements can exist before they are painted, so the window is grabbed again until the line
  // shows. Every second pixel in both directions is looked at; (200, 50, 50) counts as red, (200,
  // 150, 50) does not, and more than 100 hits are wanted.
  EXPECT_TRUE(waitFor([&] {
    shot = view_.grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 2) {
        const QColor c = shot.pixelColor(x, y);
        if (c.red() > 180 && c.green() < 110 && c.blue() < 110) ++red;
      }
    return red > 100;
  })) << "the line is drawn";
  EXPECT_TRUE(testsupport::saveScreenshot(view_, tempPath() / "project-page.png"));
}

}  // namespace
