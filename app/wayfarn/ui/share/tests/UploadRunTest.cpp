#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <memory>

#include "wayfarn/ui/share/CLocrAuthDlg.h"
#include "CPDlg.h"
#include "wayfarn/ui/share/CUploadLocrWizard.h"
#include "AnsweringWait.h"
#include "wayfarn/ui/share/CUploadPhotoWizard.h"
#include "QuitDuringRun.h"
#include "wayfarn/ui/share/tests/ShareFixture.h"
#include "wayfarn/ui/share/UploadCommands.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any bound below: the service holds the request that long before it answers.
constexpr int kSilentMs = 60000;
// Cancel or a quit must end the run within this (a check that it ends, not a measure of speed).
constexpr std::chrono::milliseconds kEndsWithin{5000};

class UploadRunTest : public ShareFixture {
 protected:
  // Shows the wizard and walks to the account page.
  static void ToAccountPage(CUploadWizardBase& wizard) {
    ASSERT_TRUE(waitFor([&] { return wizard.currentId() == 0 && wizard.NextButton()->isEnabled(); }));
    wizard.PressNext();
    wizard.PressNext();
    ASSERT_TRUE(wizard.FinishButton()->isEnabled());
  }
  // Presses the progress dialog's Cancel once count uploads have reached the path.
  void CancelAfter(const std::string& path, size_t count) {
    QObject::connect(&canceller_, &QTimer::timeout, [this, path, count] {
      if (RequestsTo(path) < count) return;
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<CPDlg*>(widget)) progress->cancelPressed = true;
    });
    canceller_.start(10);
  }
  // Runs the locr command through the wizard's Finish.
  bool RunLocr() {
    WhenShown<CUploadLocrWizard>([](CUploadLocrWizard* wizard) {
      ToAccountPage(*wizard);
      wizard->PressFinish();
    });
    return RunLocrUpload(nullptr);
  }
  // A Flickr upload of two photos, the first bound to a placemark, to a service that takes the
  // first request and then stays silent, with the program's own time-outs; the wizard on its
  // account page, and the watch of the wait from now on.
  vrkPOI_C* SilentFlickrUpload(CUploadPhotoWizard& wizard) {
    CRegistrySetting::g_SetFlickrAccounts({{u"1@N", u"ann", u"", u"tok", u"write"}}, utWString_C(u"ann"));
    testsupport::UseProgramTimeOuts();
    server_.Serve(kUpload, {200, "<rsp stat=\"ok\"><photoid>77</photoid></rsp>", kSilentMs});
    CPhoto* photo = AddPhoto("a.jpg");
    AddPhoto("b.jpg");
    vrkPOI_C* mark = PlaceMark(u"Origin", 46.5, 8.0);
    photo->BindToObject(mark, true, nullptr);
    wizard.show();
    ToAccountPage(wizard);
    wait_ = std::make_unique<testsupport::AnsweringWait>([this] { return RequestsTo(kUpload) > 0; });
    return mark;
  }
  // The upload waits at the silent service while the windows go on answering.
  bool HeldUp() { return wait_->Held(); }
  // Nothing of the cut-off upload is kept or told: no IDs on the placemark, no failure box, and the
  // second photo never went out.
  void NothingHalfDone(const vrkPOI_C* mark) {
    EXPECT_EQ(RequestsTo(kUpload), 1u);
    EXPECT_EQ(TextProperty(mark, u"flickrID"), "");
    EXPECT_EQ(TextProperty(mark, u"flickrSrc"), "");
    EXPECT_TRUE(messages_.empty());
  }
  bool Said(const std::string& text) const {
    return std::find(messages_.begin(), messages_.end(), text) != messages_.end();
  }

  QTimer canceller_;
  std::unique_ptr<testsupport::AnsweringWait> wait_;
};

