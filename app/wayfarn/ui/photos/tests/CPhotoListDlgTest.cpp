/*
 * Drives the photo list page and the combined photo and media page as live widgets, and compares
 * the text of their cells with expected strings. The photos are added before the page is built,
 * the page is then filled, and heard_ is emptied last, so a test counts just the hub messages that
 * its own steps cause. Tests act through clicks on a grid's viewport, model selection or hub
 * broadcasts. They read the outcome from the grid's model, the photo manager's current item and
 * heard_.
 */
#include "wayfarn/ui/photos/CPhotoListDlg.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>

#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoMediaGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoMediaListDlg.h"
#include "wayfarn/ui/photos/CPhotoMediaPropPane.h"
#include "wayfarn/ui/photos/CPhotoPropDlg.h"
#include "wayfarn/ui/photos/CPhotoPropGridWnd.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/photos/tests/PhotoPagesFixture.h"
#include "vrkPOIOps.h"

namespace {

// data() without a role asks for Qt's display role, so this is the text the user reads in the
// cell.
std::string Cell(CPhotoGridListWnd& grid, int row, int column) {
  return grid.model()->index(row, column).data().toString().toStdString();
}

}  // namespace

class CPhotoListDlgTest : public PhotoPagesFixture {
 protected:
  void SetUp() override {
    PhotoPagesFixture::SetUp();
    list_ = AddThree();
    page_ = std::make_unique<CPhotoListDlg>();
    page_->resize(800, 300);
    page_->show();
    page_->Refresh(true);
    heard_.clear();
  }
  void TearDown() override {
    // The page shows the fixture's photos, so it is destroyed before the base teardown runs.
    page_.reset();
    // The unit is a global setting that outlives the page; left at 1, the next test would start
    // with decimal degrees.
    CRegistrySetting::g_SetLatLongUnit(0);
    PhotoPagesFixture::TearDown();
  }
  CPhotoGridListWnd& grid() { return *page_->Grid(); }
  // Finds the row by the photo's pointer, so tests need not assume that rows follow the order of
  // list_. Returns -1 when no row holds the photo, which must be ruled out before the result is
  // used as a row.
  int RowOf(const CPhoto* photo) {
    for (int row = 0; row < grid().model()->rowCount(); ++row)
      if (grid().Model().RowAt(row)->object == photo) return row;
    return -1;
  }
  // visualRect answers in viewport coordinates, which is why clicks built from this point go to
  // the viewport and not to the grid. The row must be laid out, hence the resize and show in
  // SetUp.
  QPoint RowPoint(int row) {
    return grid().visualRect(grid().model()->index(row, 0)).center();
  }
  // Takes latitude first, while duCoordinate_C takes longitude first; swapping them here would
  // move every placemark of these tests.
  vrkPOI_C* PlaceMark(const char16_t* name, double lat, double lon) {
    return CreatePOI(project_, name, TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0),
                     duCoordinate_C(lon, lat, 0.0), nullptr, 0);
  }

  std::vector<CPhoto*> list_;
  std::unique_ptr<CPhotoListDlg> page_;
};

TEST_F(CPhotoListDlgTest, RowsShowNameTimePlacemarkCoordinatesAndGeoTag) {
  CPhoto* kodak = list_[0];
  kodak->BindToObject(PlaceMark(u"Taipei", 25.033, 121.5654), true, nullptr);
  struct Case {
    int32_t unit;
    const char* latitude;
    const char* longitude;
  };
  // Unit 0 is degrees, minutes and seconds: 0.033 * 60 = 1.98 gives 1', and 0.98 * 60 = 58.8
  // rounds to 59". For the longitude, 0.5654 * 60 = 33.924 gives 33', and 0.924 * 60 = 55.44
  // rounds to 55". Unit 1 is plain degrees with six decimals.
  const Case cases[] = {
      {0, "25\u00B01'59\"N", "121\u00B033'55\"E"},
      {1, "25.033000\u00B0", "121.565400\u00B0"},
  };
  for (const Case& c : cases) {
    CRegistrySetting::g_SetLatLongUnit(c.unit);
    // The page learns of the new unit from this message. The row is looked up after it, since the
    // message refills the grid.
    Broadcast(kHubDistanceUnitChanged, 0);
    const int row = RowOf(kodak);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(grid(), row, 2), "Taipei");
    EXPECT_EQ(Cell(grid(), row, 3), c.latitude) << c.unit;
    EXPECT_EQ(Cell(grid(), row, 4), c.longitude) << c.unit;
  }
  EXPECT_EQ(grid().model()->columnCount(), 6);
  EXPECT_EQ(Cell(grid(), RowOf(kodak), 0), "a.jpg");
  const QString when = QString::fromStdU16String(kodak->GetDateText() + u" " + kodak->GetTimeText());
  EXPECT_EQ(Cell(grid(), RowOf(kodak), 1), when.toStdString());
  // The placemark gives this photo coordinates but no mark in column 5, which stands for GPS tags
  // in the file itself. b.jpg below is the opposite case.
  EXPECT_EQ(Cell(grid(), RowOf(kodak), 5), "-");
  const int tagged = RowOf(photos().FindPhoto((tempPath() / "b.jpg").u16string()));
  EXPECT_EQ(Cell(grid(), tagged, 5), "V") << "GPS tags in the file, no placemark";
  EXPECT_EQ(Cell(grid(), tagged, 2), "");
  EXPECT_EQ(grid().model()->index(tagged, 5).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_EQ(grid().model()->headerData(3, Qt::Horizontal).toString().toStdString(), "Latitude");
  EXPECT_GE(grid().columnWidth(1), 130);
  EXPECT_GE(grid().columnWidth(1), static_cast<QAbstractItemView&>(grid()).sizeHintForColumn(1)) << "the dates show whole";
}

