/*
 * Drives the Facebook project dialog against the fixture's server. LogIn hands the web tab a
 * finished redirect address, after which the dialog knows its user and has a written page;
 * deletions are then requested either as page commands or by calling the handler directly.
 * Outcomes are read from three places: the texts gathered in messages_, the requests the server
 * recorded, and whether PagePath changed. The last test also walks the upload wizard and saves a
 * picture of each step.
 */
#include "CManageFacebookPrjDlg.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QWebEngineView>

#include "CUpload2FacebookWizard.h"
#include "PageTestSupport.h"
#include "SocialFixture.h"

namespace {

class CManageFacebookPrjDlgTest : public SocialFixture {
 protected:
  void SetUp() override {
    SocialFixture::SetUp();
    // The answers are in place before the dialog exists, so whatever it requests on opening
    // already finds them.
    ServeSuccess();
    dialog_ = std::make_unique<CManageFacebookPrjDlg>();
    dialog_->resize(1280, 800);
    dialog_->show();
  }
  // Logged in as the test server's user, the manage page written.
  void LogIn() {
    CManageFacebookPrjWeb& web = dialog_->Web();
    // No real login page is involved: the token sits in the address fragment, and the state is
    // taken from the dialog itself so that the redirect belongs to this login.
    web.OnNavigateComplete(QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=EAAB-tok&"
                                          "state=") +
                           web.LoginState());
    ASSERT_EQ(web.Uploader().UserId(), u"U7");
    ASSERT_FALSE(web.PagePath().isEmpty());
  }
  // Counts over the whole test. Clearing messages_ does not reset it, so later expectations
  // include earlier deletions.
  size_t Deletes() const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.Path() == Api("deleteProject.php") ? 1 : 0;
    return n;
  }
  // Builds the object {"prjID": id}, the same parameter the page sends as text after
  // "cmd:userDeletePrj:".
  utJsonValue_C Project(const char16_t* id) {
    utJsonValue_C parameter(utJsonValue_C::TypeObject);
    parameter.ObjectSet(u"prjID", std::make_unique<utJsonValue_C>(id));
    return parameter;
  }

  // A member of the derived fixture, so it is destroyed before inherited members such as server_.
  std::unique_ptr<CManageFacebookPrjDlg> dialog_;
};

TEST_F(CManageFacebookPrjDlgTest, OpensOnTheLoginInItsWebTab) {
  EXPECT_EQ(dialog_->Tabs()->count(), 1);
  EXPECT_EQ(dialog_->Tabs()->tabText(0), QStringLiteral("Web"));
  EXPECT_FALSE(dialog_->Web().LoginState().isEmpty());
  EXPECT_TRUE(dialog_->Web().PagePath().isEmpty());
}

TEST_F(CManageFacebookPrjDlgTest, CommandsCountOnlyFromTheWrittenPage) {
  int32_t handled = 0;
  // Nothing has been written yet, so the command is refused: the result is false and handled keeps
  // its 0.
  EXPECT_FALSE(dialog_->Web().OnPageCommand(QStringLiteral("cmd:userDeletePrj:{\"prjID\":\"9\"}"), &handled));
  EXPECT_EQ(handled, 0);
  LogIn();
  // PagePath is set as soon as the login is processed, but the view loads asynchronously. The
  // command counts only once the view really stands on that file.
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
  // The script below needs the appData element, so the document itself must be loaded, not just
  // its address set.
  ASSERT_TRUE(waitFor([&] { return DocumentLoaded(*page, written); }, 30000));
  // The page leaves the full command with its JSON in appData and then navigates to the bare
  // command. The empty ID gives a message without any confirmation, which proves the parameter
  // arrived.
  page->runJavaScript(QStringLiteral("document.getElementById('appData').innerText = "
                                     "'cmd:userDeletePrj:{\"prjID\":\"\"}'; location = 'cmd:userDeletePrj';"));
  ASSERT_TRUE(waitFor([this] { return !messages_.empty(); }, 10000));
  EXPECT_EQ(messages_, std::vector<std::string>{"Empty project ID!"});
  // The command address must not replace the page the user is looking at.
  EXPECT_TRUE(DocumentLoaded(*page, written));
}

