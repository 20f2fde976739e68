/*
 * Exercises the page that shows one photo with its comment box, thumbnail strip and buttons. Each
 * test starts with three photos and the middle one shown. A typed comment waits on a timer before
 * it is stored in its photo; a flush, a step to another photo or certain hub messages store it
 * earlier, and a running save holds it back. The current photo lives in the photo manager, so
 * tests check it there, and check in heard_ what the page told the others.
 */
#include "wayfarn/ui/photos/CPhotoMgrDlg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include "wayfarn/ui/photos/CPhotoListWnd.h"
#include "PendingEdits.h"
#include "wayfarn/PhotoGridCells.h"
#include "wayfarn/ui/photos/tests/PhotoPagesFixture.h"
#include "wayfarn/PhotoStripGeometry.h"
#include "vrkPOIOps.h"

namespace {

std::string Str(const QString& text) { return text.toStdString(); }
std::string Name(const CPhoto* photo) { return QString::fromStdU16String(photo->GetFileName()).toStdString(); }

}  // namespace

class CPhotoMgrDlgTest : public PhotoPagesFixture {
 protected:
  void SetUp() override {
    PhotoPagesFixture::SetUp();
    list_ = AddThree();
    pane_ = std::make_unique<CPhotoMgrDlg>();
    // Answers Yes at once and keeps the text, so no test waits for a user and asked_ tells whether
    // the page asked or reported something.
    pane_->SetAsk([this](const utWString_C& text, uint32_t) {
      asked_.push_back(QString::fromStdU16String(std::u16string(text.GetStr(), text.GetLength())).toStdString());
      return XMB::kIdYes;
    });
    pane_->resize(900, 500);
    pane_->show();
    // The middle photo has a neighbour on both sides, so steps in either direction are possible
    // from the start.
    pane_->ShowPhoto(list_[1], true);
    heard_.clear();
  }
  void TearDown() override {
    pane_.reset();
    PhotoPagesFixture::TearDown();
  }
  // Types into the comment box as the user does.
  void Type(const QString& text) { pane_->CommentBox()->setPlainText(text); }
  // The centre of the cell that many cells from the current photo's, as the strip lays them out.
  QPoint StripPoint(int cells) {
    int current = 0;
    while (current < photos().GetPhotoCount() &&
           photos().Photos()[static_cast<size_t>(current)].get() != photos().GetCurrentPhoto())
      ++current;
    return PhotoStripGeometry_C(pane_->Strip()->size(), current).Cell(cells).center();
  }

  std::vector<CPhoto*> list_;
  std::unique_ptr<CPhotoMgrDlg> pane_;
  std::vector<std::string> asked_;
};

TEST_F(CPhotoMgrDlgTest, APickedPhotoWhileTheTabIsHiddenOnlyBecomesCurrent) {
  QTabWidget tabs;
  tabs.addTab(new QWidget, QStringLiteral("other"));
  tabs.addTab(new QWidget, QStringLiteral("photos"));
  // Tab 0 is current, so the page takes itself for hidden and only notes that it has something to
  // show.
  pane_->SetHost(&tabs, 1);
  CPhoto* picked = list_[2];
  Broadcast(kHubPhotoPicked, picked);
  EXPECT_EQ(photos().GetCurrentPhoto(), picked);
  EXPECT_EQ(Str(pane_->NameLabel()->text()), Name(list_[1])) << "the hidden page keeps what it showed";
  EXPECT_TRUE(pane_->IsShowPending());
  // Turning to the tab carries out the waiting show and clears the pending mark.
  tabs.setCurrentIndex(1);
  EXPECT_EQ(Str(pane_->NameLabel()->text()), Name(picked));
  EXPECT_FALSE(pane_->IsShowPending());
}

