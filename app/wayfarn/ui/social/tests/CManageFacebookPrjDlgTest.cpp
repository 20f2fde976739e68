/*
 * Exercises the project management dialog against a local test server: login, page commands,
 * deletion and cancelling. The fixture supplies the server, the record of message boxes and a
 * timer that answers them, so tests judge by requests received, boxes shown and the path of the
 * written page. Most tests call LogIn first, because the pane has no page of its own before that.
 * Much of the work is finished from the event loop, hence the many waitFor calls.
 */
#include "wayfarn/ui/social/CManageFacebookPrjDlg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWebEngineView>

#include "wayfarn/ui/social/CUpload2FacebookWizard.h"
#include "CWebBrowser2.h"
#include "CloseAsUser.h"
#include "LangText.h"
#include "PageTestSupport.h"
#include "Screenshots.h"
#include "wayfarn/ui/social/tests/SocialFixture.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

namespace {

class CManageFacebookPrjDlgTest : public SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    ServeSuccess();
    dialog_ = std::make_unique<CManageFacebookPrjDlg>();
    dialog_->resize(1280, 800);
    dialog_->show();
  }
  // Logged in as the test server's user, the manage page written.
  void LogIn() {
    CManageFacebookPrjWeb& web = dialog_->Web();
    // The redirect is handed to the pane directly, with no real login page involved. It must carry
    // the pane's current LoginState, as the service's answer would.
    web.OnNavigateComplete(QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=EAAB-tok&"
                                          "state=") +
                           web.LoginState());
    // The page is written only after the user id has been fetched, so a path that is no longer
    // empty marks the end of the login.
    ASSERT_TRUE(waitFor([&web] { return !web.PagePath().isEmpty(); }));
    ASSERT_EQ(web.Uploader().UserId(), u"U7");
  }
  // Counts the deletion requests that reached the server, which shows whether a refused or
  // declined deletion sent anything.
  size_t Deletes() const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.Path() == Api("deleteProject.php") ? 1 : 0;
    return n;
  }
  // Builds the object a page command would carry, such as {"prjID":"9"}.
  utJsonValue_C Project(const char16_t* id) {
    utJsonValue_C parameter(utJsonValue_C::TypeObject);
    parameter.ObjectSet(u"prjID", std::make_unique<utJsonValue_C>(id));
    return parameter;
  }

  std::unique_ptr<CManageFacebookPrjDlg> dialog_;
};

TEST_F(CManageFacebookPrjDlgTest, OpensOnTheLoginInItsWebTab) {
  EXPECT_EQ(dialog_->Tabs()->count(), 1);
  EXPECT_EQ(dialog_->Tabs()->tabText(0), QStringLiteral("Web"));
  // A login state without a written page means the login has begun but not finished.
  EXPECT_FALSE(dialog_->Web().LoginState().isEmpty());
  EXPECT_TRUE(dialog_->Web().PagePath().isEmpty());
}