TEST_F(CManageFacebookPrjDlgTest, DeletionCases) {
  LogIn();
  const QString firstPage = dialog_->Web().PagePath();
  // The page lies on disk, so the access token must not appear in it.
  EXPECT_EQ(ReadFile(firstPage.toStdString()).find("EAAB-tok"), std::string::npos);
  // The handler returns 1 in all of these cases; only the messages, the request count and the page
  // path tell them apart.
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"")), 1);
  EXPECT_EQ(messages_, std::vector<std::string>{"Empty project ID!"});
  EXPECT_EQ(Deletes(), 0u);

  messages_.clear();
  // A refusal by the server comes after the confirmation: the request is sent, the failure is
  // shown and the old page stays.
  server_.Serve(Api("deleteProject.php"), {403, "{\"error\":\"not yours\"}"});
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"9")), 1);
  EXPECT_EQ(messages_, (std::vector<std::string>{"Are you sure you want to delete this trip?", "Failed to delete project!"}));
  EXPECT_EQ(dialog_->Web().PagePath(), firstPage);

  messages_.clear();
  // Status 200 is enough for success even when the body is not JSON. No failure is shown and a new
  // page is written under another path.
  server_.Serve(Api("deleteProject.php"), {200, "not JSON"});
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"9")), 1);
  EXPECT_EQ(messages_, std::vector<std::string>{"Are you sure you want to delete this trip?"});
  EXPECT_NE(dialog_->Web().PagePath(), firstPage);
  // One request from the 403 case and one from the 200 case; the empty ID sent none.
  EXPECT_EQ(Deletes(), 2u);
}

TEST_F(CManageFacebookPrjDlgTest, NoAnswerSendsNothing) {
  LogIn();
  // The fixture's own answerer would otherwise confirm the question before the timer below can
  // decline it.
  answerer_.stop();
  QTimer no;
  // OnUserDeletePrj blocks in the modal question, so the click has to come from a timer running in
  // that box's event loop. The last button is the one that declines.
  QObject::connect(&no, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget()))
      box->Button(box->ButtonIds().back())->click();
  });
  no.start(20);
  EXPECT_EQ(dialog_->Web().OnUserDeletePrj(Project(u"9")), 1);
  EXPECT_EQ(Deletes(), 0u);
}

TEST_F(CManageFacebookPrjDlgTest, TokenWithoutUserIdStopsWithOneMessage) {
  // Replaces the fixture's profile answer with one that has a name but no ID, so the token is
  // accepted and the login fails one step later.
  server_.Serve("/graph/me", {200, "{\"name\":\"x\"}"});
  CManageFacebookPrjWeb& web = dialog_->Web();
  const QString state = web.LoginState();
  web.OnNavigateComplete(QStringLiteral("https://www.facebook.com/connect/login_success.html#access_token=T&state=") +
                         state);
  EXPECT_EQ(messages_, std::vector<std::string>{"Can't get your user ID from Facebook!"});
  EXPECT_TRUE(web.LoginState().isEmpty());
  EXPECT_TRUE(web.PagePath().isEmpty());
}

// Pictures of the windows at the screen size, kept where SUITE_SCREENSHOT_DIR points.
TEST_F(CManageFacebookPrjDlgTest, WindowsAtScreenSize) {
  AddLine(u"Day 1", 121.0, 5);
  AddBoundPhoto("a.jpg", u"Sunset over the bay");
  CUpload2FacebookWizard wizard;
  wizard.resize(1280, 800);
  wizard.show();
  std::vector<std::pair<std::string, QWidget*>> shots;
  const char* folder = std::getenv("SUITE_SCREENSHOT_DIR");
  const auto shoot = [&](const std::string& name, QWidget& widget) {
    // The condition is never true: this just lets events run for 200 ms so that layout and
    // painting settle.
    waitFor([] { return false; }, 200);
    for (QLabel* label : widget.findChildren<QLabel*>()) {
      if (label->isVisible()) {
        // A label that wants more room than it has would be cut off. One pixel is tolerated: a
        // hint of 201 in a width of 200 passes, 202 fails.
        EXPECT_LE(label->sizeHint().width(), label->width() + 1) << name << " " << label->text().toStdString();
      }
    }
    EXPECT_TRUE(testsupport::saveScreenshot(widget, tempPath() / (name + ".png")));
    // An extra copy for people to look at; without the variable only the temporary picture is
    // made.
    if (folder) testsupport::saveScreenshot(widget, std::filesystem::path(folder) / (name + ".png"));
  };
  shoot("select", wizard);
  wizard.PressNext();
  shoot("comments", wizard);
  wizard.PressNext();
  shoot("message", wizard);
  wizard.FinishButton()->click();
  shoot("authorization", wizard);
  shoot("manage", *dialog_);
}

}  // namespace