TEST_F(CPhotoMgrDlgTest, ItsOwnMessagesAreNeverHandled) {
  CPhoto* picked = list_[0];
  // The sender is the page's own hub id, so the page must ignore it. The same message from another
  // sender is followed below, which proves that the id alone makes the difference.
  GetPrjMsgHub().Broadcast(pane_->HubId(), kHubPhotoPicked, picked);
  EXPECT_EQ(photos().GetCurrentPhoto(), list_[1]);
  Broadcast(kHubPhotoPicked, picked);
  EXPECT_EQ(photos().GetCurrentPhoto(), picked);
}

TEST_F(CPhotoMgrDlgTest, TheButtonsFollowThePlaceOfTheCurrentPhoto) {
  struct Case {
    int photo;  // -1: none
    bool previous, next, others;
  };
  // The first photo has no previous one and the last no next one. Rotating and removing need just
  // a photo, so they are off only when none is shown.
  const Case cases[] = {{0, false, true, true}, {1, true, true, true}, {2, true, false, true}, {-1, false, false, false}};
  for (const Case& c : cases) {
    pane_->ShowPhoto(c.photo < 0 ? nullptr : list_[static_cast<size_t>(c.photo)], true);
    EXPECT_EQ(pane_->PreviousButton()->isEnabled(), c.previous) << c.photo;
    EXPECT_EQ(pane_->NextButton()->isEnabled(), c.next) << c.photo;
    for (QToolButton* button : {pane_->RotateLeftButton(), pane_->RotateRightButton(), pane_->RemoveButton()})
      EXPECT_EQ(button->isEnabled(), c.others) << c.photo;
  }
  pane_->ShowPhoto(list_[0], true);
  pane_->NextButton()->click();
  EXPECT_EQ(photos().GetCurrentPhoto(), list_[1]);
  // One message in all: the five ShowPhoto calls above sent none, only the button did.
  ASSERT_EQ(Count(kHubPhotoPicked), 1);
  EXPECT_EQ(heard_.back().object, list_[1]);
  EXPECT_EQ(heard_.back().sender, pane_->HubId());
}

TEST_F(CPhotoMgrDlgTest, StripClicksStepByWholeCells) {
  struct Case {
    const char* name;
    int from;
    int cells;
    int shown;
    int picked;
  };
  // The target is from + cells: 2 - 2 = 0 goes straight to the first photo with one message, not
  // one for each cell passed. 2 + 1 = 3 lies beyond the last photo, so nothing changes and nothing
  // is sent. The centre cell is already current, so it sends nothing either.
  const Case cases[] = {
      {"the centre cell", 1, 0, 1, 0},
      {"one cell to the right", 1, 1, 2, 1},
      {"one cell to the left", 1, -1, 0, 1},
      {"past the last photo", 2, 1, 2, 0},
      {"two cells left of the last", 2, -2, 0, 1},
  };
  for (const Case& c : cases) {
    pane_->ShowPhoto(list_[static_cast<size_t>(c.from)], true);
    heard_.clear();
    // StripPoint reads the current photo, so it has to run after ShowPhoto has set it for this
    // case.
    Click(pane_->Strip(), StripPoint(c.cells));
    EXPECT_EQ(photos().GetCurrentPhoto(), list_[static_cast<size_t>(c.shown)]) << c.name;
    EXPECT_EQ(Count(kHubPhotoPicked), c.picked) << c.name;
  }
}

