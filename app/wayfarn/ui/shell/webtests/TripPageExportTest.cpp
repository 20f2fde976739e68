#include <gtest/gtest.h>

#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "wayfarn/ui/trip/CExportWizard.h"
#include "wayfarn/ui/trip/CExportWizardFinishDlg.h"
#include "wayfarn/ui/trip/CExportWizardWelcomeDlg.h"
#include "CPDlg.h"
#include "ExifText.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"
#include "wayfarn/commands/TripPageExport.h"
#include "vrkProject.h"
#include "vrkLineOps.h"
#include "vrkObjOps.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

// The camera photos and their shot times (camera clock, no bias): the trip's track passes each
// photo's place at that time, so each photo gets a placemark of its own.
struct Shot {
  const char* file;
  const char* time;
};
const Shot kShots[] = {{"kodak-dc210.jpg", "2000:10:26 16:46:51"},
                       {"IMG_2065.JPG", "2006:05:21 12:46:57"},
                       // Stored 4:3, shown upright (orientation 8): its thumbnail stands 3:4.
                       {"20180717_080125.jpg", "2018:07:17 08:01:25"}};

// The written page in Chromium at 1280x800, measured by its own script once its thumbnails have
// loaded (or 20 s have passed).
class PageProbe {
 public:
  explicit PageProbe(const QString& path) {
    m_view.resize(1280, 800);
    m_view.show();
    QEventLoop loop;
    QObject::connect(&m_view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    m_view.load(QUrl::fromLocalFile(path));
    loop.exec();
    for (int wait = 0; wait < 200 && Evaluate(QStringLiteral(
        "Array.from(document.images).every(function (i) { return i.complete; })")) != QLatin1String("true"); ++wait) {
      QEventLoop pause;
      QTimer::singleShot(100, &pause, &QEventLoop::quit);
      pause.exec();
    }
    // The page's own handlers of the loads run after them.
    QEventLoop pause;
    QTimer::singleShot(300, &pause, &QEventLoop::quit);
    pause.exec();
  }

  // The script's answer as text; empty when it gave none within 10 s.
  QString Evaluate(const QString& script) {
    QString answer;
    QEventLoop loop;
    m_view.page()->runJavaScript(script, [&](const QVariant& value) {
      answer = value.toString();
      loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return answer;
  }

 private:
  QWebEngineView m_view;
};

// What the page shows, as one JSON object: the viewport's and the map's heights, the shown
// elements that picture the blocked-content image, and every shown thumbnail (the photos' "t<id>.jpg")
// with its displayed size inside its border and its natural size.
constexpr char kMeasure[] = R"(JSON.stringify((function () {
  function shown(e) {
    var box = e.getBoundingClientRect(), style = getComputedStyle(e);
    return box.width > 0 && box.height > 0 && style.display !== 'none' && style.visibility !== 'hidden';
  }
  var map = document.getElementById('map_canvas');
  var blocked = 0, thumbs = [];
  document.querySelectorAll('*').forEach(function (e) {
    if (!shown(e)) return;
    var picture = (e.tagName === 'IMG' ? e.src : '') + ' ' + getComputedStyle(e).backgroundImage;
    if (picture.indexOf('blocked.png') >= 0) ++blocked;
    if (e.tagName === 'IMG' && /\/t\d+\.jpg$/.test(e.src)) {
      thumbs.push({src: e.src.replace(/^.*\//, ''), w: e.clientWidth, h: e.clientHeight,
                   nw: e.naturalWidth, nh: e.naturalHeight});
    }
  });
  return {viewport: window.innerHeight, map: map ? map.getBoundingClientRect().height : 0,
          blocked: blocked, thumbs: thumbs};
})()))";

class TripPageExportTest : public FramePhotosFixture {
 protected:
  void SetUp() override {
    FramePhotosFixture::SetUp();
    photoFolder_ = SHELL_TEST_DATA;
    // The program's page writer behind the export command, as the program installs it.
    prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
    // The program's page files and logo, as installed beside the program.
    const fs::path program = tempPath() / "program";
    fs::create_directory_symlink(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "web", program / "web");
    fs::copy_file(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "kestav_logo.png", program / "kestav_logo.png");
  }

  void TearDown() override {
    prjCmdObj_C::Instance().SetPageWriter(nullptr);
    FramePhotosFixture::TearDown();
  }

