/*
 * Drives the whole upload wizard as a user would, with the social network and the web application
 * answered by the fixture's local server. A test fills the trip, calls Open() and walks the pages
 * with PressNext() and PressBack(). Finish on the message page leads to the authorization page,
 * where TokenArrives() or a direct OnNavigateComplete() plays the end of the login. The outcome is
 * then read from the recorded requests, the collected messages, opened_ and the wizard's
 * visibility and result.
 */
#include "wayfarn/ui/social/CUpload2FacebookWizard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "wayfarn/ui/social/CFacebookEditPhotoCommentDlg.h"
#include "wayfarn/ui/social/CFacebookSelPhotoDlg.h"
#include "CHttpClient.h"
#include "CPhoto.h"
#include "wayfarn/ui/social/CPhotoCommentGridListWnd.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/trip/CSelTrackGridListWnd.h"
#include "wayfarn/ui/social/CSendPrjMsg2FBDlg.h"
#include "wayfarn/ui/social/CUpload2FacebookDlg.h"
#include "CloseAsUser.h"
#include "wayfarn/ui/social/tests/SocialFixture.h"

namespace {

// Holds one wizard at a time. SetUp() serves the replies of a successful run, so a test about a
// failure or a delay replaces just the one reply it needs.
class CUpload2FacebookWizardTest : public SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    ServeSuccess();
  }
  void Open() {
    // Built here and not in SetUp(), so that a test can fill the trip and change settings before
    // the wizard exists.
    wizard_ = std::make_unique<CUpload2FacebookWizard>();
    // Set before the window is shown, so that an address opened by the run lands in opened_ and
    // can be checked.
    wizard_->Web().Host().SetOpener([this](const std::u16string& address) { opened_.push_back(address); });
    wizard_->resize(1280, 800);
    wizard_->show();
    // A failed ASSERT_TRUE leaves this helper only; the test that called it still goes on.
    ASSERT_TRUE(waitFor([this] { return wizard_->currentId() == 0; }));
  }
  QString Title() const { return wizard_->currentPage()->title(); }
  // Plays the redirect that ends a login. The address has to carry the state of the login in
  // progress, so call this once Finish has brought up the authorization page.
  void TokenArrives() {
    CUpload2FacebookWeb& web = wizard_->Web();
    web.OnNavigateComplete(QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=EAAB-tok&"
                                          "expires_in=5000&state=") +
                           web.LoginState());
  }
  // Compares whole paths, so a count for /graph/me leaves out the requests to /graph/me/feed.
  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.Path() == path ? 1 : 0;
    return n;
  }

  std::unique_ptr<CUpload2FacebookWizard> wizard_;
  std::vector<std::u16string> opened_;
};

TEST_F(CUpload2FacebookWizardTest, FinishOnTheMessagePageShowsTheAuthorization) {
  AddLine(u"Day 1", 121.0, 5);
  AddBoundPhoto("a.jpg", u"x");
  Open();
  EXPECT_FALSE(wizard_->BackButton()->isEnabled());
  EXPECT_FALSE(wizard_->FinishButton()->isEnabled());
  wizard_->PressNext();
  EXPECT_EQ(Title(), QStringLiteral("Edit Comment of Photos"));
  wizard_->PressNext();
  EXPECT_EQ(Title(), QStringLiteral("Post message to Facebook"));
  EXPECT_TRUE(wizard_->FinishButton()->isEnabled());
  // Finish does not close the window here. It moves on to the authorization page, where Back works
  // and Finish is off, since the run now waits for the login.
  wizard_->FinishButton()->click();
  EXPECT_EQ(Title(), QStringLiteral("Facebook Authorization"));
  EXPECT_TRUE(wizard_->isVisible());
  EXPECT_TRUE(wizard_->BackButton()->isEnabled());
  EXPECT_FALSE(wizard_->FinishButton()->isEnabled());
  EXPECT_FALSE(wizard_->Web().LoginState().isEmpty());
  // The login must share no cookies with other browser windows and leave none on disk, so the
  // profile has to be off the record and not the default one.
  EXPECT_TRUE(InOwnPrivateProfile(wizard_->Web()));
}