// Photos that share one placemark each show their own position; one without a position of its
// own shows the placemark's.
TEST_F(CPhotoListDlgTest, PhotosOnOnePlacemarkShowTheirOwnPositions) {
  // Six decimals make the offsets of 0.001 and 0.002 degrees between the photos visible.
  CRegistrySetting::g_SetLatLongUnit(1);
  vrkPOI_C* shared = PlaceMark(u"Plaza", 25.0, 121.0);
  const struct {
    CPhoto* photo;
    bool positioned;
    double latitude;
    double longitude;
    const char* shownLatitude;
    const char* shownLongitude;
  } cases[] = {
      {list_[0], true, 25.001, 121.002, "25.001000\u00B0", "121.002000\u00B0"},
      {list_[1], true, 24.999, 120.998, "24.999000\u00B0", "120.998000\u00B0"},
      {list_[2], false, 0.0, 0.0, "25.000000\u00B0", "121.000000\u00B0"},
  };
  for (const auto& c : cases) {
    // The position is written after the binding, so it is the last value set whatever the binding
    // does.
    c.photo->BindToObject(shared, true, nullptr);
    if (c.positioned) c.photo->SetPosition(c.latitude, c.longitude, 0.0);
  }
  double latitude = 0.0, longitude = 0.0, altitude = 0.0;
  // Guards the third case: with a position of its own, the photo could show 25 and 121 without
  // falling back to the placemark.
  ASSERT_FALSE(list_[2]->GetPosition(latitude, longitude, altitude))
      << "the third photo has no position of its own";
  page_->Refresh(true);
  for (const auto& c : cases) {
    const int row = RowOf(c.photo);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(grid(), row, 2), "Plaza");
    EXPECT_EQ(Cell(grid(), row, 3), c.shownLatitude) << row;
    EXPECT_EQ(Cell(grid(), row, 4), c.shownLongitude) << row;
  }
}

TEST_F(CPhotoListDlgTest, OneClickTellsThePhotoOnceOnRelease) {
  // This page is never told about the photo directly; it has to pick it up from the grid's
  // message.
  CPhotoPropDlg properties;
  properties.SetPhotoGrid(&grid());
  const int row = RowOf(list_[2]);
  // The press alone must send nothing, otherwise one click would be announced twice.
  Click(grid().viewport(), RowPoint(row), QEvent::MouseButtonPress);
  EXPECT_EQ(Count(kHubPhotoPicked), 0);
  Click(grid().viewport(), RowPoint(row), QEvent::MouseButtonRelease);
  ASSERT_EQ(Count(kHubPhotoPicked), 1);
  EXPECT_EQ(heard_.back().object, list_[2]);
  EXPECT_EQ(heard_.back().sender, grid().HubId());
  EXPECT_EQ(photos().GetCurrentPhoto(), list_[2]);
  EXPECT_EQ(properties.Grid()->Value(0).toStdString(), "c.jpg");
  EXPECT_TRUE(properties.RemoveButton()->isEnabled());
}

TEST_F(CPhotoListDlgTest, ARemovedPhotoIsNotReturnedWhileTheRefillWaits) {
  QTabWidget tabs;
  tabs.addTab(new QWidget, QStringLiteral("other"));
  tabs.addTab(new QWidget, QStringLiteral("list"));
  // The page is not inside the tab widget; SetHost names tab 1 as its place. Tab 0 is current, so
  // the page counts as hidden and puts off its refills.
  page_->SetHost(&tabs, 1);
  grid().selectAll();
  // NoUpdate moves the current index without touching the selection, so all three rows stay
  // selected while the photo about to be removed has the focus.
  grid().selectionModel()->setCurrentIndex(grid().model()->index(RowOf(list_[1]), 0), QItemSelectionModel::NoUpdate);
  ASSERT_EQ(grid().GetSelectedPhotos().size(), 3u);
  // The photo leaves the manager while its row stays in the hidden grid. From here the grid has to
  // leave it out of the selection and the focus, since its row still refers to it.
  photos().RemovePhoto(list_[1]);
  PhotoListChange kind = kPhotosRemoved;
  Broadcast(kHubPhotosChanged, kind);
  ASSERT_TRUE(page_->IsRefreshPending());
  EXPECT_EQ(grid().model()->rowCount(), 3) << "the hidden grid keeps its rows";
  EXPECT_EQ(grid().GetSelectedPhotos(), (std::vector<CPhoto*>{list_[0], list_[2]}));
  EXPECT_EQ(grid().GetFocusedPhoto(), nullptr);
  // Turning to the page's tab runs the waiting refill, and the row count drops from 3 to 2.
  tabs.setCurrentIndex(1);
  EXPECT_EQ(grid().model()->rowCount(), 2);
}