// A login address that cannot be loaded shows the pane's own page, which says so, not the engine's.
TEST_F(CManageFacebookPrjDlgTest, AnAddressThatCannotBeLoadedShowsWhyInThePanesOwnPage) {
  auto* browser = qobject_cast<CWebBrowser2*>(dialog_->Web().GetControl());
  ASSERT_NE(browser, nullptr);
  // The failure is emitted by hand, so no network is needed. Code -105 is expected to be worded as
  // the "name not found" text.
  emit browser->NavigateError(QUrl(QStringLiteral("https://graph.facebook.com/oauth/authorize")), -105);
  ASSERT_FALSE(dialog_->Web().PagePath().isEmpty());
  QFile page(dialog_->Web().PagePath());
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  InstallWayfarnStrings();
  const QByteArray said =
      LangText(IDS_FB_DID_NOT_ANSWER, {u"graph.facebook.com", LoadLangString(IDS_NET_NAME_NOT_FOUND)}).toUtf8();
  // readAll leaves the file at its end, so the later look at the same file has to seek back to 0.
  EXPECT_TRUE(page.readAll().contains(said)) << said.toStdString();
  const QUrl written = QUrl::fromLocalFile(dialog_->Web().PagePath());
  EXPECT_TRUE(waitFor(
      [&] { return DocumentLoaded(*qobject_cast<QWebEngineView*>(browser)->page(), written); }, 30000));

  KeepScreenshot(*dialog_, "wayfarn-manage-unreachable.png");
  // The page asks for Reload: the dialog's button logs in anew.
  EXPECT_TRUE(page.seek(0) && page.readAll().contains(LangText(IDS_FB_UNREACHABLE_HINT).toUtf8()));
  QPushButton* reload = nullptr;
  for (QPushButton* button : dialog_->findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("Reload")) reload = button;
  ASSERT_NE(reload, nullptr);
  EXPECT_TRUE(reload->isVisible());
  // Each login gets a state of its own, so a changed value proves that Reload started a new one
  // and did not just load the old address again.
  const QString before = dialog_->Web().LoginState();
  reload->click();
  EXPECT_FALSE(dialog_->Web().LoginState().isEmpty());
  EXPECT_NE(dialog_->Web().LoginState(), before) << "a new login";
}

TEST_F(CManageFacebookPrjDlgTest, CommandsCountOnlyFromTheWrittenPage) {
  int32_t handled = 0;
  // Before the login the pane shows no page of its own, so the command is refused and handled
  // keeps its 0.
  EXPECT_FALSE(dialog_->Web().OnPageCommand(QStringLiteral("cmd:userDeletePrj:{\"prjID\":\"9\"}"), &handled));
  EXPECT_EQ(handled, 0);
  LogIn();
  // The path is known before the browser has arrived there, and commands count only once the view
  // really shows that file.
  ASSERT_TRUE(waitFor([this] {
    auto* view = qobject_cast<QWebEngineView*>(dialog_->Web().GetControl());
    return view && view->url().toLocalFile() == dialog_->Web().PagePath();
  }));
  EXPECT_TRUE(dialog_->Web().OnPageCommand(QStringLiteral("cmd:onInitWeb:"), &handled));
  EXPECT_EQ(handled, 1);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(Deletes(), 0u);
}

TEST_F(CManageFacebookPrjDlgTest, ThePrivateLoginWindowsOwnPageSendsCommands) {
  EXPECT_TRUE(InOwnPrivateProfile(dialog_->Web()));
  LogIn();
  QWebEnginePage* page = qobject_cast<QWebEngineView*>(dialog_->Web().GetControl())->page();
  const QUrl written = QUrl::fromLocalFile(dialog_->Web().PagePath());
  ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*page, written); }, 30000));
  // Sends a command the way the page does: the text goes into the appData element, then a cmd:
  // address is opened. The empty id makes the handler's message the proof of arrival without
  // deleting anything.
  page->runJavaScript(QStringLiteral("document.getElementById('appData').innerText = "
                                     "'cmd:userDeletePrj:{\"prjID\":\"\"}'; location = 'cmd:userDeletePrj';"));
  ASSERT_TRUE(waitFor([this] { return !messages_.empty(); }, 10000));
  EXPECT_EQ(messages_, std::vector<std::string>{"Empty project ID!"});
  // Opening the cmd: address must not replace the document, or the page would be gone after its
  // first command.
  EXPECT_TRUE(DocumentLoaded(*page, written));
}