// The photo is in the trip but bound to no placemark, so the list stays empty and there is no
// comment to edit. The comment page is passed over both ways: Next goes straight to the message
// page and Back straight to the selection.
TEST_F(CUpload2FacebookWizardTest, NoPhotoPassesOverTheCommentPage) {
  AddLine(u"Day 1", 121.0, 5);
  AddPhoto("loose.jpg");
  Open();
  EXPECT_EQ(wizard_->SelectionPage()->PhotoList()->count(), 0);
  wizard_->PressNext();
  EXPECT_EQ(Title(), QStringLiteral("Post message to Facebook"));
  wizard_->PressBack();
  EXPECT_EQ(Title(), QStringLiteral("Select Photos"));
}

// Coming back to the first page ticks every photo and track again; the name page keeps its text.
TEST_F(CUpload2FacebookWizardTest, BackTicksAllAgainAndKeepsTheName) {
  AddLine(u"Day 1", 121.0, 5);
  AddLine(u"Day 2", 122.0, 5);
  AddBoundPhoto("a.jpg", u"x");
  AddBoundPhoto("b.jpg", u"y");
  Open();
  CFacebookSelPhotoDlg* selection = wizard_->SelectionPage();
  ASSERT_EQ(selection->PhotoList()->count(), 2);
  ASSERT_EQ(selection->TrackGrid()->RowCount(), 2);
  // The second photo and the first track are unticked, which leaves one of two in each list; the
  // counts checked after Next come from this.
  selection->PhotoList()->item(1)->setCheckState(Qt::Unchecked);
  selection->TrackGrid()->Model()->setData(selection->TrackGrid()->Model()->index(0, 0), Qt::Unchecked,
                                           Qt::CheckStateRole);
  EXPECT_EQ(selection->Counter()->text(), QStringLiteral("1 / 2 selected"));
  wizard_->PressNext();
  EXPECT_EQ(wizard_->ChosenPhotos().size(), 1u);
  EXPECT_EQ(selection->ChosenTracks().GetCount(), 1);
  wizard_->PressNext();
  EXPECT_EQ(wizard_->MessagePage()->NameEdit()->text(), QStringLiteral("Trip"));
  // The field came filled with the trip's name. Replacing it shows at the end whether a second
  // visit to the page fills it in again.
  wizard_->MessagePage()->NameEdit()->setText(QStringLiteral("My own"));
  wizard_->PressBack();
  wizard_->PressBack();
  EXPECT_EQ(selection->PhotoList()->item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(selection->PhotoList()->item(0)->checkState(), Qt::Checked);
  EXPECT_TRUE(selection->TrackGrid()->RowTicked(0));
  EXPECT_TRUE(selection->TrackGrid()->RowTicked(1));
  EXPECT_EQ(selection->Counter()->text(), QStringLiteral("2 / 2 selected"));
  wizard_->PressNext();
  wizard_->PressNext();
  EXPECT_EQ(wizard_->MessagePage()->NameEdit()->text(), QStringLiteral("My own"));
}

// The new text differs from the old by one capital, so a comparison that ignores case would take
// it for unchanged and lose it. Column 1 of the grid holds the comment, and leaving the page with
// Next writes it to the photo.
TEST_F(CUpload2FacebookWizardTest, CommentChangesAreWrittenExactly) {
  CPhoto* a = AddBoundPhoto("a.jpg", u"sunset");
  CPhoto* b = AddBoundPhoto("b.jpg", u"keep");
  Open();
  wizard_->PressNext();
  CPhotoCommentGridListWnd* grid = wizard_->CommentPage()->Grid();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->rowHeight(0), 120);
  EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("keep"));
  grid->item(0, 1)->setText(QStringLiteral("Sunset"));
  wizard_->PressNext();
  EXPECT_EQ(a->GetComment(), u"Sunset");
  EXPECT_EQ(b->GetComment(), u"keep");
}

