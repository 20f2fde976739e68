#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWebEngineView>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/photos/CIconListCtrl.h"
#include "wayfarn/ui/photos/CIconSelectorDlg.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/maps/CPlacemarkPropDlg.h"
#include "wayfarn/ui/trip/CSelectTrackDlg.h"
#include "CSettingKey.h"
#include "wayfarn/ui/shell/tests/FrameAnswers.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"
#include "IconMgr.h"
#include "wayfarn/ui/photos/IconPickButton.h"
#include "MapTileServer.h"
#include "NamedIconList.h"
#include "PageTestSupport.h"
#include "wayfarn/ui/shell/tests/PassTrack.h"
#include "wayfarn/PlacemarkSetters.h"
#include "TestHttpServer.h"
#include "wayfarn/ui/photos/TripIconLists.h"
#include "UnzipReader.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

constexpr QRgb kRed = qRgb(220, 20, 20);
constexpr QRgb kGreen = qRgb(20, 180, 40);
constexpr QRgb kBlue = qRgb(30, 60, 220);

// A 16 x 16 icon of one colour.
void WriteIcon(const fs::path& file, QRgb colour) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG")) << file;
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

std::string Hex(QRgb colour) { return QString::number(colour & 0xFFFFFF, 16).toStdString(); }

// The frame over an open trip "Alps", the program's page files, tiles from a local server that has
// none, and the map page on its tab; every window answered as the user answers it.
class FrameMapPageIconsTest : public FramePhotosFixture {
 protected:
  FrameMapPageIconsTest() {
    fs::create_directory_symlink(fs::path(SUITE_BIN_DIR) / "Wayfarn" / "web", tempPath() / "program" / "web");
    CSettingKey(MapTileServer::kKeyPath, platform::RegKey::currentUser())
        .SetText(MapTileServer::kServerValue, utWString_C(utFromUtf8(tiles_.HttpBase() + "/{z}/{x}/{y}.png").c_str()));
  }
  void SetUp() override {
    FramePhotosFixture::SetUp();
    if (HasFatalFailure()) return;
    ShowMapTab();
    page_ = qobject_cast<QWebEngineView*>(frame_->MapView());
    ASSERT_NE(page_, nullptr);
    ASSERT_TRUE(waitFor([&] { return frame_->GoogleMap()->IsDataLoaded(); }, 30000)) << "the map page shows the trip";
  }

  // The user clicks the map page's tabs.
  void ShowMapTab() {
    QWidget* child = frame_->MapView();
    for (QWidget* parent = child->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
      if (auto* tabs = qobject_cast<QTabWidget*>(parent)) tabs->setCurrentWidget(child);
      if (auto* stack = qobject_cast<QStackedWidget*>(parent)) stack->setCurrentWidget(child);
    }
  }

  static fs::path PoolFile(const char* name) {
    return fs::path(SystemPoolIconMgr::Instance().GetFolder().GetStr()) / name;
  }
  // The program's pool with the icon in that colour.
  static void PoolIcon(const char* name, QRgb colour) {
    WriteIcon(PoolFile(name), colour);
    SystemIconList().Load();
  }
  // A placemark of the open trip whose style names the icon.
  vrkPOI_C* Placemark(const char16_t* name, double latitude, double longitude, const char16_t* icon) {
    vrkPOI_C* poi = CreatePOI(workspace().GetActiveProject(), name, workspace().GetPlaceMarkType(), duPoint_C(0, 0),
                              duCoordinate_C(longitude, latitude, 0.0), nullptr, 0);
    if (poi && icon) SetPlacemarkIcon(poi, utWString_C(icon));
    return poi;
  }
  // File > Save As into the test's folder.
  void SaveTripFile(const char* file) {
    answers_.Clear();
    answers_.On<QFileDialog>([&](QFileDialog* dialog) { TypeFileName(dialog, tempPath(), QString::fromLatin1(file)); });
    Trigger(57604);
    ASSERT_TRUE(fs::is_regular_file(tempPath() / file));
    ASSERT_TRUE(answers_.messages.empty()) << answers_.messages.front();
  }
  // File > Open of a trip file of the test's folder.
  void OpenTripFile(const char* file) {
    openAnswer_ = {QString::fromStdString((tempPath() / file).string())};
    const std::string before = ActiveName();
    Trigger(57601);
    ASSERT_NE(ActiveName(), before) << "another trip is open";
  }

