/*
 * Checks that a photo or media item picked in one window reaches the windows listening for it over
 * the project message hub. SetUp builds a trip with three photos, two clips and a track whose
 * points carry the photos' times. Cross then goes through senders and items: it makes the
 * listeners hold a different item, lets the sender act as a user would, and compares what each
 * listener holds. Pages that both send and listen exist twice, so a listener cannot pass merely by
 * showing its own pick.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CMainAreaMapWnd.h"
#include "CMediaFile.h"
#include "CMediaGridListWnd.h"
#include "CMediaListDlg.h"
#include "CPhoto.h"
#include "CPhotoGridListWnd.h"
#include "CPhotoManager.h"
#include "CPhotoMediaGridListWnd.h"
#include "CPhotoMediaListDlg.h"
#include "CPhotoMgrDlg.h"
#include "CTrackListDlg.h"
#include "GridClicks.h"
#include "ShellFixture.h"
#include "WayfarnHubCodes.h"
#include "vrkLineOps.h"
#include "vrkObjOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

// The last photo picked on the hub, from any sender.
class PickedPhotos {
 public:
  // The hub is given a plain pointer to this object, so the destructor has to unregister it and
  // copying is ruled out.
  PickedPhotos() { m_id = GetPrjMsgHub().Register(&Hear, this); }
  ~PickedPhotos() { GetPrjMsgHub().Unregister(m_id); }
  PickedPhotos(const PickedPhotos&) = delete;
  PickedPhotos& operator=(const PickedPhotos&) = delete;
  CPhoto* last = nullptr;

 private:
  static int32_t Hear(int32_t, int32_t code, void* param, void* user) {
    // Other codes pass through here too and must not change the last photo.
    if (code == PhotoPickedMsg::kCode) static_cast<PickedPhotos*>(user)->last = PhotoPickedMsg::Read(param);
    return 0;
  }
  int32_t m_id = 0;
};

// One real window that sends a code, and one that listens to it: what it holds now, and how it
// is made to hold another item first.
struct Sender {
  const char* name;
  std::function<void(void* item)> send;
};
struct Listener {
  const char* name;
  // Gives the held item as a bare address, so that photo and media windows can be compared by the
  // same code.
  std::function<const void*()> holds;
  std::function<void(void* other)> reset;
};

// Every real sender and listener of the picked photo and picked media codes, each an instance of
// its own, over a trip of three photos bound to the points of one track and two media items.
class HubCrossTest : public ShellFixture {
 protected:
  void SetUp() override {
    for (CPhotoPageWnd* page : std::initializer_list<CPhotoPageWnd*>{
             &photoListSender_, &mixedSender_, &viewSender_, &mediaSender_, &photoListListener_, &mixedListener_,
             &viewListener_, &mediaListener_}) {
      // Answers any question with OK, so that no message box halts the test.
      page->SetAsk([](const utWString_C&, uint32_t) { return XMB::kIdOk; });
      // ClickRowOf aims at cell positions on the screen, so the pages need a real size and have to
      // be shown.
      page->resize(900, 500);
      page->show();
    }
    map_.resize(600, 400);
    map_.show();
    ASSERT_TRUE(document_->CreateProject(shell_test::Wide("Alps"), {}, true));
    CPhotoManager& manager = CPhotoManager::GetInstance();
    for (const char* name : {"kodak-dc210.jpg", "IMG_2065.JPG", "20180717_080125.jpg", "clip.mp4"}) {
      const fs::path target = tempPath() / name;
      fs::copy_file(testsupport::testData(name), target);
      // The copy can take over read-only permissions from the test data, so it is made writable.
      fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
      manager.AddPhotoFile(target.u16string());
    }
    // Cross needs a second media item, since a listener must hold a different one before each
    // send.
    fs::copy_file(tempPath() / "clip.mp4", tempPath() / "clip-2.mp4");
    manager.AddPhotoFile((tempPath() / "clip-2.mp4").u16string());
    for (const auto& photo : manager.Photos()) photos_.push_back(photo.get());
    for (const auto& item : manager.Media()) media_.push_back(item.get());
    ASSERT_EQ(photos_.size(), 3u);
    ASSERT_EQ(media_.size(), 2u);
    // The track is built from this order: the first photo gives its start time and the points
    // follow in time.
    std::sort(photos_.begin(), photos_.end(),
              [](const CPhoto* a, const CPhoto* b) { return a->GetCorrectedTime() < b->GetCorrectedTime(); });
    AddTrackThroughThePhotos();
    // Binding needs the track's points, so it comes after they are inserted.
    manager.RebindPhotos();
    // Read again to go from time order back to the manager's own order, so that neighbours in
    // photos_ are neighbours in the manager's list.
    photos_.clear();
    for (const auto& photo : manager.Photos()) photos_.push_back(photo.get());
    for (CPhoto* photo : photos_) ASSERT_NE(photo->GetBoundObject(), nullptr) << "each photo has its placemark";
    // Sent only when track and bindings are complete; the refresh that follows gives the grids
    // their rows before the first click.
    TripChangedMsg::Send(0);
    for (CPhotoPageWnd* page : std::initializer_list<CPhotoPageWnd*>{
             &photoListSender_, &mixedSender_, &viewSender_, &mediaSender_, &photoListListener_, &mixedListener_,
             &viewListener_, &mediaListener_}) {
      page->Refresh(true);
    }
  }
  void TearDown() override {
    workspace().CloseProject(true);
    // The manager is one instance for the whole process and would carry its photos and project
    // into the next test. The current photo is let go before the list is cleared.
    CPhotoManager::GetInstance().SetCurrentPhoto(nullptr);
    CPhotoManager::GetInstance().ClearAll();
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
  }

  // A track with one point at the shot time of each photo, in time order.
  void AddTrackThroughThePhotos() {
    vrkProject_C* project = workspace().GetActiveProject();
    track_ = CreateLine(project, u"Years", workspace().GetRouteType(), nullptr, nullptr);
    ASSERT_NE(track_, nullptr);
    const uint64_t start = photos_.front()->GetCorrectedTime();
    // The 64-bit time is passed as two 32-bit halves: 0x0000000500000007 becomes high 5 and low 7.
    ASSERT_TRUE(vrkObj::SetTimes(track_, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start)));
    vrkWayPoint_C* point = nullptr;
    int i = 0;
    for (CPhoto* photo : photos_) {
      ASSERT_TRUE(photo->HasShotTime());
      vrkLogValues_S log;
      log.timeHigh = static_cast<uint32_t>(photo->GetCorrectedTime() >> 32);
      log.timeLow = static_cast<uint32_t>(photo->GetCorrectedTime());
      log.speed = 5.0;
      // Each point goes in after the previous one, the first after null. The step of 0.02 keeps
      // the positions apart: the third point lies at 8.04 and 46.04.
      point = InsertWayPointWithLogAfter(project, track_, duPoint_C(0, 0),
                                         duCoordinate_C(8.0 + 0.02 * i, 46.0 + 0.02 * i, 500.0), nullptr, point, 0,
                                         false, vrkMeasures_S(), log);
      ASSERT_NE(point, nullptr);
      ++i;
    }
  }

  // The Photo View steps to the photo from its neighbour.
  void StepViewTo(void* item) {
    // The first photo has none before it, so it is reached from photo 1 with the Previous button;
    // photos 1 and 2 are reached from 0 and 1 with Next. The item must be in photos_, which needs
    // at least two entries.
    const auto at = std::find(photos_.begin(), photos_.end(), static_cast<CPhoto*>(item)) - photos_.begin();
    const bool fromBefore = at > 0;
    CPhoto* neighbour = photos_[static_cast<size_t>(fromBefore ? at - 1 : at + 1)];
    CPhotoManager::GetInstance().SetCurrentPhoto(neighbour);
    viewSender_.ShowPhoto(neighbour, true);
    (fromBefore ? viewSender_.NextButton() : viewSender_.PreviousButton())->click();
  }
  // The Track List's slide show plays from the start until it comes to the photo.
  void PlaySlideShowTo(void* item) {
    CTrackListDlg dialog;
    dialog.SelectTrack(track_);
    dialog.SlideShowBox()->setChecked(true);
    // Registered before OnPlay, so that a photo sent right at the start is heard as well.
    PickedPhotos picked;
    dialog.OnPlay();
    // Ticks are made by hand instead of waiting for a timer. The loop stops at the wanted photo,
    // because further ticks could move the listeners on to the next one. The limit ends a show
    // that never gets there, and the check below then fails.
    for (int tick = 0; tick < 100000 && picked.last != item && dialog.IsPlaying(); ++tick) dialog.OnTick();
    EXPECT_EQ(picked.last, item) << "the slide show came to the photo";
  }

  std::vector<Sender> PhotoSenders() {
    return {
        {"CPhotoGridListWnd",
         [this](void* item) { ClickRowOf(photoListSender_.Grid(), photoListSender_.Grid()->Model(), item); }},
        {"CPhotoMediaGridListWnd",
         [this](void* item) { ClickRowOf(mixedSender_.MediaGrid(), mixedSender_.MediaGrid()->Model(), item); }},
        {"CPhotoMgrDlg", [this](void* item) { StepViewTo(item); }},
        {"CTrackListDlg", [this](void* item) { PlaySlideShowTo(item); }},
    };
  }
  std::vector<Listener> PhotoListeners() {
    auto photo = [](void* other) { return static_cast<CPhoto*>(other); };
    return {
        {"CPhotoMgrDlg",
         [this]() -> const void* {
           // The view is asked for the name it shows, so the photo is found by file name; this
           // works because the three names differ.
           for (CPhoto* p : photos_)
             if (viewListener_.NameLabel()->text() == QString::fromStdU16String(p->GetFileName())) return p;
           return nullptr;
         },
         [this, photo](void* other) { viewListener_.ShowPhoto(photo(other), true); }},
        {"CPhotoListDlg", [this]() -> const void* { return photoListListener_.Grid()->GetFocusedPhoto(); },
         [this, photo](void* other) { photoListListener_.ShowPhoto(photo(other), true); }},
        {"CPhotoMediaListDlg", [this]() -> const void* { return mixedListener_.MediaGrid()->GetFocusedItem().object; },
         [this](void* other) { mixedListener_.ShowItem({other, true}, true); }},
        {"CMainAreaMapWnd",
         [this]() -> const void* {
           // The map selects placemarks, not photos, so the selection is traced back to the photo
           // bound to it.
           for (CPhoto* p : photos_)
             if (map_.GetSelectionHead() == p->GetBoundObject()) return p;
           return nullptr;
         },
         [this, photo](void* other) { map_.SelectObject(photo(other)->GetBoundObject(), {}, true); }},
    };
  }
  // The mixed grid shows both kinds, so it is a sender here as well as in PhotoSenders.
  std::vector<Sender> MediaSenders() {
    return {
        {"CMediaGridListWnd", [this](void* item) { ClickRowOf(mediaSender_.Grid(), mediaSender_.Grid()->Model(), item); }},
        {"CPhotoMediaGridListWnd",
         [this](void* item) { ClickRowOf(mixedSender_.MediaGrid(), mixedSender_.MediaGrid()->Model(), item); }},
    };
  }
  // The mixed list is given false with a media item where PhotoListeners gives true with a photo,
  // as the bare address does not tell the kinds apart.
  std::vector<Listener> MediaListeners() {
    return {
        {"CMediaListDlg", [this]() -> const void* { return mediaListener_.Grid()->GetFocusedMedia(); },
         [this](void* other) { mediaListener_.ShowMedia(static_cast<CMediaFile*>(other), true); }},
        {"CPhotoMediaListDlg", [this]() -> const void* { return mixedListener_.MediaGrid()->GetFocusedItem().object; },
         [this](void* other) { mixedListener_.ShowItem({other, false}, true); }},
    };
  }

  // Each sender sends each item once to every listener, which held another item before.
  template <typename Item>
  void Cross(const char* code, const std::vector<Item*>& items, const std::vector<Sender>& senders,
             const std::vector<Listener>& listeners) {
    for (const Sender& sender : senders) {
      for (size_t i = 0; i < items.size(); ++i) {
        // The next item, wrapping at the end: of three items, item 2 is preceded by item 0. With a
        // single item this would be the item itself and the comparison would prove nothing.
        Item* other = items[(i + 1) % items.size()];
        for (const Listener& listener : listeners) listener.reset(other);
        // Checked in a second loop, after all resets, so that a reset which disturbs another
        // listener is noticed before the send.
        for (const Listener& listener : listeners) ASSERT_EQ(listener.holds(), other) << listener.name << " reset";
        sender.send(items[i]);
        for (const Listener& listener : listeners)
          EXPECT_EQ(listener.holds(), items[i]) << code << " from " << sender.name << " to " << listener.name << ", item " << i;
      }
    }
  }

  CPhotoListDlg photoListSender_;
  CPhotoMediaListDlg mixedSender_;
  CPhotoMgrDlg viewSender_;
  CMediaListDlg mediaSender_;
  CPhotoListDlg photoListListener_;
  CPhotoMediaListDlg mixedListener_;
  CPhotoMgrDlg viewListener_;
  CMediaListDlg mediaListener_;
  CMainAreaMapWnd map_;
  // Borrowed pointers; the manager owns the photos and the media items.
  std::vector<CPhoto*> photos_;
  std::vector<CMediaFile*> media_;
  vrkLine_C* track_ = nullptr;
};

TEST_F(HubCrossTest, APickedPhotoReachesEveryListenerAsSent) {
  Cross("photo picked", photos_, PhotoSenders(), PhotoListeners());
}

TEST_F(HubCrossTest, APickedMediaItemReachesEveryListenerAsSent) {
  Cross("media picked", media_, MediaSenders(), MediaListeners());
}

}  // namespace