TEST_F(CPhotoListDlgTest, HubCodesRefillOrShow) {
  AddPhoto("kodak-dc210.jpg", "d.jpg");
  // Each code is paired with a call that sends it with the kind of payload it carries.
  const std::pair<int32_t, std::function<void()>> messages[] = {
      {kHubTripChanged, [] { Broadcast(kHubTripChanged); }},
      {kHubPhotosChanged, [] { Broadcast(kHubPhotosChanged, kPhotosAdded); }},
      {kPrjHubObjectChanged, [] { Broadcast(kPrjHubObjectChanged, utHubObjectChange_S{}); }},
      {kHubDistanceUnitChanged, [] { Broadcast(kHubDistanceUnitChanged, 0); }},
      {kHubTimeZoneChanged, [] { Broadcast(kHubTimeZoneChanged, 0); }},
  };
  for (const auto& [code, broadcast] : messages) {
    page_->Refresh(true);
    ASSERT_EQ(grid().model()->rowCount(), 4);
    // With the model emptied by hand, a count of 4 afterwards can come only from a refill that the
    // message caused.
    grid().Model().Clear();
    broadcast();
    EXPECT_EQ(grid().model()->rowCount(), 4) << code;
  }
  vrkPOI_C* empty = PlaceMark(u"Nothing", 25.0, 121.0);
  photos().SetCurrentPhoto(list_[0]);
  utHubSelection_S selection{empty, 1};
  Broadcast(kHubPlaceMarkSelected, selection);
  EXPECT_EQ(photos().GetCurrentPhoto(), list_[0]) << "an object without a photo changes nothing";
  grid().Model().Clear();
  Broadcast(kHubMediaChanged, kMediaAdded);
  EXPECT_EQ(grid().model()->rowCount(), 0) << "the media list is not the photo list's";
}

TEST_F(CPhotoListDlgTest, TheCombinedGridListsPhotosThenMedia) {
  std::filesystem::path clip = tempPath() / "clip.avi";
  // One byte is enough: the file is listed by name and is not checked for being a playable video.
  temp().writeFile("clip.avi", "x");
  photos().AddMediaFile(clip.u16string());
  ASSERT_EQ(photos().GetMediaCount(), 1);
  CPhotoMediaPropPane pane;
  // The order of the tabs matters: a photo pick turns the pane to index 0 and a media pick to
  // index 1.
  pane.PropertyContainer()->addTab(new QWidget, QStringLiteral("photo"));
  pane.PropertyContainer()->addTab(new QWidget, QStringLiteral("media"));
  CPhotoMediaListDlg page;
  page.SetPropertyPane(&pane);
  page.resize(800, 300);
  page.show();
  CPhotoGridListWnd& combined = *page.Grid();
  // Three photos fill rows 0 to 2, so the clip lands in row 3.
  ASSERT_EQ(combined.model()->rowCount(), 4);
  EXPECT_EQ(Cell(combined, 3, 0), "clip.avi");
  EXPECT_EQ(Cell(combined, 3, 5), "-");
  EXPECT_EQ(combined.model()->headerData(0, Qt::Horizontal).toString().toStdString(), "Photo/Media Name");
  EXPECT_GE(combined.columnWidth(0), 120);
  EXPECT_GE(combined.columnWidth(0), combined.horizontalHeader()->sectionSizeHint(0)) << "the caption shows whole";
  EXPECT_GE(combined.columnWidth(1), 150);
  heard_.clear();
  const QPoint media = combined.visualRect(combined.model()->index(3, 0)).center();
  Click(combined.viewport(), media, QEvent::MouseButtonPress);
  Click(combined.viewport(), media, QEvent::MouseButtonRelease);
  EXPECT_EQ(Count(kHubMediaPicked), 1);
  EXPECT_EQ(Count(kHubPhotoPicked), 0);
  CMediaFile* item = photos().Media().front().get();
  MediaPickedMsg::Send(-1, item);
  EXPECT_EQ(photos().GetCurrentMedia(), item);
  EXPECT_EQ(pane.PropertyContainer()->currentIndex(), 1);
  MediaPickedMsg::Send(-1, nullptr);  // a shot-time shift starts
  EXPECT_EQ(photos().GetCurrentMedia(), nullptr);
  CPhoto* photo = list_[1];
  // A photo pick has to undo the media view: the pane turns back to the first tab and the grid's
  // focus moves to the photo's row.
  PhotoPickedMsg::Send(-1, photo);
  EXPECT_EQ(pane.PropertyContainer()->currentIndex(), 0);
  EXPECT_EQ(page.MediaGrid()->GetFocusedItem().object, photo);
}