  // One track through the photos' places at their shot times.
  void AddTrack() {
    vrkProject_C* project = workspace().GetActiveProject();
    vrkLine_C* line = CreateLine(project, u"Tour", workspace().GetRouteType(), nullptr, nullptr);
    ASSERT_NE(line, nullptr);
    const uint64_t start = ParseExifDateTime(kShots[0].time).value();
    // The start time is stored with the track, as the logger's tracks have it.
    vrkObj::SetTimes(line, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start));
    vrkWayPoint_C* point = nullptr;
    for (size_t i = 0; i < std::size(kShots); ++i) {
      const uint64_t time = ParseExifDateTime(kShots[i].time).value();
      vrkLogValues_S log;
      log.timeHigh = static_cast<uint32_t>(time >> 32);
      log.timeLow = static_cast<uint32_t>(time);
      const double step = 0.05 * static_cast<double>(i);
      point = InsertWayPointWithLogAfter(project, line, duPoint_C(0, 0), duCoordinate_C(8.0 + step, 46.0 + step, 900.0),
                                         nullptr, point, 0, false, vrkMeasures_S(), log);
      ASSERT_NE(point, nullptr);
    }
  }

  // The export wizard of the frame as the user walks it: Full HTML, every track and photo, the
  // page's file typed into the save dialog, no map key. The finish page's message.
  std::string ExportFullHtml(const fs::path& page) {
    std::string outcome;
    bool walked = false;
    const std::function<void(QWidget*)> answer = [&](QWidget* modal) {
      if (auto* wizard = dynamic_cast<CExportWizard*>(modal)) {
        // The wizard stays the modal window between the windows it opens.
        if (std::exchange(walked, true)) {
          modal_.OnNextModal(answer);
          return;
        }
        // Walked from the wizard's own loop, so that the windows it opens are answered too.
        QTimer::singleShot(0, wizard, [&, wizard] {
          wizard->WelcomePage()->SetFormat(CExportWizardWelcomeDlg::kFullHtml);
          for (int step = 0; step < 6 && wizard->isVisible() && wizard->NextButton()->isEnabled(); ++step)
            wizard->PressNext();
          outcome = wizard->FinishPage()->Message()->text().toStdString();
          if (wizard->isVisible()) wizard->PressFinish();
        });
      } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        files->setDirectory(QString::fromStdString(page.parent_path().string()));
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(page.filename().string()));
        static_cast<QDialog*>(files)->accept();
      } else if (qobject_cast<CPDlg*>(modal)) {
        // A run's progress window, shown when the run takes long; it closes itself.
      } else {
        ADD_FAILURE() << "an unexpected window: " << modal->metaObject()->className();
        modal->close();
      }
      modal_.OnNextModal(answer);
    };
    {
      // Qt's file dialogs open in the folder the last one was left in, kept in the user's Qt settings
      // across runs; one left in /proc would stall the save dialog's listing on a device file.
      QFileDialog start(nullptr, QString(), QString::fromStdString(page.parent_path().string()));
      start.setDirectory(QString::fromStdString(page.parent_path().string()));
    }
    modal_.OnNextModal(answer);
    Trigger(33037);
    modal_.OnNextModal(nullptr);
    return outcome;
  }
};

TEST_F(TripPageExportTest, TheExportedTripPageShowsItsMapAndThumbnailsInChromium) {
  AddTrack();
  std::vector<std::string> names;
  for (const Shot& shot : kShots) names.push_back(shot.file);
  const std::vector<CPhoto*> photos = AddPhotos(names);
  ASSERT_EQ(photos.size(), std::size(kShots));
  for (CPhoto* photo : photos) ASSERT_NE(photo->GetBoundObject(), nullptr) << "each photo has its placemark";

  const fs::path out = tempPath() / "out";
  fs::create_directories(out);
  EXPECT_EQ(ExportFullHtml(out / "trip.htm"), "The file is exported successfully!");
  ASSERT_TRUE(fs::is_regular_file(out / "trip.htm"));
  ASSERT_TRUE(fs::is_directory(out / "trip.files"));

  PageProbe probe(QString::fromStdString((out / "trip.htm").string()));
  const QJsonObject shown = QJsonDocument::fromJson(probe.Evaluate(QString::fromLatin1(kMeasure)).toUtf8()).object();
  ASSERT_GT(shown[QStringLiteral("viewport")].toDouble(), 700.0);
  EXPECT_GT(shown[QStringLiteral("map")].toDouble(), 0.8 * shown[QStringLiteral("viewport")].toDouble())
      << "the map fills the page under its tool bar";
  EXPECT_EQ(shown[QStringLiteral("blocked")].toInt(-1), 0) << "no blocked-content picture shows";
  const QJsonArray thumbs = shown[QStringLiteral("thumbs")].toArray();
  EXPECT_EQ(thumbs.size(), static_cast<qsizetype>(std::size(kShots))) << "each photo's thumbnail shows on the map";
  bool upright = false;
  for (const QJsonValue& value : thumbs) {
    const QJsonObject thumb = value.toObject();
    const std::string name = thumb[QStringLiteral("src")].toString().toStdString();
    const double w = thumb[QStringLiteral("w")].toDouble(), h = thumb[QStringLiteral("h")].toDouble();
    const double nw = thumb[QStringLiteral("nw")].toDouble(), nh = thumb[QStringLiteral("nh")].toDouble();
    ASSERT_GT(h * nh, 0.0) << name << " has loaded";
    EXPECT_NEAR(w / h, nw / nh, 0.05 * nw / nh) << name << " keeps its proportions (" << w << "x" << h << " of " << nw
                                                << "x" << nh << ")";
    upright = upright || nh > nw;
  }
  EXPECT_TRUE(upright) << "the upright photo's thumbnail is among them";

  // No file written holds a folder of this machine: the program's, the build's, the sources' or
  // the export's own.
  const QStringList machinePaths = {QString::fromStdString(tempPath().string()), QStringLiteral(SUITE_BIN_DIR),
                                    QStringLiteral(SUITE_SOURCE_DIR),
                                    QStringLiteral("/usr/share/javascript")};
  QStringList written{QString::fromStdString((out / "trip.htm").string())};
  for (QDirIterator it(QString::fromStdString((out / "trip.files").string()), {"*.htm", "*.html", "*.js", "*.css"},
                       QDir::Files, QDirIterator::Subdirectories);
       it.hasNext();)
    written << it.next();
  EXPECT_GT(written.size(), 5);
  for (const QString& file : written) {
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = QString::fromUtf8(in.readAll());
    for (const QString& path : machinePaths)
      EXPECT_FALSE(text.contains(path)) << file.toStdString() << " holds " << path.toStdString();
  }
}

}  // namespace