TEST_F(CManageFacebookPrjDlgTest, DeletionCases) {
  LogIn();
  const QString firstPage = dialog_->Web().PagePath();
  // The page is a file on disk, so the access token must not be written into it.
  EXPECT_EQ(ReadFile(firstPage.toStdString()).find("EAAB-tok"), std::string::npos);
  // An empty id counts as handled but stops before the question: one message and no request.
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"")), 1);
  EXPECT_EQ(messages_, std::vector<std::string>{"Empty project ID!"});
  EXPECT_EQ(Deletes(), 0u);

  messages_.clear();
  // A refusal by the service gives the failure box after the question and leaves the old page in
  // place.
  server_.Serve(Api("deleteProject.php"), {403, "{\"error\":\"not yours\"}"});
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"9")), 1);
  EXPECT_EQ(messages_, (std::vector<std::string>{"Are you sure you want to delete this trip?", "Failed to delete project!"}));
  EXPECT_EQ(dialog_->Web().PagePath(), firstPage);

  messages_.clear();
  // Status 200 is enough for success even if the body cannot be parsed: no failure box, and the
  // list is written anew under another path.
  server_.Serve(Api("deleteProject.php"), {200, "not JSON"});
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"9")), 1);
  EXPECT_EQ(messages_, std::vector<std::string>{"Are you sure you want to delete this trip?"});
  EXPECT_NE(dialog_->Web().PagePath(), firstPage);
  // The refused request and the successful one make two; the empty id added none.
  EXPECT_EQ(Deletes(), 2u);
}

TEST_F(CManageFacebookPrjDlgTest, NoAnswerSendsNothing) {
  LogIn();
  // The fixture's answerer would say yes, so it is stopped and a timer presses the last button of
  // the question instead. The timer can fire because the box runs its own event loop.
  answerer_.stop();
  QTimer no;
  QObject::connect(&no, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget()))
      box->Button(box->ButtonIds().back())->click();
  });
  no.start(20);
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"9")), 1);
  EXPECT_EQ(Deletes(), 0u);
}

TEST_F(CManageFacebookPrjDlgTest, TokenWithoutUserIdStopsWithOneMessage) {
  // The reply is valid JSON but has no id, so the token alone must not bring up the manage page.
  server_.Serve("/graph/me", {200, "{\"name\":\"x\"}"});
  CManageFacebookPrjWeb& web = dialog_->Web();
  const QString state = web.LoginState();
  web.OnNavigateComplete(QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=T&state=") +
                         state);
  ASSERT_TRUE(waitFor([this] { return !messages_.empty(); }));
  // The condition is never true, so this just runs events for 200 ms and gives a second message
  // time to appear.
  waitFor([] { return false; }, 200);
  EXPECT_EQ(messages_, std::vector<std::string>{"Can't get your user ID from Facebook!"});
  // The login state has been used up and no page was written, so going on takes a new login.
  EXPECT_TRUE(web.LoginState().isEmpty());
  EXPECT_TRUE(web.PagePath().isEmpty());
}