TEST_F(UploadRunTest, FlickrIdsOnThePlacemarkAndNoLocationWithoutPosition) {
  CRegistrySetting::g_SetFlickrAccounts({{u"1@N", u"ann", u"", u"tok", u"write"}}, utWString_C(u"ann"));
  CPhoto* photo = AddPhoto("IMG_1.jpg");
  vrkPOI_C* mark = PlaceMark(u"Origin", 0.0, 0.0);
  photo->BindToObject(mark, true, nullptr);
  CUploadPhotoWizard wizard;
  wizard.show();
  ToAccountPage(wizard);
  wizard.PressFinish();
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
  EXPECT_FALSE(wizard.isVisible());
  EXPECT_EQ(RequestsTo(kUpload), 1u);
  EXPECT_EQ(server_.Requests().back().Query().find("method=flickr%2Ephotos%2EgetSizes"), 0u);
  EXPECT_EQ(TextProperty(mark, u"flickrID"), "77");
  EXPECT_EQ(TextProperty(mark, u"flickrSrc"), "http://s/m.jpg");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(UploadRunTest, RefusedFlickrTokenFailsEveryPhoto) {
  CRegistrySetting::g_SetFlickrAccounts({{u"1@N", u"ann", u"", u"old", u"write"}}, utWString_C(u"ann"));
  server_.Serve(kUpload, {200, "<rsp stat=\"fail\"><err code=\"98\"/></rsp>"});
  AddPhoto("a.jpg");
  AddPhoto("b.jpg");
  CUploadPhotoWizard wizard;
  wizard.show();
  ToAccountPage(wizard);
  wizard.PressFinish();
  EXPECT_EQ(messages_, std::vector<std::string>(2, "Failed to upload photos to Flickr!"));
  EXPECT_EQ(RequestsTo(kUpload), 2u);
}

TEST_F(UploadRunTest, CancelDuringTheThirdOfFiveFlickrPhotos) {
  CRegistrySetting::g_SetFlickrAccounts({{u"1@N", u"ann", u"", u"tok", u"write"}}, utWString_C(u"ann"));
  // Each reply takes long enough for the Cancel to be seen before the next request, also on a
  // loaded machine.
  server_.Serve(kUpload, {200, "<rsp stat=\"ok\"><photoid>77</photoid></rsp>", 1500});
  for (int i = 1; i <= 5; ++i) AddPhoto("p" + std::to_string(i) + ".jpg");
  CUploadPhotoWizard wizard;
  wizard.show();
  ToAccountPage(wizard);
  CancelAfter(kUpload, 3);
  wizard.PressFinish();
  EXPECT_EQ(RequestsTo(kUpload), 3u);
  EXPECT_EQ(wizard.result(), QDialog::Accepted);
}

TEST_F(UploadRunTest, CancelWhileTheServiceStaysSilentEndsTheUploadSoon) {
  CUploadPhotoWizard wizard;
  const vrkPOI_C* mark = SilentFlickrUpload(wizard);
  Clock::time_point cancelled{};
  QObject::connect(&canceller_, &QTimer::timeout, [&] {
    if (!HeldUp()) return;
    canceller_.stop();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* progress = dynamic_cast<CPDlg*>(widget)) progress->cancelPressed = true;
    cancelled = Clock::now();
  });
  canceller_.start(10);
  wizard.PressFinish();
  ASSERT_NE(cancelled, Clock::time_point{}) << "the request never waited with the windows answering";
  EXPECT_LT(Clock::now() - cancelled, kEndsWithin);
  NothingHalfDone(mark);
}

TEST_F(UploadRunTest, AQuitWhileTheServiceStaysSilentEndsTheRunSoon) {
  CUploadPhotoWizard wizard;
  const vrkPOI_C* mark = SilentFlickrUpload(wizard);
  const std::chrono::milliseconds after =
      testsupport::QuitDuringRun([&] { wizard.PressFinish(); }, [&] { return HeldUp(); });
  ASSERT_NE(after, std::chrono::milliseconds::max()) << "the request never waited with the windows answering";
  EXPECT_LT(after, kEndsWithin);
  NothingHalfDone(mark);
}

TEST_F(UploadRunTest, LocrCompleteOnlyWhenEveryPhotoWentUp) {
  CRegistrySetting::g_SetLocrAccounts({{u"joe", u"pw"}}, utWString_C(u"joe"));
  AddPhoto("a.jpg");
  CPhoto* second = AddPhoto("b.jpg");
  ASSERT_TRUE(RunLocr());
  EXPECT_EQ(messages_, std::vector<std::string>{"Complete"});
  EXPECT_EQ(RequestsTo(kLocrPost), 2u);

  // A photo whose file is gone fails; no "Complete".
  messages_.clear();
  std::filesystem::remove(std::filesystem::path(second->GetWorkingPath()));
  ASSERT_TRUE(RunLocr());
  EXPECT_EQ(messages_, std::vector<std::string>{"OPEN FILE FAILED"});
}

TEST_F(UploadRunTest, LocrCancelInTheProgressSkipsTheRestAndStillShowsComplete) {
  CRegistrySetting::g_SetLocrAccounts({{u"joe", u"pw"}}, utWString_C(u"joe"));
  server_.Serve(kLocrPost, {200, "<locr status=\"ok\"><id>1</id></locr>", 400});
  AddPhoto("a.jpg");
  AddPhoto("b.jpg");
  CancelAfter(kLocrPost, 1);
  ASSERT_TRUE(RunLocr());
  EXPECT_EQ(RequestsTo(kLocrPost), 1u);
  EXPECT_EQ(messages_, std::vector<std::string>{"Complete"});
}

TEST_F(UploadRunTest, LocrRefusedAccount) {
  CRegistrySetting::g_SetLocrAccounts({{u"joe", u"wrong"}}, utWString_C(u"joe"));
  server_.Serve(kLocrCheck, {200, "<locr status=\"error\"/>"});
  AddPhoto("a.jpg");
  ASSERT_TRUE(RunLocr());
  EXPECT_EQ(messages_, std::vector<std::string>{"INVALID ACCOUNT"});
  EXPECT_EQ(RequestsTo(kLocrPost), 0u);
}

// No stored account: the account dialog comes first, and its Cancel ends the command.
TEST_F(UploadRunTest, WithoutAccountTheDialogComesFirst) {
  AddPhoto("a.jpg");
  bool asked = false;
  WhenShown<CLocrAuthDlg>([&](CLocrAuthDlg* dialog) {
    asked = true;
    dialog->reject();
  });
  EXPECT_FALSE(RunLocrUpload(nullptr));
  EXPECT_TRUE(asked);

  // An account entered there leads on to the wizard.
  int shown = 0;
  WhenShown<CLocrAuthDlg>([&](CLocrAuthDlg* dialog) {
    ++shown;
    dialog->NameEdit()->setText("joe");
    dialog->PasswordEdit()->setText("pw");
    WhenShown<CUploadLocrWizard>([&](CUploadLocrWizard* wizard) {
      ++shown;
      wizard->reject();
    });
    dialog->OkButton()->click();
  });
  EXPECT_TRUE(RunLocrUpload(nullptr));
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
