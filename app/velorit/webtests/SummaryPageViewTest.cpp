/*
 * Loads the five summary pages into a real web view, once without an activity and once with a
 * filled one, and checks what the browser makes of them. Each page text is built by a SummaryPages
 * function, saved to a temporary file and opened by Show, then questioned with scripts through
 * Run. Clicks on the page's links reach the BeforeNavigate2 handler, which records them in links_
 * and cancels them, so the test can compare the addresses while the page stays loaded.
 */
#include <gtest/gtest.h>

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CWebBrowser2.h"
#include "PageSchemes.h"
#include "PageTestSupport.h"
#include "QtAppTest.h"
#include "velorit/SummaryPages.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"
#include "utTextBuf.h"
#include "utUtf8Text.h"

namespace {

constexpr SportDuration kSecond = 10000000;
constexpr int kUtf16WithMark = 3;

// The figures agree with each other, so change them together: 6300 s moving and 900 s stopped make
// the 7200 s total, the ascent, descent and flat times (1800 + 1500 + 3000) make the moving time,
// and their distances (10.5 + 12.1 + 19.6) make 42.2. Name, attendees and note carry '<', '>' or
// '&' to exercise the escaping.
SummaryActivity_S Ride() {
  SummaryActivity_S a;
  a.name = utWString_C(u"Lake loop <evening>");
  a.sportType = 0;
  a.start = 116444736000000000ULL + 1272756600ULL * kSecond;
  a.end = a.start + 7200 * kSecond;
  a.hasTimeZone = true;
  a.bias = -480;
  a.timeZoneName = utWString_C(u"Taipei Standard Time");
  a.weather = utWString_C(u"Sunny, 24 \u00b0C");
  a.attendees = utWString_C(u"Mia & Jon");
  a.startPlace = utWString_C(u"Harbour");
  a.endPlace = utWString_C(u"Harbour");
  a.note = utWString_C(u"Windy on the <b>ridge</b>\nflat after the bridge");
  a.totalTime = 7200 * kSecond;
  a.movingTime = 6300 * kSecond;
  a.stoppedTime = 900 * kSecond;
  a.ascentTime = 1800 * kSecond;
  a.descentTime = 1500 * kSecond;
  a.flatTime = 3000 * kSecond;
  a.distance = 42.2;
  a.ascentDistance = 10.5;
  a.descentDistance = 12.1;
  a.flatDistance = 19.6;
  a.averageSpeed = 21.1;
  a.movingSpeed = 24.11;
  a.maxSpeed = 51.3;
  a.ascentSpeed = 14.2;
  a.descentSpeed = 33.9;
  a.flatSpeed = 25.4;
  // A pace is the time for one unit of distance, derived from the speed per hour: 3600 / 21.1 is
  // about 170.6 seconds before the cast, and kSecond scales it to the time unit of the other
  // fields.
  a.pace = static_cast<SportDuration>(3600.0 / 21.1) * kSecond;
  a.movingPace = static_cast<SportDuration>(3600.0 / 24.11) * kSecond;
  a.ascentPace = static_cast<SportDuration>(3600.0 / 14.2) * kSecond;
  a.descentPace = static_cast<SportDuration>(3600.0 / 33.9) * kSecond;
  a.flatPace = static_cast<SportDuration>(3600.0 / 25.4) * kSecond;
  a.totalAscent = 612;
  a.totalDescent = 598;
  a.averageAscentVerticalSpeed = 11.2;
  a.maxAscentVerticalSpeed = 24.5;
  a.averageDescentVerticalSpeed = 16.8;
  a.maxDescentVerticalSpeed = 41.0;
  a.overallGrade = 0.1;
  a.averageAscentGrade = 5.8;
  a.maxAscentGrade = 14.2;
  a.averageDescentGrade = -4.9;
  a.maxDescentGrade = -12.7;
  a.startElevation = 412.4;
  a.endElevation = 426.8;
  a.minElevation = 398.1;
  a.maxElevation = 871.6;
  a.calories = 1320.5;
  a.equipment = {utWString_C(u"Road bike"), utWString_C(u"Helmet")};
  return a;
}

class SummaryPageViewTest : public testsupport::QtAppTest {
 protected:
  // The name also forms the names of the temporary file and the screenshot, tab is the argument
  // that the selected tab's link must carry, and build has to accept null for the page without an
  // activity.
  struct PageCase {
    const char* name;
    const char* tab;
    std::function<std::u16string(const SummaryActivity_S*)> build;
  };

  static void SetUpTestSuite() {
    RegisterPageSchemes();
    // Qt needs this attribute before the application object is constructed, so it has to stay
    // ahead of app().
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    app();
  }

  SummaryPageViewTest() {
    InstallVeloritStrings();
    // The recorder goes in before any page is opened, because scripts in the collection reach only
    // documents loaded afterwards.
    view_.page()->scripts().insert(PageErrorRecorder());
    view_.resize(1280, 800);
    view_.show();
    QObject::connect(&view_, &CWebBrowser2::BeforeNavigate2, [this](const QUrl& url, bool, bool* cancel) {
      if (url.scheme() != QLatin1String("switch") && url.scheme() != QLatin1String("cmd")) return;
      links_.push_back(url.toString().toStdString());
      *cancel = true;
    });
  }
  ~SummaryPageViewTest() override { SetProgramStringTable(nullptr); }