// With 900 stored, the box shows 720. While no photo is listed the box is hidden and the stored
// 900 is still returned; with a photo listed the result is 720.
TEST_F(CUpload2FacebookWizardTest, SizeBoxFallsBackTo720) {
  CRegistrySetting::g_SetMaxFBPhotoSize(900);
  Open();
  EXPECT_EQ(wizard_->SelectionPage()->SizeBox()->currentText(), QStringLiteral("720"));
  EXPECT_FALSE(wizard_->SelectionPage()->SizeBox()->isVisible());
  EXPECT_EQ(wizard_->SelectionPage()->GetMaxPhotoEdge(), 900);
  // Destroys the first wizard now; otherwise Open() would build the second one while the first
  // still exists.
  wizard_.reset();
  AddBoundPhoto("a.jpg", u"");
  Open();
  EXPECT_EQ(wizard_->SelectionPage()->GetMaxPhotoEdge(), 720);
}

TEST_F(CUpload2FacebookWizardTest, TokenRunsThePublishingAndFinishes) {
  AddLine(u"Day 1", 121.0, 5);
  AddBoundPhoto("a.jpg", u"x");
  Open();
  wizard_->PressNext();
  wizard_->PressNext();
  wizard_->FinishButton()->click();
  TokenArrives();
  // The wizard closes itself at the end of the run, so its hiding is the sign that the requests
  // can be counted.
  ASSERT_TRUE(waitFor([this] { return !wizard_->isVisible(); }, 20000));
  EXPECT_EQ(wizard_->Web().Uploader().UserId(), u"U7");
  EXPECT_EQ(wizard_->result(), QDialog::Accepted);
  EXPECT_EQ(Requests("/graph/me/feed"), 1u);
  EXPECT_EQ(Requests(Api("updateProject.php")), 1u);
  EXPECT_EQ(opened_, std::vector<std::u16string>{u"https://home.example/"});
  EXPECT_TRUE(messages_.empty());
}

TEST_F(CUpload2FacebookWizardTest, FailedPhotoUploadPostsNothingAndStaysOpen) {
  server_.Serve("/graph/A1/photos", {400, "{\"error\":{}}"});
  AddBoundPhoto("a.jpg", u"x");
  Open();
  wizard_->PressNext();
  wizard_->PressNext();
  wizard_->FinishButton()->click();
  TokenArrives();
  ASSERT_TRUE(waitFor([this] { return Requests("/graph/A1/photos") == 1 && !messages_.empty(); }, 20000));
  // The condition never holds, so this is a plain wait of 300 ms. It gives a request or a closing
  // that wrongly follows the failure time to show before the checks.
  waitFor([] { return false; }, 300);
  EXPECT_EQ(Requests("/graph/me/feed"), 0u);
  EXPECT_EQ(Requests(Api("uploadGMapFile.php")), 0u);
  EXPECT_TRUE(wizard_->isVisible());
  EXPECT_EQ(messages_, std::vector<std::string>{"Failed to upload photo!"});
}

// The photos' upload runs on a worker while the windows go on changing the photos: the worker
// sends what the photos were when it started and reads nothing of them (the thread checker's build
// tells such a read).
TEST_F(CUpload2FacebookWizardTest, ThePhotoUploadSendsThePhotosAsTheyWereWhenItStarted) {
  // The album comes late, so that the photo is changed before its upload.
  server_.Serve("/graph/me/albums", {200, "{\"id\": \"A1\"}", 1000});
  CPhoto* photo = AddBoundPhoto("a.jpg", u"Before the upload");
  Open();
  wizard_->PressNext();
  wizard_->PressNext();
  wizard_->FinishButton()->click();
  int changes = 0;
  QTimer changer;
  QObject::connect(&changer, &QTimer::timeout, [&] {
    // The recorded album request proves that the upload has started; a change made earlier could
    // rightly be sent. The album's answer takes 1000 ms, under the fixture's 1500 ms time-out,
    // which leaves room for many 5 ms ticks before the photo goes out.
    if (Requests("/graph/me/albums") == 0) return;
    // The last digit runs from 0 to 9 and starts over, so each tick sets a text that differs from
    // the one before.
    photo->SetComment(u"Changed during the upload " +
                      std::u16string(1, static_cast<char16_t>(u'0' + changes % 10)));
    ++changes;
  });
  changer.start(5);
  TokenArrives();
  ASSERT_TRUE(waitFor([this] { return Requests("/graph/A1/photos") == 1; }, 20000));
  changer.stop();
  // Without a change in between, the checks on the sent text would prove nothing.
  EXPECT_GT(changes, 0);
  for (const auto& request : server_.Requests()) {
    if (request.Path() != "/graph/A1/photos") continue;
    EXPECT_NE(request.body.find("Before the upload"), std::string::npos);
    EXPECT_EQ(request.body.find("Changed during the upload"), std::string::npos);
  }
  ASSERT_TRUE(waitFor([this] { return !wizard_->isVisible(); }, 20000));
}

