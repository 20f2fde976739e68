/*
 * Drives the Flickr and locr sign-in dialogs through their buttons against a local test server.
 * Each test sets the server's replies, clicks, and then checks the button texts, the recorded
 * messages, the opened addresses and the accounts left in the settings. The last test also holds a
 * reply back, to prove that Cancel ends a request under way.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>

#include "AnsweringWait.h"
#include "CPDlg.h"

#include "wayfarn/ui/share/CFlickrAuthDlg.h"
#include "wayfarn/ui/share/CLocrAuthDlg.h"
#include "wayfarn/ui/share/tests/ShareFixture.h"
#include "wayfarn/ui/share/ShowSharingError.h"

namespace {

// Longer than the bound below: a silent service holds the request that long before it answers.
constexpr int kSilentMs = 60000;
// Cancel must end the request within this (a check that it ends, not a measure of speed).
constexpr std::chrono::milliseconds kEndsWithin{5000};

class AccountDialogsTest : public ShareFixture {};

// The first click fetches the frob and opens the authorization page, the second trades it for a
// token and opens the user's map, and the third accepts the dialog.
TEST_F(AccountDialogsTest, FlickrThreeStepsKeepAStoredUserAndMakeItActive) {
  server_.Serve(std::string(kRest) + "?getFrob", {200, "<rsp stat=\"ok\"><frob>F-1</frob></rsp>"});
  server_.Serve(std::string(kRest) + "?getToken",
                {200, "<rsp stat=\"ok\"><auth><token>T-new</token><perms>write</perms>"
                      "<user nsid=\"12@N01\" username=\"ann\" fullname=\"Ann\"/></auth></rsp>"});
  // The user is already stored with T-old while bob is active, and the service will answer T-new;
  // so the checks can tell a kept record from an overwritten one, and see the active name change.
  CRegistrySetting::g_SetFlickrAccounts({{u"12@N01", u"ann", u"Ann", u"T-old", u"write"}, {u"9@N", u"bob", u"", u"b", u""}},
                                        utWString_C(u"bob"));
  CFlickrAuthDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.MainButton()->text(), "Authorize...");
  dialog.MainButton()->click();
  EXPECT_EQ(dialog.MainButton()->text(), "Continue");
  ASSERT_EQ(opened_.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a "begins
  // with" check.
  EXPECT_EQ(opened_[0].rfind(server_.HttpsBase() + "/services/auth/?", 0), 0u);
  // The frob F-1 must arrive with its hyphen percent-encoded as %2D.
  EXPECT_NE(opened_[0].find("frob=F%2D1"), std::string::npos);
  dialog.MainButton()->click();
  EXPECT_EQ(dialog.MainButton()->text(), "Complete");
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[1], server_.HttpsBase() + "/12@N01/map/");
  utWString_C active;
  const auto& accounts = CRegistrySetting::g_GetFlickrAccounts(active);
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts.front().token, u"T-old") << "a listed user keeps its stored record";
  EXPECT_EQ(std::u16string(active.GetStr()), u"ann");
  dialog.MainButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(messages_.empty());
}

// Both cases fail at the first request, one by an error reply and one by a 404. The dialog must
// end with its own failure result, and since no frob came, no page may open and no account may be
// stored.
TEST_F(AccountDialogsTest, FlickrFailureEndsWithMinusOne) {
  struct Case {
    testsupport::ServedReply reply;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {{200, "<rsp stat=\"fail\"><err code=\"96\"/></rsp>"}, {"Failed to do Flickr authorization!"}},
      {{404, ""}, {"Server no response!"}},
  };
  for (const Case& c : cases) {
    messages_.clear();
    server_.Serve(std::string(kRest) + "?getFrob", c.reply);
    CFlickrAuthDlg dialog;
    dialog.show();
    dialog.MainButton()->click();
    EXPECT_EQ(dialog.result(), CFlickrAuthDlg::kFailed);
    EXPECT_EQ(messages_, c.messages);
    EXPECT_TRUE(opened_.empty());
  }
  // Code 7 has no Flickr message.
  messages_.clear();
  // The code comes back even though no box is shown.
  EXPECT_EQ(ShowFlickrError(7), 7);
  EXPECT_TRUE(messages_.empty());
  utWString_C active;
  EXPECT_TRUE(CRegistrySetting::g_GetFlickrAccounts(active).empty());
}

TEST_F(AccountDialogsTest, LocrChecksAndStores) {
  struct Case {
    const char* name;
    const char* password;
    testsupport::ServedReply check;
    std::vector<std::string> messages;
    bool accepted;
  };
  // The cases run in order on the same stored settings. The first is served a good reply, so its
  // refusal can only come from the empty password; the first three must store nothing, and the
  // last two each add an entry.
  const Case cases[] = {
      {"joe", "", {200, "<locr status=\"ok\"/>"}, {"Account name or password can not be empty."}, false},
      {"joe", "pw", {200, "<locr status=\"error\"/>"}, {"INVALID ACCOUNT"}, false},
      {"joe", "pw", {404, ""}, {"SERVER NO RESPONSE"}, false},
      {"joe", "pw", {200, "<locr status=\"ok\"/>"}, {}, true},
      // The same account again is listed again.
      {"joe", "pw2", {200, "<locr status=\"ok\"/>"}, {}, true},
  };
  for (const Case& c : cases) {
    messages_.clear();
    server_.Serve(kLocrCheck, c.check);
    CLocrAuthDlg dialog;
    dialog.show();
    dialog.NameEdit()->setText(c.name);
    dialog.PasswordEdit()->setText(c.password);
    dialog.OkButton()->click();
    EXPECT_EQ(messages_, c.messages) << c.password;
    // A refused dialog stays open for another try; only an accepted one closes.
    EXPECT_EQ(dialog.isVisible(), !c.accepted) << c.password;
  }
  utWString_C active;
  const auto& accounts = CRegistrySetting::g_GetLocrAccounts(active);
  // The list names joe twice, yet both entries read pw2: the password is kept per name, so
  // accepting pw2 replaced pw for the earlier entry as well.
  ASSERT_EQ(accounts.size(), 2u);
  for (const CLocrAuth_C& account : accounts) {
    EXPECT_EQ(account.userName, u"joe");
    EXPECT_EQ(account.password, u"pw2") << "one stored entry per name: the last accepted password";
  }
  EXPECT_EQ(std::u16string(active.GetStr()), u"joe");
}

// Cancel pressed while the service holds the sign-in's request: the request ends soon, the dialog
// stays at its step, and nothing is stored, opened or told.
TEST_F(AccountDialogsTest, CancelWhileTheServiceStaysSilentKeepsTheDialogAndStoresNothing) {
  struct Case {
    const char* name;
    std::string silentPath;
    // Clicks the button that sends the request, so it returns only after the request has ended;
    // the canceller must be running before it is called.
    std::function<QDialog*()> open;
    std::function<void(QDialog*)> atItsStep;
  };
  const std::vector<Case> cases = {
      {"flickr", std::string(kRest) + "?getFrob",
       [] {
         auto* dialog = new CFlickrAuthDlg;
         dialog->show();
         dialog->MainButton()->click();
         return dialog;
       },
       [](QDialog* dialog) {
         EXPECT_EQ(static_cast<CFlickrAuthDlg*>(dialog)->MainButton()->text(), "Authorize...");
       }},
      {"locr", kLocrCheck,
       [] {
         auto* dialog = new CLocrAuthDlg;
         dialog->show();
         dialog->NameEdit()->setText("joe");
         dialog->PasswordEdit()->setText("pw");
         dialog->OkButton()->click();
         return dialog;
       },
       [](QDialog*) {}},
  };
  testsupport::UseProgramTimeOuts();
  for (const Case& c : cases) {
    // The reply is held for 60 seconds against a bound of 5, so a Cancel that merely waited for
    // the answer would fail the test.
    server_.Serve(c.silentPath, {200, "", kSilentMs});
    // Cuts the query off to count requests by path; a path without a question mark is kept whole,
    // because find then gives npos.
    const std::string path = c.silentPath.substr(0, c.silentPath.find('?'));
    testsupport::AnsweringWait wait([this, path] { return RequestsTo(path) > 0; });
    std::chrono::steady_clock::time_point cancelled{};
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      // Polled every 10 ms from the event loop that runs during the click; Cancel is held back
      // until the wait reports the request as held, or it could come before there is anything to
      // end.
      if (!wait.Held()) return;
      canceller.stop();
      // Sets the progress dialog's flag directly, as the dialog is created inside the code under
      // test and can only be found among the top-level windows.
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<CPDlg*>(widget)) progress->cancelPressed = true;
      cancelled = std::chrono::steady_clock::now();
    });
    canceller.start(10);
    const std::unique_ptr<QDialog> dialog(c.open());
    // The default time point stands for "never cancelled"; without this check the time measured
    // below would mean nothing.
    ASSERT_NE(cancelled, std::chrono::steady_clock::time_point{}) << c.name << ": the request never waited with the window answering";
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, kEndsWithin) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name;
    c.atItsStep(dialog.get());
    EXPECT_TRUE(messages_.empty()) << c.name;
    EXPECT_TRUE(opened_.empty()) << c.name;
  }
  utWString_C active;
  // Checked after both services, so neither cancelled sign-in may have left an account behind.
  EXPECT_TRUE(CRegistrySetting::g_GetFlickrAccounts(active).empty());
  EXPECT_TRUE(CRegistrySetting::g_GetLocrAccounts(active).empty());
}

}  // namespace