TEST_F(CPhotoMgrDlgTest, ACommentIsStoredOnceTwoSecondsAfterTyping) {
  vrkPOI_C* mark = CreatePOI(project_, u"Spot", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0),
                             duCoordinate_C(121.0, 25.0, 0.0), nullptr, 0);
  // With the photo bound to a placemark, the edit message has a trip object to name; the test
  // expects exactly this one.
  list_[1]->BindToObject(mark, true, nullptr);
  Type(QStringLiteral("sunset"));
  ASSERT_TRUE(pane_->CommentTimer().isActive());
  EXPECT_EQ(pane_->CommentTimer().interval(), CPhotoMgrDlg::kCommentDelayMs);
  // The timer going idle marks the moment of storing. The limit of 4000 ms leaves room beyond the
  // two-second delay.
  ASSERT_TRUE(waitFor([&] { return !pane_->CommentTimer().isActive(); }, 4000));
  EXPECT_EQ(list_[1]->GetComment(), u"sunset");
  EXPECT_TRUE(document_.modified);
  ASSERT_EQ(Count(kPrjHubObjectChanged), 1);
  EXPECT_EQ(heard_.back().kind, kTripObjectEdited);
  EXPECT_EQ(heard_.back().object, mark);

  heard_.clear();
  // Cleared so that the second half can show that nothing marks the document as changed.
  document_.modified = false;
  // Both texts arrive within one delay, so only the last one is compared with the stored comment
  // when the timer runs out.
  Type(QStringLiteral("sunrise"));
  Type(QStringLiteral("sunset"));
  ASSERT_TRUE(waitFor([&] { return !pane_->CommentTimer().isActive(); }, 4000));
  EXPECT_EQ(Count(kPrjHubObjectChanged), 0) << "the same text typed back stores nothing";
  EXPECT_FALSE(document_.modified);
}

// A save takes in the text typed a moment ago before it starts; while one runs, the text typed
// before it waits and goes in after it.
TEST_F(CPhotoMgrDlgTest, ASaveTakesInTheTypedCommentAndOneThatRunsKeepsTheNextWaiting) {
  vrkPOI_C* mark = CreatePOI(project_, u"Spot", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0),
                             duCoordinate_C(121.0, 25.0, 0.0), nullptr, 0);
  list_[1]->BindToObject(mark, true, nullptr);
  Type(QStringLiteral("sunset"));
  // Stores the text without waiting for the delay and stops the timer, so the same text is not
  // stored a second time.
  PendingEdits::FlushAll();
  EXPECT_EQ(list_[1]->GetComment(), u"sunset");
  EXPECT_TRUE(document_.modified);
  EXPECT_FALSE(pane_->CommentTimer().isActive());
  EXPECT_EQ(Count(kPrjHubObjectChanged), 1);
  {
    // Stands for a running save as long as it lives; the closing brace ends it.
    const PendingEdits::Freeze saving;
    Type(QStringLiteral("sunrise"));
    // The condition is never true, so this waits the whole time: half a second past the moment at
    // which the comment would normally be stored.
    waitFor([] { return false; }, CPhotoMgrDlg::kCommentDelayMs + 500);
    EXPECT_EQ(list_[1]->GetComment(), u"sunset") << "nothing changes the trip while a save runs";
    EXPECT_FALSE(pane_->CommentTimer().isActive()) << "the text waits for the end of the save";
  }
  EXPECT_TRUE(pane_->CommentTimer().isActive()) << "the end of the save starts the wait again";
  ASSERT_TRUE(waitFor([&] { return !pane_->CommentTimer().isActive(); }, 4000));
  EXPECT_EQ(list_[1]->GetComment(), u"sunrise");
  // One message came from the flush and one from the store after the save.
  EXPECT_EQ(Count(kPrjHubObjectChanged), 2);
}