// The photo's upload gets no answer (for two minutes); Cancel on its progress ends the publishing:
// nothing more is sent, no failure box, and the wizard stays for another try.
TEST_F(CUpload2FacebookWizardTest, CancelStopsAStalledPhotoUpload) {
  server_.Serve("/graph/A1/photos", {200, "{\"id\": \"P1\"}", 120000});
  // No time-out of the request ends it before the answer would come.
  HttpSettings_S settings = CHttpClient::GetSettings();
  // Changed on a copy of the current settings, so the test authority's certificate and the other
  // limits stay. TearDown() puts the defaults back.
  settings.timeoutMs = 300000;
  CHttpClient::SetSettings(settings);
  AddBoundPhoto("a.jpg", u"x");
  Open();
  wizard_->PressNext();
  wizard_->PressNext();
  wizard_->FinishButton()->click();
  bool cancelled = false;
  // Set when the publishing still runs long after Cancel (the request went on waiting).
  bool stillRunning = false;
  // Started at the moment of Cancel and stopped after the wait below, it can fire only when
  // control comes back more than 20 s after the Cancel.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] { stillRunning = true; });
  QTimer canceller;
  QObject::connect(&canceller, &QTimer::timeout, [&] {
    auto* progress = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // Cancel has to hit the stalled photo request and not an earlier step, so the tick waits for
    // that request to be recorded. If the closing fails, cancelled stays false and the next tick
    // tries again.
    if (progress == nullptr || cancelled || Requests("/graph/A1/photos") != 1) return;
    cancelled = testsupport::CloseAsUser(*progress, testsupport::CloseWay::kCancelButton);
    if (cancelled) watchdog.start(20000);
  });
  canceller.start(20);
  TokenArrives();
  ASSERT_TRUE(waitFor([&] { return cancelled; }, 20000));
  canceller.stop();
  EXPECT_FALSE(stillRunning);
  watchdog.stop();
  waitFor([] { return false; }, 300);
  EXPECT_EQ(Requests("/graph/A1/photos"), 1u);
  EXPECT_EQ(Requests(Api("uploadGMapFile.php")), 0u);
  EXPECT_EQ(Requests("/graph/me/feed"), 0u);
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_TRUE(wizard_->isVisible());
}

TEST_F(CUpload2FacebookWizardTest, DeniedLoginCancels) {
  Open();
  // One Next is enough: no photo is listed, so the comment page is skipped.
  wizard_->PressNext();
  wizard_->FinishButton()->click();
  wizard_->Web().OnNavigateComplete(
      QStringLiteral("https://www.facebook.com/connect/login_success.html?error_reason=user_denied"));
  ASSERT_TRUE(waitFor([this] { return !wizard_->isVisible(); }));
  EXPECT_EQ(wizard_->result(), QDialog::Rejected);
}

// The state differs from LoginState(), so the token must not be taken over: it is not stored, no
// user id is asked for, and the message shown must not repeat it.
TEST_F(CUpload2FacebookWizardTest, TokenWithTheWrongStateIsRefused) {
  Open();
  wizard_->PressNext();
  wizard_->FinishButton()->click();
  wizard_->Web().OnNavigateComplete(
      QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=EAAB-tok&state=forged"));
  ASSERT_TRUE(waitFor([this] { return !messages_.empty(); }));
  EXPECT_TRUE(wizard_->Web().Uploader().Token().empty());
  EXPECT_EQ(messages_.front().find("EAAB-tok"), std::string::npos);
  EXPECT_EQ(Requests("/graph/me"), 0u);
}

}  // namespace