  // The colour the page shows in the lower half of the named placemark's icon once its picture
  // has loaded; 0 while there is none.
  QRgb MarkerColour(const QString& name) {
    const QString at =
        PageValue(*page_->page(),
                  QStringLiteral("(function () { var r = ''; gvoMarkerLayer.eachLayer(function (l) {"
                                 " var i = l._icon; if (l.options.title !== '%1' || !i || !i.complete || !(i.naturalWidth > 0)) return;"
                                 " var p = gvoMap.latLngToContainerPoint(l.getLatLng());"
                                 " var b = gvoMap.getContainer().getBoundingClientRect();"
                                 " r = Math.round(b.left + p.x) + ',' + Math.round(b.top + p.y + 4); }); return r; })()")
                      .arg(name))
            .toString();
    const QStringList xy = at.split(u',');
    if (xy.size() != 2) return 0;
    const QImage shot = page_->grab().toImage();
    const QPoint point(qRound(xy[0].toInt() * shot.devicePixelRatio()), qRound(xy[1].toInt() * shot.devicePixelRatio()));
    return shot.rect().contains(point) ? shot.pixel(point) : 0;
  }
  // Waits for the placemark's icon in that colour; the colour last seen when it never shows.
  ::testing::AssertionResult ShowsIcon(const QString& name, QRgb colour) {
    QRgb seen = 0;
    if (waitFor([&] { return Near(seen = MarkerColour(name), colour); }, 20000)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name.toStdString() << " shows " << Hex(seen) << ", not " << Hex(colour);
  }

  testsupport::TestHttpServer tiles_;
  QWebEngineView* page_ = nullptr;
  FrameAnswers answers_;
};

// The map page draws a placemark with the icon its style names: the trip's own icon of that name,
// else the program pool's, found for the trip the page shows. After File > Open of another trip
// and File > New the icons come from the trip now open, not from the one the page first showed.
TEST_F(FrameMapPageIconsTest, ThePlacemarksOfEachTripOpenedShowTheirTripsIcons) {
  // Two trips with their own "sign.png" in red and in green; the pool's is blue by then.
  PoolIcon("sign.png", kRed);
  ASSERT_FALSE(ProjectIconMgr::Instance().ImportIcon(u"sign.png").IsEmpty());
  ASSERT_NE(Placemark(u"Hut", 46.5, 8.5, u"sign.png"), nullptr);
  SaveTripFile("Alps.oxm");
  PoolIcon("sign.png", kGreen);
  ASSERT_TRUE(document_->CreateProject(shell_test::Wide("Coast"), {}, true));
  ASSERT_FALSE(ProjectIconMgr::Instance().ImportIcon(u"sign.png").IsEmpty());
  ASSERT_NE(Placemark(u"Tower", 44.0, 9.0, u"sign.png"), nullptr);
  SaveTripFile("Coast.oxm");
  PoolIcon("sign.png", kBlue);

  struct Case {
    const char* file;
    const char* placemark;
    QRgb colour;
  };
  const Case cases[] = {{"Alps.oxm", "Hut", kRed}, {"Coast.oxm", "Tower", kGreen}, {"Alps.oxm", "Hut", kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OpenTripFile(c.file);
    EXPECT_TRUE(ShowsIcon(QString::fromLatin1(c.placemark), c.colour));
  }

  // A new trip has no icons of its own: the one picked for its placemark is the pool's.
  Trigger(57600);
  ASSERT_TRUE(workspace().GetActiveProject());
  vrkPOI_C* camp = Placemark(u"Camp", 45.0, 7.0, nullptr);
  ASSERT_NE(camp, nullptr);
  answers_.Clear();
  answers_.On<CPlacemarkPropDlg>([](CPlacemarkPropDlg* dialog) {
    dialog->findChild<IconPickButton*>()->click();
    dialog->accept();
  });
  answers_.On<CIconSelectorDlg>([](CIconSelectorDlg* picker) {
    for (int row = 0; row < picker->List()->count(); ++row)
      picker->List()->item(row)->setSelected(picker->List()->item(row)->text() == QLatin1String("sign.png"));
    picker->accept();
  });
  ASSERT_TRUE(frame_->AreaMap()->SelectObject(camp, {}, false));
  Trigger(32982);
  ASSERT_EQ(IconPickButton::IconOf(camp), QStringLiteral("sign.png"));
  EXPECT_TRUE(ShowsIcon(QStringLiteral("Camp"), kBlue));
}

// The package's entry unpacked into the folder; empty when the package has no such entry.
fs::path Unpack(const fs::path& kmz, const std::u16string& entry, const fs::path& folder) {
  UnzipHandle_S* zip = UnzipOpenPath(kmz.u16string().c_str(), nullptr);
  if (!zip) return {};
  fs::create_directories(folder);
  UnzipSetTargetFolder(zip, folder.u16string().c_str());
  int32_t index = -1;
  UnzipEntry_S found;
  const bool unpacked = UnzipLocateEntry(zip, entry.c_str(), false, &index, &found) == kUnzOk &&
                        UnzipExtractToPath(zip, index, entry.c_str()) == kUnzOk;
  UnzipCloseHandle(zip);
  return unpacked ? folder / entry : fs::path();
}

// File > Export as KMZ packs the icons the placemarks name into "icon/": one that only the trip
// holds, and the trip's own where the pool has one of that name too.
TEST_F(FrameMapPageIconsTest, AKmzPacksTheTripsOwnIcons) {
  ASSERT_NE(AddPassTrack(), nullptr);
  PoolIcon("mine.png", kRed);
  PoolIcon("both.png", kGreen);
  for (const char16_t* icon : {u"mine.png", u"both.png"}) ASSERT_FALSE(ProjectIconMgr::Instance().ImportIcon(icon).IsEmpty());
  fs::remove(PoolFile("mine.png"));
  PoolIcon("both.png", kBlue);
  ASSERT_NE(Placemark(u"Hut", 46.5, 8.5, u"mine.png"), nullptr);
  ASSERT_NE(Placemark(u"Tower", 46.6, 8.6, u"both.png"), nullptr);

  answers_.Clear();
  answers_.On<QFileDialog>([&](QFileDialog* dialog) { TypeFileName(dialog, tempPath(), QStringLiteral("trip.kmz")); });
  answers_.On<CSelectTrackDlg>([](CSelectTrackDlg* dialog) { dialog->OkButton()->click(); });
  Trigger(32971);
  ASSERT_TRUE(answers_.messages.empty()) << answers_.messages.front();
  const fs::path kmz = tempPath() / "trip.kmz";
  ASSERT_TRUE(fs::is_regular_file(kmz));
  const fs::path kml = Unpack(kmz, u"track.kml", tempPath() / "unpacked");
  ASSERT_FALSE(kml.empty());
  const std::string text = testsupport::TempDir::readFile(kml);
  struct Case {
    const char* icon;
    QRgb colour;
  };
  const Case cases[] = {{"mine.png", kRed}, {"both.png", kGreen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    EXPECT_NE(text.find(std::string("<href>icon/") + c.icon + "</href>"), std::string::npos) << "the KML names it";
    const fs::path icon = Unpack(kmz, u"icon/" + QString::fromLatin1(c.icon).toStdU16String(), tempPath() / "unpacked");
    ASSERT_FALSE(icon.empty()) << "the package holds it";
    const QImage image(QString::fromStdString(icon.string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(Near(image.pixel(8, 8), c.colour)) << Hex(image.pixel(8, 8));
  }
}

}  // namespace