TEST_F(CPhotoMgrDlgTest, ATypedCommentGoesToItsPhotoBeforeAnotherIsShown) {
  vrkPOI_C* mark = CreatePOI(project_, u"Other", TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0),
                             duCoordinate_C(121.0, 25.0, 0.0), nullptr, 0);
  // Selecting this placemark leads the page to list_[2], which the "placemark selected" case
  // relies on.
  list_[2]->BindToObject(mark, true, nullptr);
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  // Each action makes the page leave or reload its photo, or ends the project, before the delay
  // has run out. The actions run later, in the loop, so StripPoint sees the photo shown for that
  // case.
  const Case cases[] = {
      {"next button", [&] { pane_->NextButton()->click(); }},
      {"previous button", [&] { pane_->PreviousButton()->click(); }},
      {"strip click", [&] { Click(pane_->Strip(), StripPoint(1)); }},
      {"picked elsewhere", [&] { CPhoto* p = list_[0]; Broadcast(kHubPhotoPicked, p); }},
      {"placemark selected", [&] { utHubSelection_S s{mark, 1}; Broadcast(kHubPlaceMarkSelected, s); }},
      {"refresh", [&] { Broadcast(kHubPhotosChanged, kPhotosAdded); }},
      {"project closing", [&] { GetPrjMsgHub().Broadcast(0, kPrjHubProjectClosed); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    pane_->ShowPhoto(list_[1], true);
    // Every case gets its own text, "note a", "note b" and so on, so a comment left from an
    // earlier case cannot pass for this one.
    const std::u16string text = u"note " + std::u16string(1, static_cast<char16_t>(u'a' + n++));
    Type(QString::fromStdU16String(text));
    c.act();
    EXPECT_EQ(list_[1]->GetComment(), text) << c.name;
    // Catches a store that runs after the page has moved on and writes to the newly shown photo.
    for (CPhoto* other : {list_[0], list_[2]}) EXPECT_NE(other->GetComment(), text) << c.name;
  }
}

TEST_F(CPhotoMgrDlgTest, ACommentOfARemovedPhotoIsDropped) {
  Type(QStringLiteral("lost"));
  // The photo goes while its text still waits. The page must drop the text and stop the timer, or
  // the text could end up on the photo shown next.
  photos().RemovePhoto(list_[1]);
  PhotoListChange kind = kPhotosRemoved;
  Broadcast(kHubPhotosChanged, kind);
  for (CPhoto* other : {list_[0], list_[2]}) EXPECT_TRUE(other->GetComment().empty());
  EXPECT_FALSE(pane_->CommentTimer().isActive());
}

TEST_F(CPhotoMgrDlgTest, RotatingDropsOnlyThatThumbnail) {
  // grab() paints the strip at once, which creates the thumbnails without waiting for the event
  // loop.
  pane_->Strip()->grab();
  for (CPhoto* photo : list_) ASSERT_TRUE(pane_->Strip()->HasThumbnail(*photo));
  pane_->RotateRightButton()->click();
  EXPECT_FALSE(pane_->Strip()->HasThumbnail(*list_[1]));
  EXPECT_TRUE(pane_->Strip()->HasThumbnail(*list_[0]));
  EXPECT_TRUE(pane_->Strip()->HasThumbnail(*list_[2]));
  ASSERT_EQ(Count(kHubPhotosChanged), 1);
  EXPECT_EQ(heard_.back().kind, kPhotoRotated);
  EXPECT_TRUE(asked_.empty());
}

TEST_F(CPhotoMgrDlgTest, AFailedRotationIsReportedAndChangesNothing) {
  pane_->Strip()->grab();
  // Without its working file the photo cannot be rotated. The old thumbnail must stay and no
  // change may be announced.
  std::filesystem::remove(std::filesystem::path(list_[1]->GetWorkingPath()));
  pane_->RotateLeftButton()->click();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_NE(asked_[0].find(Name(list_[1])), std::string::npos) << asked_[0];
  EXPECT_TRUE(pane_->Strip()->HasThumbnail(*list_[1]));
  EXPECT_TRUE(heard_.empty());
}

TEST_F(CPhotoMgrDlgTest, RemoveRunsTheFramesCommand) {
  int removals = 0;
  // The button does not remove the photo itself; it calls the function set here, so the test only
  // counts the calls.
  pane_->SetRemovePhoto([&] { ++removals; });
  pane_->RemoveButton()->click();
  EXPECT_EQ(removals, 1);
}

TEST_F(CPhotoMgrDlgTest, ATripChangeClearsTheThumbnailsAndShowsTheCurrentPhotoAgain) {
  Type(QStringLiteral("kept"));
  pane_->Strip()->grab();
  // The waiting comment has to be stored on the way, although the page starts over with an empty
  // set of thumbnails.
  Broadcast(kHubTripChanged);
  EXPECT_EQ(list_[1]->GetComment(), u"kept");
  EXPECT_FALSE(pane_->Strip()->HasThumbnail(*list_[0])) << "the refresh after clearing paints again later";
  EXPECT_EQ(Str(pane_->NameLabel()->text()), Name(list_[1]));
}
