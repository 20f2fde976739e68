#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QString>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "CMediaFile.h"
#include "CMireloGraphWnd.h"
#include "CPhoto.h"
#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/CPhotoMediaGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoMediaListDlg.h"
#include "wayfarn/ui/photos/CPhotoMgrDlg.h"
#include "wayfarn/ui/destinations/CSpeedAltitudeViewDlg.h"
#include "wayfarn/ui/destinations/CTrackListDlg.h"
#include "wayfarn/ui/destinations/CTrackObjGridListWnd.h"
#include "wayfarn/ui/destinations/CTrackSlider.h"
#include "wayfarn/ui/shell/tests/GridClicks.h"
#include "ItemObject.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/ui/destinations/TrackListModel.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "vrkLineOps.h"
#include "vrkObjOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

// The last photo picked and the last photo whose balloon opened on the hub, from any sender.
class PickedPhotos {
 public:
  PickedPhotos() { m_id = GetPrjMsgHub().Register(&Hear, this); }
  ~PickedPhotos() { GetPrjMsgHub().Unregister(m_id); }
  PickedPhotos(const PickedPhotos&) = delete;
  PickedPhotos& operator=(const PickedPhotos&) = delete;
  CPhoto* last = nullptr;
  CPhoto* balloon = nullptr;

 private:
  static int32_t Hear(int32_t, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<PickedPhotos*>(user);
    if (code == PhotoPickedMsg::kCode) self->last = PhotoPickedMsg::Read(param);
    if (code == PhotoBalloonMsg::kCode) {
      const PhotoBalloon_S opened = PhotoBalloonMsg::Read(param);
      self->balloon = opened.show ? opened.photo : nullptr;
    }
    return 0;
  }
  int32_t m_id = 0;
};

// One real window that sends a code, and one that listens to it: what it holds now, and how it
// is made to hold another item first. A listener that shows the item later (a page) is waited for.
struct HubSender {
  const char* name;
  std::function<void(void* item)> send;
};
struct HubListener {
  const char* name;
  std::function<const void*()> holds;
  std::function<void(void* other)> reset;
  int waitMs = 0;
};