  std::vector<PageCase> Pages() const {
    return {
        {"Summary", "SummaryTab",
         [this](const SummaryActivity_S* a) { return SummaryPages::BuildSummaryPage(a, units_, images_); }},
        {"Time", "TimeTab",
         [this](const SummaryActivity_S* a) { return SummaryPages::BuildTimePage(a, images_); }},
        {"Distance", "DistanceTab",
         [this](const SummaryActivity_S* a) { return SummaryPages::BuildDistancePage(a, units_, images_); }},
        {"Speed", "SpeedTab",
         [this](const SummaryActivity_S* a) { return SummaryPages::BuildSpeedPage(a, units_, images_); }},
        {"Elevation", "ElevationTab",
         [this](const SummaryActivity_S* a) { return SummaryPages::BuildElevationPage(a, units_, images_); }},
    };
  }

  // Writes the page as the summary window does (UTF-16LE with a mark) and shows it.
  bool Show(const std::u16string& text, const std::string& name) {
    utTextBuf_C page;
    const std::u16string path = utFromUtf8((tempPath() / name).string());
    if (!page.Append(text.c_str(), static_cast<int>(text.size())) ||
        !page.SaveToFile(path.c_str(), kUtf16WithMark))
      return false;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdU16String(path));
    view_.Navigate(url.toString());
    // An idle view alone does not tell which document it holds, so the expected address is checked
    // too. The runs with and without an activity reuse the same file names, but the other four
    // pages are loaded in between, so the previous document always has a different address.
    return waitFor([&] { return !view_.IsLoading() && DocumentLoaded(*view_.page(), url); }, 30000);
  }

  QVariant Run(const QString& script) {
    std::optional<QVariant> result;
    // The script runs asynchronously and hands its value to the callback later, so waitFor holds
    // the method until result is filled. Without an answer in 10 seconds the caller gets an
    // invalid QVariant.
    view_.page()->runJavaScript(script, [&](const QVariant& value) { result = value; });
    waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }

  duUnits_C units_;
  const std::u16string images_ =
      QUrl::fromLocalFile(
          QString::fromStdString(
              (std::filesystem::path(SUITE_BIN_DIR) / "Velorit" / "web" / "images").string() + "/"))
          .toString()
          .toStdU16String();
  CWebBrowser2 view_;
  std::vector<std::string> links_;
};

TEST_F(SummaryPageViewTest, EveryPageLoadsCleanlyAndItsLinksArriveAsNavigations) {
  const SummaryActivity_S ride = Ride();
  for (const SummaryActivity_S* activity : {static_cast<const SummaryActivity_S*>(nullptr), &ride}) {
    for (const PageCase& c : Pages()) {
      const std::string label = std::string(c.name) + (activity ? " with an activity" : " without");
      ASSERT_TRUE(Show(c.build(activity), std::string(c.name) + "TableTemp0.htm")) << label;
      EXPECT_EQ(Run(QStringLiteral("pageErrors.join('; ')")).toString(), QString()) << label;
      EXPECT_EQ(
          Run(QStringLiteral("document.querySelector('li.selected a').getAttribute('href')")).toString(),
          QStringLiteral("javascript:OnClick=switchPage('%1')").arg(QLatin1String(c.tab)))
          << label;
      // The pictures of the style load.
      EXPECT_TRUE(waitFor([&] {
        // The computed style has the form url("..."). The expression strips that wrapper, and each
        // poll loads the bare address into a new Image until one is complete with a width above 0.
        return Run(QStringLiteral(
                       "(function () { var a = document.querySelector('.shadetabs li a');"
                       " var url = getComputedStyle(a).backgroundImage.replace(/^url\\(\"?|\"?\\)$/g, '');"
                       " var i = new Image(); i.src = url; return i.complete && i.naturalWidth > 0; })()"))
            .toBool();
      })) << label;
      // Every data table fits the view.
      EXPECT_LE(
          Run(QStringLiteral("Math.max.apply(null, Array.from(document.querySelectorAll('table.data_table'))"
                             ".map(function (t) { return t.getBoundingClientRect().right; }))"))
              .toDouble(),
          view_.width())
          << label;
      EXPECT_EQ(Run(QStringLiteral("document.body.innerHTML.indexOf('&lt;b&gt;ridge') >= 0 ||"
                                   " document.querySelectorAll('b').length == 0"))
                    .toBool(),
                true)
          << label;

      // Links recorded for the previous page are dropped, so the counts below belong to this
      // page's clicks alone.
      links_.clear();
      Run(QStringLiteral(
          "Array.from(document.querySelectorAll('.shadetabs a')).forEach(function (a) { a.click(); });"
          " var e = document.querySelector('a.squarebutton'); if (e) e.click(); true"));
      // The five tabs give five links on each page; the sixth comes from the edit button, which is
      // expected only on the Summary page with an activity.
      const size_t expected = activity && std::string(c.name) == "Summary" ? 6 : 5;
      EXPECT_TRUE(waitFor([&] { return links_.size() == expected; })) << label << ": " << links_.size();
      if (links_.size() >= 5) {
        EXPECT_EQ(std::vector<std::string>(links_.begin(), links_.begin() + 5),
                  (std::vector<std::string>{"switch:SummaryTab", "switch:TimeTab", "switch:DistanceTab",
                                            "switch:SpeedTab", "switch:ElevationTab"}))
            << label;
      }
      if (expected == 6 && links_.size() == 6) {
        EXPECT_EQ(links_[5], "cmd:editInfo");
      }
      // The page stays: the links are no locations.
      EXPECT_TRUE(view_.page()->url().isLocalFile()) << label;
      if (activity != nullptr) {
        EXPECT_TRUE(testsupport::saveScreenshot(view_, tempPath() / (std::string(c.name) + ".png")));
      }
    }
  }
}

}  // namespace