// The service keeps its answer: the login's user-id request and the deletion run on a worker, the
// dialog answers its events meanwhile, and Cancel on the progress window ends the request at once,
// with no failure box and nothing changed.
TEST_F(CManageFacebookPrjDlgTest, CancelEndsARequestTheServiceDoesNotAnswer) {
  // No time-out of the request ends it before the answer would come.
  HttpSettings_S settings = CHttpClient::GetSettings();
  settings.timeoutMs = 300000;
  CHttpClient::SetSettings(settings);
  // Each case names the request to be held back and the action that causes it; the loop below
  // treats both alike.
  struct Case {
    const char* name;
    std::string path;
    std::function<void()> start;
  };
  CManageFacebookPrjWeb& web = dialog_->Web();
  // The page shown when the request went out.
  QString page;
  const Case cases[] = {
      {"the login's user id", "/graph/me",
       [&] {
         // The answer is held for 120 seconds, far beyond the 20 seconds the loop waits, so only
         // Cancel can let the case pass.
         server_.Serve("/graph/me", {200, "{\"id\": \"U7\"}", 120000});
         page = web.PagePath();
         web.OnNavigateComplete(
             QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=T&state=") +
             web.LoginState());
       }},
      // The fixture's answerer says yes to the question.
      {"the deletion", Api("deleteProject.php"),
       [&] {
         // A new login after the cancelled one.
         ServeSuccess();
         // The cancelled login has used up its state, so a new login is started before LogIn
         // builds its redirect.
         web.Login();
         LogIn();
         server_.Serve(Api("deleteProject.php"), {200, "{}", 120000});
         // Taken after the login, so the comparison at the end covers the deletion alone.
         page = web.PagePath();
         web.OnUserDeletePrj(Project(u"9"));
       }},
  };
  for (const Case& c : cases) {
    bool cancelled = false;
    int ticks = 0;
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      ++ticks;
      auto* progress = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      size_t asked = 0;
      for (const auto& r : server_.Requests()) asked += r.Path() == c.path ? 1 : 0;
      // Waiting for the request keeps the timer from closing the wrong window: the question and
      // the progress of the second case's login are modal dialogs too, but appear before the
      // deletion request.
      if (progress == nullptr || cancelled || asked == 0) return;
      // The dialog went on answering while the request waited.
      if (ticks < 10) return;
      // Once this is true the early return above stops further presses.
      cancelled = testsupport::CloseAsUser(*progress, testsupport::CloseWay::kCancelButton);
    });
    canceller.start(20);
    messages_.clear();
    c.start();
    ASSERT_TRUE(waitFor([&] { return cancelled && QApplication::activeModalWidget() == nullptr; }, 20000))
        << c.name;
    canceller.stop();
    // Leaves time for a late failure box, which would show up in messages_.
    waitFor([] { return false; }, 300);
    // The login may show no box at all and the deletion only its question. The last message is
    // read only on failure, when the list cannot be empty.
    EXPECT_TRUE(messages_.empty() ||
                messages_ == std::vector<std::string>{"Are you sure you want to delete this trip?"})
        << c.name << ": " << messages_.back();
    EXPECT_EQ(web.PagePath(), page) << c.name;
  }
  // The first case's fetch was cancelled, so this id comes from the second case's login and shows
  // that a cancel does not block the next one.
  EXPECT_TRUE(web.Uploader().UserId() == u"U7") << "the login after the cancelled one";
}

// Pictures of the windows at the screen size, kept where SUITE_SCREENSHOT_DIR points.
TEST_F(CManageFacebookPrjDlgTest, WindowsAtScreenSize) {
  // A track and a photo with a comment give the first pages something to show.
  AddLine(u"Day 1", 121.0, 5);
  AddBoundPhoto("a.jpg", u"Sunset over the bay");
  CUpload2FacebookWizard wizard;
  wizard.resize(1280, 800);
  wizard.show();
  std::vector<std::pair<std::string, QWidget*>> shots;
  const char* folder = std::getenv("SUITE_SCREENSHOT_DIR");
  const auto shoot = [&](const std::string& name, QWidget& widget) {
    waitFor([] { return false; }, 200);
    for (QLabel* label : widget.findChildren<QLabel*>()) {
      if (label->isVisible()) {
        // A label narrower than its size hint would cut off its text; one pixel is allowed as
        // tolerance.
        EXPECT_LE(label->sizeHint().width(), label->width() + 1) << name << " " << label->text().toStdString();
      }
    }
    // The picture is also saved to the temporary folder, so saving is tested even without the
    // environment variable.
    EXPECT_TRUE(testsupport::saveScreenshot(widget, tempPath() / (name + ".png")));
    if (folder) testsupport::saveScreenshot(widget, std::filesystem::path(folder) / (name + ".png"));
  };
  shoot("select", wizard);
  wizard.PressNext();
  shoot("comments", wizard);
  wizard.PressNext();
  shoot("message", wizard);
  // Finish must lead to the authorization page here and not close the wizard, as the next picture
  // is taken from it.
  wizard.FinishButton()->click();
  shoot("authorization", wizard);
  shoot("manage", *dialog_);
}

}  // namespace