// A trip of three photos bound to the three points of the track "Years", a second track "Lakes"
// elsewhere and later, and two clips bound to the track "Film", for the tests that send hub codes
// from each real sender to each real listener.
class HubTripFixture : public ShellFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(document_->CreateProject(shell_test::Wide("Alps"), {}, true));
    CPhotoManager& manager = CPhotoManager::GetInstance();
    for (const char* name : {"kodak-dc210.jpg", "IMG_2065.JPG", "20180717_080125.jpg", "clip.mp4"}) {
      std::filesystem::create_directories(tempPath() / photoFolder_);
      const std::filesystem::path target = tempPath() / photoFolder_ / name;
      std::filesystem::copy_file(Data(name), target);
      std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      manager.AddPhotoFile(target.u16string());
    }
    const std::filesystem::path second = tempPath() / photoFolder_ / "clip-2.mp4";
    std::filesystem::copy_file(tempPath() / photoFolder_ / "clip.mp4", second);
    manager.AddPhotoFile(second.u16string());
    for (const auto& photo : manager.Photos()) photos_.push_back(photo.get());
    for (const auto& item : manager.Media()) media_.push_back(item.get());
    ASSERT_EQ(photos_.size(), 3u);
    ASSERT_EQ(media_.size(), 2u);
    std::sort(photos_.begin(), photos_.end(),
              [](const CPhoto* a, const CPhoto* b) { return a->GetCorrectedTime() < b->GetCorrectedTime(); });
    std::vector<uint64_t> times;
    for (CPhoto* photo : photos_) {
      ASSERT_TRUE(photo->HasShotTime());
      times.push_back(photo->GetCorrectedTime());
    }
    years_ = AddTrack(u"Years", 8.0, 46.0, times);
    // An hour apart, a day after the last photo: no photo binds to it.
    constexpr uint64_t kHour = 36000000000ull;
    lakes_ = AddTrack(u"Lakes", 9.0, 45.0, {times.back() + 24 * kHour, times.back() + 25 * kHour, times.back() + 26 * kHour});
    // A minute either side of the clips' time, where they bind.
    constexpr uint64_t kMinute = 600000000ull;
    const uint64_t clip = media_.front()->GetTime();
    film_ = AddTrack(u"Film", 10.0, 47.0, {clip - kMinute, clip, clip + kMinute});
    ASSERT_NE(years_, nullptr);
    ASSERT_NE(lakes_, nullptr);
    ASSERT_NE(film_, nullptr);
    tracks_ = {years_, lakes_};
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(years_); w; w = vrkWayPoint::GetNext(w, -1)) points_.push_back(w);
    ASSERT_EQ(points_.size(), 3u);
    manager.RebindPhotos();
    photos_.clear();
    for (const auto& photo : manager.Photos()) photos_.push_back(photo.get());
    for (CPhoto* photo : photos_) {
      ASSERT_NE(photo->GetBoundObject(), nullptr) << "each photo has its placemark";
      placemarks_.push_back(photo->GetBoundObject());
    }
    TripChangedMsg::Send(0);
  }
  void TearDown() override {
    workspace().CloseProject(true);
    CPhotoManager::GetInstance().SetCurrentPhoto(nullptr);
    CPhotoManager::GetInstance().ClearAll();
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
  }

  static std::filesystem::path Data(const char* name) {
    return std::filesystem::path(SUITE_TEST_DATA).parent_path().parent_path() / "tests" / "data" / name;
  }

  // A track of one point at each time, 0.02 degrees apart north-east from the start.
  vrkLine_C* AddTrack(const char16_t* name, double lon, double lat, const std::vector<uint64_t>& times) {
    vrkProject_C* project = workspace().GetActiveProject();
    vrkLine_C* line = CreateLine(project, name, workspace().GetRouteType(), nullptr, nullptr);
    if (!line || !vrkObj::SetTimes(line, static_cast<uint32_t>(times.front() >> 32), static_cast<uint32_t>(times.front())))
      return nullptr;
    vrkWayPoint_C* point = nullptr;
    for (size_t i = 0; i < times.size(); ++i) {
      vrkLogValues_S log;
      log.timeHigh = static_cast<uint32_t>(times[i] >> 32);
      log.timeLow = static_cast<uint32_t>(times[i]);
      log.speed = 5.0 + static_cast<double>(i);
      point = InsertWayPointWithLogAfter(project, line, duPoint_C(0, 0),
                                         duCoordinate_C(lon + 0.02 * static_cast<double>(i), lat + 0.02 * static_cast<double>(i),
                                                        500.0 + 10.0 * static_cast<double>(i)),
                                         nullptr, point, 0, false, vrkMeasures_S(), log);
      if (!point) return nullptr;
    }
    return line;
  }

  // The windows that follow the codes, as listeners: the photo a photo page shows, the object the
  // area map selects, the track the Track List focuses and the chart shows.
  static HubListener PhotoListShows(CPhotoListDlg& list) {
    return {"CPhotoListDlg", [&list]() -> const void* { return list.Grid()->GetFocusedPhoto(); },
            [&list](void* other) { list.ShowPhoto(static_cast<CPhoto*>(other), true); }};
  }
  static HubListener PhotoMediaListShows(CPhotoMediaListDlg& list) {
    return {"CPhotoMediaListDlg", [&list]() -> const void* { return list.MediaGrid()->GetFocusedItem().object; },
            [&list](void* other) { list.ShowItem({other, true}, true); }};
  }
  HubListener PhotoViewShows(CPhotoMgrDlg& view) const {
    return {"CPhotoMgrDlg",
            [this, &view]() -> const void* {
              for (CPhoto* p : photos_)
                if (view.NameLabel()->text() == QString::fromStdU16String(p->GetFileName())) return p;
              return nullptr;
            },
            [&view](void* other) { view.ShowPhoto(static_cast<CPhoto*>(other), true); }};
  }
  static HubListener AreaMapSelects(CMainAreaMapWnd& map) {
    return {"CMainAreaMapWnd", [&map]() -> const void* { return map.GetSelectionHead(); },
            [&map](void* other) { map.SelectObject(static_cast<vrkObj_C*>(other), {}, true); }};
  }
  static HubListener TrackListFocuses(CTrackListDlg& list) {
    return {"CTrackListDlg", [&list]() -> const void* { return list.Grid()->GetFocusedTrack(); },
            [&list](void* other) { list.SelectTrack(static_cast<vrkLine_C*>(other)); }};
  }
  static HubListener ChartShows(CSpeedAltitudeViewDlg& page) {
    return {"CMireloGraphWnd", [&page]() -> const void* { return page.Chart()->GetLine(); },
            [&page](void* other) { page.Chart()->SetData(static_cast<vrkLine_C*>(other), true); }};
  }
  // A listener of objects as one of photos (their placemarks), and one of photos as one of
  // placemarks.
  HubListener AsPhotos(const HubListener& objects) const {
    return {objects.name, [this, holds = objects.holds] { return static_cast<const void*>(PhotoOf(holds())); },
            [reset = objects.reset](void* other) { reset(static_cast<CPhoto*>(other)->GetBoundObject()); }, objects.waitMs};
  }
  HubListener AsPlacemarks(const HubListener& photos) const {
    return {photos.name, [holds = photos.holds] { return PlacemarkOf(static_cast<const CPhoto*>(holds())); },
            [this, reset = photos.reset](void* other) { reset(PhotoOf(other)); }, photos.waitMs};
  }
  // The listeners, following a page whose commands come later.
  static std::vector<HubListener> Waiting(std::vector<HubListener> listeners, int waitMs) {
    for (HubListener& listener : listeners) listener.waitMs = waitMs;
    return listeners;
  }

  // The photo of a placemark, for listeners that show photos.
  CPhoto* PhotoOf(const void* placemark) const {
    for (CPhoto* photo : photos_)
      if (photo->GetBoundObject() == placemark) return photo;
    return nullptr;
  }
  static const void* PlacemarkOf(const CPhoto* photo) { return photo ? photo->GetBoundObject() : nullptr; }

  // The Photo View steps to the photo from its neighbour.
  void StepViewTo(CPhotoMgrDlg& view, void* item) {
    const auto at = std::find(photos_.begin(), photos_.end(), static_cast<CPhoto*>(item)) - photos_.begin();
    const bool fromBefore = at > 0;
    CPhoto* neighbour = photos_[static_cast<size_t>(fromBefore ? at - 1 : at + 1)];
    CPhotoManager::GetInstance().SetCurrentPhoto(neighbour);
    view.ShowPhoto(neighbour, true);
    (fromBefore ? view.NextButton() : view.PreviousButton())->click();
  }
  // The Track List's slide show plays the track "Years" from the start until it comes to the photo,
  // or until it opens the photo's balloon.
  void PlaySlideShowTo(void* item, bool balloon = false) {
    CTrackListDlg dialog;
    dialog.SelectTrack(years_);
    dialog.SlideShowBox()->setChecked(true);
    PickedPhotos picked;
    CPhoto* const& came = balloon ? picked.balloon : picked.last;
    dialog.PlayButton()->click();
    for (int tick = 0; tick < 100000 && came != item && dialog.IsPlaying(); ++tick) dialog.OnTick();
    EXPECT_EQ(came, item) << "the slide show came to the photo";
  }
  // The mouse comes to the point and, unless only moved, clicks there with the left button.
  static void SendMouse(QWidget& window, const QPointF& at, bool click = true) {
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      if (type != QEvent::MouseMove && !click) return;
      const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
      QMouseEvent event(type, at, window.mapToGlobal(at), button,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&window, &event);
    }
  }
  // The area map shows the place in the middle of the window at the level; the place's pixel.
  static QPointF ShowOnMap(CMainAreaMapWnd& map, const duCoordinate_C& at, int32_t level) {
    // The window lays itself out first.
    QApplication::processEvents();
    map.GetZoomModel().SetView(at.GetLon(), at.GetLat(), level, map.width(), map.height());
    map.RepaintView();
    QApplication::processEvents();
    return QPointF(map.CoordinateToPixel(at));
  }
  // A left click on the area map at the place.
  static void ClickOnMap(CMainAreaMapWnd& map, const duCoordinate_C& at, int32_t level = 14) {
    SendMouse(map, ShowOnMap(map, at, level));
  }
  // A click on the area map on the track, between its first two points, so near that the
  // placemarks of the points lie outside the window.
  static void ClickTrackOnMap(CMainAreaMapWnd& map, void* track) {
    vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(static_cast<vrkLine_C*>(track));
    const duCoordinate_C a = vrkWayPoint::GetCoordinate(first);
    const duCoordinate_C b = vrkWayPoint::GetCoordinate(vrkWayPoint::GetNext(first, -1));
    ClickOnMap(map, duCoordinate_C((a.GetLon() + b.GetLon()) / 2, (a.GetLat() + b.GetLat()) / 2, 0.0), 16);
  }
  // A click on the chart where it draws the track point (every point of the track has a record).
  static void ClickOnChart(CMireloGraphWnd& chart, void* point) {
    chart.grab();
    size_t index = 0;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(chart.GetLine()); w && w != point; w = vrkWayPoint::GetNext(w, -1))
      ++index;
    const std::vector<QPoint>& drawn = chart.GetScreenPoints(0);
    ASSERT_LT(index, drawn.size());
    SendMouse(chart, QPointF(drawn[index]));
  }
  // The user drags the slider to the value (from elsewhere when it is there already).
  static void DragTo(QSlider& slider, int value) {
    if (slider.value() == value) {
      const QSignalBlocker quiet(&slider);
      slider.setValue(value == slider.minimum() ? slider.maximum() : slider.minimum());
    }
    slider.setSliderDown(true);
    slider.setValue(value);
    slider.setSliderDown(false);
  }
  // The track point's place on the track list's slider, as the user drags it there.
  static void DragSliderTo(CTrackListDlg& list, void* point) {
    int32_t position = 0;
    ASSERT_TRUE(list.Slider()->Scale().PosOfPoint(static_cast<vrkWayPoint_C*>(point), position));
    DragTo(*list.Slider(), position);
  }
  // A click on the track's row of the Track List, coming from another row.
  void ClickTrackRow(CTrackListDlg& list, void* track) const {
    if (list.Grid()->GetFocusedTrack() == track) list.Grid()->FocusTrack(track == years_ ? lakes_ : years_);
    const TrackListModel& model = *list.Grid()->Model();
    for (int row = 0; row < model.rowCount(); ++row)
      if (model.Row(row)->line == track) ClickTableRow(list.Grid(), row);
  }
  // The track chosen in the combo box of the speed/altitude chart.
  static void ChooseChartTrack(CSpeedAltitudeViewDlg& page, void* track) {
    QComboBox* box = page.TrackBox();
    const int index = box->findData(ItemObject(static_cast<vrkLine_C*>(track)));
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  // Each sender sends each item once to every listener, which held another item before.
  template <typename Item>
  void Cross(const char* code, const std::vector<Item*>& items, const std::vector<HubSender>& senders,
             const std::vector<HubListener>& listeners) {
    for (const HubSender& sender : senders) {
      for (size_t i = 0; i < items.size(); ++i) {
        Item* other = items[(i + 1) % items.size()];
        for (const HubListener& listener : listeners) listener.reset(other);
        for (const HubListener& listener : listeners)
          ASSERT_TRUE(waitFor([&] { return listener.holds() == other; }, listener.waitMs))
              << code << ": " << listener.name << " reset";
        sender.send(items[i]);
        for (const HubListener& listener : listeners)
          EXPECT_TRUE(waitFor([&] { return listener.holds() == items[i]; }, listener.waitMs))
              << code << " from " << sender.name << " to " << listener.name << ", item " << i;
      }
    }
  }

  // The folder in the test's temporary folder that the files are copied to.
  std::string photoFolder_ = "photos";
  std::vector<CPhoto*> photos_;
  std::vector<CMediaFile*> media_;
  std::vector<vrkObj_C*> placemarks_;
  std::vector<vrkWayPoint_C*> points_;
  std::vector<vrkLine_C*> tracks_;
  vrkLine_C* years_ = nullptr;
  vrkLine_C* lakes_ = nullptr;
  vrkLine_C* film_ = nullptr;
};
