/*
 * Drives the profile page through its real widgets: tree selection, command links, modal dialogs,
 * hub messages and the web pane. A test usually prepares the database first, calls MakePage, acts,
 * and then compares the tree, the links and the user held by the pane. Modal dialogs are answered
 * by a handler installed beforehand, and web results are awaited, because the engine answers
 * asynchronously. Some tests replace the pane's edit or error function with a recorder, so that no
 * dialog opens. The last test runs the page inside the main frame instead of the fixture's window.
 */
#include "velorit/ui/profile/ProfilePage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <fstream>

#include "velorit/ui/dialogs/CAddNewUserDlg.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "CPNHyperLinkButton.h"
#include "velorit/ui/profile/CProfileCmdDlg.h"
#include "velorit/ui/commands/CProfileCmdObj.h"
#include "velorit/ui/profile/CProfilePageDlg.h"
#include "velorit/ui/profile/CProfileTreeCtrl.h"
#include "velorit/ui/dialogs/CProfileUserDlg.h"
#include "velorit/ui/profile/CProfileUserInfoDlg.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/profile/CUserInfoWeb.h"
#include "CXDialogTemplate.h"
#include "velorit/ui/frame/tests/FramedPage.h"
#include "velorit/ui/profile/tests/ProfileFixture.h"
#include "velorit/ui/dialogs/ProfileUserForm.h"
#include "Screenshots.h"
#include "velorit/UserInfoPage.h"
#include "XMessageBox.h"

namespace {

class FakeHost : public PageHost_V {
 public:
  // Records the request and returns the page selected before it. The initial -1 lets a test tell
  // that no page was ever requested.
  int SelectPage(int pageId) override {
    const int before = selected;
    selected = pageId;
    return before;
  }
  int GetActivePageId() const override { return selected; }
  int selected = -1;
};

// The page as the frame holds it: tree and command panel on the left, the container on the right.
class ProfilePageTest : public ProfileFixture {
 protected:
  // Users must be in the database before this call if the first build of the tree is to show them.
  // The casts rely on the order of Panes(): the tree's page first, the command panel last. The
  // page written during construction still names the default picture folder; the folder set here
  // takes effect with the next write.
  void MakePage() {
    window = std::make_unique<QWidget>();
    page = MakeFramedPage(*window, &MakeProfilePage, host, &navigator, &view);
    dlg = static_cast<CProfilePageDlg*>(page->Panes().front().widget);
    commands = static_cast<CProfileCmdDlg*>(page->Panes().back().widget);
    dlg->infoPage()->browser()->SetImageFolder(
        QString::fromStdString((std::filesystem::path(SUITE_BIN_DIR) / "Velorit" / "web" / "images").string() + "/"));
  }
  CProfileTreeCtrl* tree() const { return dlg->tree(); }
  CUserInfoWeb* web() const { return dlg->infoPage()->browser(); }
  // The tree has one top-level item, "Profile", whose first child is "User"; the user rows hang
  // below that.
  QTreeWidgetItem* UsersItem() const { return tree()->topLevelItem(0)->child(0); }
  QStringList UserLabels() const {
    QStringList labels;
    for (int i = 0; i < UsersItem()->childCount(); ++i) labels << UsersItem()->child(i)->text(0);
    return labels;
  }
  QString SelectedLabel() const {
    const QList<QTreeWidgetItem*> items = tree()->selectedItems();
    return items.isEmpty() ? QString() : items.front()->text(0);
  }
  void Broadcast(utHubCode_T<UsersChange_S> code, int32_t kind) {
    UsersChange_S change;
    change.kind = kind;
    GetAppMsgHub().Broadcast(-1, code, change);
  }
  // True once the pane shows the page file it wrote last.
  bool ShowsWrittenPage() const {
    // The pane notes an address before a navigation as well as after it, so a matching address
    // alone could belong to a load still under way. Together with the loading flag and the file
    // name prefix, the comparison accepts only a finished page file.
    return !web()->IsLoading() && web()->page()->url().isLocalFile() &&
           web()->page()->url().fileName().startsWith(QStringLiteral("UserInfoTempFile")) &&
           web()->GetLastAddress() == web()->page()->url().toString();
  }
  QString PageText() const {
    QString text;
    bool done = false;
    // toPlainText returns at once and delivers the text through a callback, so the wait turns it
    // into a plain return value.
    web()->page()->toPlainText([&](const QString& t) {
      text = t;
      done = true;
    });
    waitFor([&] { return done; });
    return text;
  }

  FakeHost host;
  std::unique_ptr<QWidget> window;
  QWidget* navigator = nullptr;
  QWidget* view = nullptr;
  std::unique_ptr<PageObj_V> page;
  CProfilePageDlg* dlg = nullptr;
  CProfileCmdDlg* commands = nullptr;
};

TEST_F(ProfilePageTest, TheProfileRowOfThePageTableMakesThisPage) {
  // The factories are shared by the whole program. Clearing them first means that the one found
  // below comes from RegisterProfilePage, and clearing them at the end keeps it out of later
  // tests.
  ClearPageFactories();
  RegisterProfilePage();
  const PageRow_S* row = FindPageRow(kPageUserProfile);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->factory);
  QWidget navigator, view;
  std::unique_ptr<PageObj_V> made = row->factory(host, &navigator, &view);
  ASSERT_EQ(made->Panes().size(), 2u);
  EXPECT_NE(dynamic_cast<CProfilePageDlg*>(made->Panes()[0].widget), nullptr);
  EXPECT_NE(dynamic_cast<CProfileCmdDlg*>(made->Panes()[1].widget), nullptr);
  EXPECT_NE(dynamic_cast<CTabPageWnds*>(made->MainWindow()), nullptr);
  ClearPageFactories();
}

TEST_F(ProfilePageTest, NoUsersGiveProfileAndUserOnlyWithTheUserLinksDisabled) {
  // The user goes before MakePage, so this checks the first build of an empty tree, not a rebuild.
  // The fixture's pointer is reset because its user no longer exists.
  CProfileCmdObj::Instance().RemoveUser(user);
  user = nullptr;
  MakePage();
  ASSERT_EQ(tree()->topLevelItemCount(), 1);
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), QStringLiteral("Profile"));
  EXPECT_EQ(UsersItem()->text(0), QStringLiteral("User"));
  EXPECT_EQ(UsersItem()->childCount(), 0);
  EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());
  EXPECT_TRUE(UsersItem()->isExpanded());
  EXPECT_TRUE(tree()->selectedItems().isEmpty());
  EXPECT_TRUE(commands->addLink()->isEnabled());
  EXPECT_FALSE(commands->removeLink()->isEnabled());
  EXPECT_FALSE(commands->editLink()->isEnabled());
  EXPECT_EQ(web()->GetUser(), nullptr);
}

TEST_F(ProfilePageTest, TheActiveUserIsMarkedAndSelected) {
  // Bo is added without becoming active, so the mark and the selection must both stay with Ann
  // although there are two rows to choose from.
  db.NewUser(utWString_C(u"Bo"), false);
  MakePage();
  EXPECT_EQ(UserLabels(), (QStringList{QStringLiteral("Ann(Active User)"), QStringLiteral("Bo")}));
  EXPECT_EQ(SelectedLabel(), QStringLiteral("Ann(Active User)"));
  EXPECT_EQ(web()->GetUser(), user);
  EXPECT_TRUE(commands->removeLink()->isEnabled());
  EXPECT_TRUE(commands->editLink()->isEnabled());
  EXPECT_EQ(commands->addLink()->text(), QStringLiteral("Add New User..."));
  EXPECT_EQ(commands->removeLink()->text(), QStringLiteral("Remove User"));
  EXPECT_EQ(commands->editLink()->text(), QStringLiteral("Edit User Profile..."));
}

TEST_F(ProfilePageTest, UserChangesOfKinds0To3RebuildTheTreeOthersDoNot) {
  MakePage();
  struct Case {
    int32_t kind;
    bool rebuilds;
  };
  const Case cases[] = {{0, true}, {1, true}, {2, true}, {3, true}, {7, false}, {-1, false}, {4, false}};
  for (const Case& c : cases) {
    // Each round first restores the name "Ann" and forces a rebuild, so the result does not depend
    // on the round before. The second rename is then followed only by the kind under test: kind 2
    // must show "Renamed(Active User)", while kind 7 must leave "Ann(Active User)". This also
    // needs SetName alone to leave the tree as it is.
    user->SetName(utWString_C(u"Ann"));
    Broadcast(kAppHubUsersChanged, UsersChange_S::kDataChanged);
    user->SetName(utWString_C(u"Renamed"));
    Broadcast(kAppHubUsersChanged, c.kind);
    const QString expected = c.rebuilds ? QStringLiteral("Renamed(Active User)") : QStringLiteral("Ann(Active User)");
    EXPECT_EQ(UserLabels(), QStringList{expected}) << "kind " << c.kind;
  }
}

TEST_F(ProfilePageTest, ALanguageChangeRelabelsTheLinksAndRebuildsTheTree) {
  MakePage();
  // A wrong link text and a new user name are planted first, so both expectations can hold only if
  // the language message was handled by the panel and by the tree.
  commands->removeLink()->setText(QStringLiteral("stale"));
  user->SetName(utWString_C(u"Anna"));
  const uint16_t language = 1033;
  GetAppMsgHub().Broadcast(-1, kAppHubLanguageChanged, language);
  EXPECT_EQ(commands->removeLink()->text(), QStringLiteral("Remove User"));
  EXPECT_EQ(UserLabels(), QStringList{QStringLiteral("Anna(Active User)")});
}

TEST_F(ProfilePageTest, SelectingProfileOrUserClearsThePageAndDisablesTheUserLinks) {
  MakePage();
  for (QTreeWidgetItem* item : {tree()->topLevelItem(0), UsersItem()}) {
    // Going back to the user row in each round makes the pane hold a user again, so the null seen
    // afterwards comes from the item under test and not from the previous round.
    tree()->setCurrentItem(UsersItem()->child(0));
    ASSERT_EQ(web()->GetUser(), user);
    tree()->setCurrentItem(item);
    EXPECT_EQ(web()->GetUser(), nullptr) << item->text(0).toStdString();
    EXPECT_FALSE(commands->removeLink()->isEnabled());
    EXPECT_FALSE(commands->editLink()->isEnabled());
    EXPECT_EQ(dlg->container()->currentIndex(), 0);
  }
}

TEST_F(ProfilePageTest, AddingAUserRebuildsSelectsItAndShowsTheProfilePage) {
  MakePage();
  // The handler has to be installed before the click, because the modal dialog runs inside the
  // click call and returns only when it is closed. It fills the form and presses OK as a user
  // would.
  OnNextModal([](QWidget* modal) {
    auto* dialog = dynamic_cast<CAddNewUserDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->form()->nameEdit()->setText(QStringLiteral("Bo"));
    dialog->form()->heightEdit()->setText(QStringLiteral("175"));
    dialog->form()->weightEdit()->setText(QStringLiteral("68"));
    dialog->okButton()->click();
  });
  commands->addLink()->click();
  EXPECT_TRUE(ModalHandled());
  // The new user takes over the active mark, so Ann's label loses its suffix and the selection
  // moves to Bo.
  EXPECT_EQ(UserLabels(), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bo(Active User)")}));
  EXPECT_EQ(SelectedLabel(), QStringLiteral("Bo(Active User)"));
  ASSERT_NE(web()->GetUser(), nullptr);
  EXPECT_EQ(Str(web()->GetUser()->GetName()), u"Bo");
  EXPECT_DOUBLE_EQ(web()->GetUser()->GetHeight(), 175.0);
  EXPECT_EQ(host.selected, kPageUserProfile);
  ASSERT_FALSE(hub.events.empty());
  EXPECT_EQ(hub.events.front().code, kAppHubUsersChanged);
  EXPECT_EQ(hub.events.front().kind, UsersChange_S::kAdded);
}

TEST_F(ProfilePageTest, CancellingTheAddDialogChangesNothing) {
  MakePage();
  OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  commands->addLink()->click();
  EXPECT_EQ(UserLabels(), QStringList{QStringLiteral("Ann(Active User)")});
  // Still -1: the callback that runs after an addition, and would select the profile page, was not
  // called.
  EXPECT_EQ(host.selected, -1);
}

TEST_F(ProfilePageTest, RemoveActsOnTheSelectedUserNotOnANameTwin) {
  // Two users share the name "Ann", so only the pointer tells them apart. The twin is the second
  // row, and removing by name could hit the active first one.
  CSportUser* twin = db.NewUser(utWString_C(u"Ann"), false);
  MakePage();
  tree()->setCurrentItem(UsersItem()->child(1));
  ASSERT_EQ(web()->GetUser(), twin);
  struct Case {
    const char* name;
    int answer;  // 0: Escape
    size_t usersAfter;
    int checks;
  };
  // The cases run in this order on one database: both refusals must leave 2 users and 0 checks
  // before "Yes" brings the count to 1 user and 1 check. With "Yes" earlier, the twin would be
  // gone for the cases after it.
  const Case cases[] = {{"No keeps everything", XMB::kIdNo, 2, 0},
                        {"Escape keeps everything", 0, 2, 0},
                        {"Yes removes the twin", XMB::kIdYes, 1, 1}};
  for (const Case& c : cases) {
    QString asked;
    bool noIsDefault = false;
    OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<CXDialogTemplate*>(modal);
      ASSERT_NE(box, nullptr);
      // Labels without text are skipped, so the question is found without relying on the position
      // of its label in the box.
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) asked = label->text();
      // No must be the default button, so that pressing Enter by habit does not delete a user.
      noIsDefault = box->Button(XMB::kIdNo)->isDefault() && !box->Button(XMB::kIdYes)->isDefault();
      KeepScreenshot(*box, "delete-user-question.png");
      // Escape is sent as a key press because the answer 0 has no button to click in this test.
      if (c.answer == 0) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        box->Button(c.answer)->click();
      }
    });
    commands->removeLink()->click();
    EXPECT_EQ(asked, QStringLiteral("Are you sure you want to delete this user? The user's activities, equipment "
                                    "and daily records stay in the database with no owner: no user shows them "
                                    "again.\n\n\"Ann\""))
        << c.name;
    EXPECT_TRUE(noIsDefault) << c.name;
    EXPECT_EQ(static_cast<size_t>(db.GetUserCount()), c.usersAfter) << c.name;
    EXPECT_EQ(activeUserChecks, c.checks) << c.name;
  }
  EXPECT_EQ(UserLabels(), QStringList{QStringLiteral("Ann(Active User)")});
  // The user left is the original Ann, which shows that the selected twin was the one removed.
  EXPECT_EQ(db.GetActiveUser(), user);
}

TEST_F(ProfilePageTest, RemovingTheLastUserRunsTheActiveUserCheck) {
  MakePage();
  // Ann is the only user here, so "Yes" leaves the "User" item without children. The page must
  // then drop its user pointer and the remove link must be disabled, since nothing is selected any
  // more.
  OnNextModal([](QWidget* modal) { qobject_cast<CXDialogTemplate*>(modal)->Button(XMB::kIdYes)->click(); });
  commands->removeLink()->click();
  EXPECT_EQ(db.GetUserCount(), 0);
  EXPECT_EQ(activeUserChecks, 1);
  EXPECT_EQ(UsersItem()->childCount(), 0);
  EXPECT_EQ(web()->GetUser(), nullptr);
  EXPECT_FALSE(commands->removeLink()->isEnabled());
}

TEST_F(ProfilePageTest, EditOpensTheDialogOfTheSelectedUser) {
  CSportUser* twin = db.NewUser(utWString_C(u"Ann"), false);
  // The names are equal, so the height is what identifies the dialog's user: 151.0 in the form can
  // only come from the twin.
  twin->SetHeight(151.0);
  MakePage();
  tree()->setCurrentItem(UsersItem()->child(1));
  QString height;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CProfileUserDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    height = dialog->form()->heightEdit()->text();
    dialog->reject();
  });
  commands->editLink()->click();
  EXPECT_EQ(height, QStringLiteral("151.0"));
}

TEST_F(ProfilePageTest, ThePanePermitsNoRemoteLoads) {
  MakePage();
  EXPECT_FALSE(web()->page()->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
}

TEST_F(ProfilePageTest, EditOnThePageOpensTheHookedDialogAndThePageStays) {
  user->SetWeight(70.0);
  MakePage();
  window->show();
  std::vector<CSportUser*> edited;
  // The recorder replaces the modal dialog, so the test can go on while the page is examined.
  web()->SetEditFn([&](CSportUser* u) { edited.push_back(u); });
  web()->WriteUserPage(user);
  ASSERT_TRUE(waitFor([&] { return ShowsWrittenPage(); }));
  const QUrl shown = web()->page()->url();
  EXPECT_TRUE(PageText().contains(QStringLiteral("70.0 kg")));
  // The click goes through the page's own link, so the whole path is covered: script, navigation
  // test, cancelled command and queued edit. The edit arrives later from the event loop, hence the
  // wait.
  web()->page()->runJavaScript(QStringLiteral("document.querySelector('a.squarebutton').click();"));
  ASSERT_TRUE(waitFor([&] { return !edited.empty(); }));
  EXPECT_EQ(edited, std::vector<CSportUser*>{user});
  EXPECT_EQ(web()->page()->url(), shown) << "the page stays";
  // The command's address is noted before the navigation is cancelled, so it stays the last
  // address although the page itself did not change.
  EXPECT_EQ(web()->GetLastAddress(), QStringLiteral("cmd:editInfo"));

  // Another link navigates.
  const std::filesystem::path other = tempPath() / "other.html";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the page is sent to it.
  std::ofstream(other) << "<html><body>other</body></html>";
  const QString otherUrl = QUrl::fromLocalFile(QString::fromStdString(other.string())).toString();
  web()->page()->runJavaScript(QStringLiteral("window.location = '%1';").arg(otherUrl));
  ASSERT_TRUE(waitFor([&] { return web()->page()->url().toString() == otherUrl && !web()->IsLoading(); }));
  EXPECT_EQ(web()->GetLastAddress(), otherUrl);
  // Still the one edit from before: an ordinary link must not reach the edit function.
  EXPECT_EQ(edited.size(), 1u);
}

TEST_F(ProfilePageTest, EditOnThePageOfNoUserOpensNothing) {
  MakePage();
  std::vector<CSportUser*> edited;
  web()->SetEditFn([&](CSportUser* u) { edited.push_back(u); });
  // Selecting "Profile" passes no user to the pane, which writes a new page for it. The wait that
  // follows makes sure that the script below runs on a finished page.
  tree()->setCurrentItem(tree()->topLevelItem(0));
  ASSERT_TRUE(waitFor([&] { return ShowsWrittenPage(); }));
  const QUrl shown = web()->page()->url();
  EXPECT_TRUE(PageText().contains(QStringLiteral("--/--/--")));
  web()->page()->runJavaScript(QStringLiteral("editInfo();"));
  // The noted address proves that the command reached the navigation handler; without this wait,
  // an empty list could just mean that the script had not run yet.
  ASSERT_TRUE(waitFor([&] { return web()->GetLastAddress() == QStringLiteral("cmd:editInfo"); }));
  // The edit would run from a queued call: let the queue run.
  bool queued = false;
  QTimer::singleShot(0, [&] { queued = true; });
  ASSERT_TRUE(waitFor([&] { return queued; }));
  EXPECT_TRUE(edited.empty());
  EXPECT_EQ(web()->page()->url(), shown);
}

TEST_F(ProfilePageTest, UnitAndLanguageChangesRewriteThePage) {
  user->SetWeight(70.0);
  MakePage();
  ASSERT_TRUE(waitFor([&] { return ShowsWrittenPage(); }));
  EXPECT_TRUE(PageText().contains(QStringLiteral("70.0 kg")));
  // Changing the setting does not rewrite the page by itself here; the broadcast does. The page
  // then reads the weight unit afresh: 70.0 kg divided by 0.45359237 is 154.32, shown as "154.3
  // pound".
  CRegistrySetting::g_SetWeightUnit(1);
  const int32_t unit = 0;
  const QUrl before = web()->page()->url();
  GetAppMsgHub().Broadcast(-1, kAppHubDistanceUnitChanged, unit);
  // The rewritten page goes to another file, so a changed address tells the new page from the old
  // one, which would otherwise satisfy ShowsWrittenPage at once.
  ASSERT_TRUE(waitFor([&] { return ShowsWrittenPage() && web()->page()->url() != before; }));
  EXPECT_TRUE(PageText().contains(QStringLiteral("154.3 pound")));
}

TEST_F(ProfilePageTest, AnUnwritablePageFileIsReportedAndThePaneKeepsItsPage) {
  db.NewUser(utWString_C(u"Bo"), false);
  MakePage();
  std::vector<std::u16string> errors;
  // Errors are collected instead of shown, since the default message box is modal and would block
  // the test.
  web()->SetErrorFn([&](const utWString_C& error) { errors.push_back(Str(error)); });
  ASSERT_TRUE(waitFor([&] { return ShowsWrittenPage(); }));
  const QUrl shown = web()->page()->url();
  // The next page file's name is taken by a folder.
  const std::filesystem::path blocked =
      tempPath() / "ws" / ("UserInfoTempFile" + std::to_string(UserInfoPageFiles::NextNumber()) + ".htm");
  // The inner folder keeps the blocking one non-empty, so the name can neither be opened as a file
  // nor be freed by a plain remove. It must exist before the selection below, which triggers the
  // next write.
  std::filesystem::create_directories(blocked / "x");
  tree()->setCurrentItem(UsersItem()->child(1));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(errors.front().empty());
  EXPECT_EQ(web()->page()->url(), shown);
  EXPECT_FALSE(web()->IsLoading()) << "no navigation to a stale or partial file";
}

TEST_F(ProfilePageTest, Screenshot) {
  db.NewUser(utWString_C(u"Bo"), false);
  user->SetHeight(180.0);
  user->SetWeight(70.0);
  user->SetBirthDate(CSportDate(1975, 3, 5));
  StoreTrack(u"Ride", CSportDate(2024, 3, 1), 42.2, CSportObj::kCycling, 7000);
  StoreTrack(u"Run", CSportDate(2024, 3, 2), 10.0, CSportObj::kRunning, 3000);
  ASSERT_EQ(SaveAndReopen(), 0);
  user->SetHeight(180.0);
  MakePage();
  window->show();
  ASSERT_TRUE(waitFor([&] { return ShowsWrittenPage(); }));
  bool painted = false;
  // The script's answer comes back through the engine, so waiting for it lets the page's process
  // catch up before the window is captured.
  web()->page()->runJavaScript(QStringLiteral("document.readyState"), [&](const QVariant&) { painted = true; });
  ASSERT_TRUE(waitFor([&] { return painted; }));
  EXPECT_TRUE(testsupport::saveScreenshot(*window, tempPath() / "profile-page.png"));
}

}  // namespace

namespace {

// The page in Velorit's frame: page 5 shows the tree and the links in the navigator and the
// information page in the work area.
TEST_F(ProfilePageTest, TheFrameShowsThePageAsUserProfile) {
  ClearPageFactories();
  RegisterProfilePage();
  {
    // The inner block destroys the frame and the pages it made before the factories are cleared.
    CMainFrame frame;
    frame.resize(1280, 800);
    frame.show();
    frame.SelectPage(kPageUserProfile);
    EXPECT_EQ(frame.GetActivePageId(), kPageUserProfile);
    CProfileTreeCtrl* shownTree = nullptr;
    // The frame may hold more than one tree, so the visible one is taken as the tree of the
    // selected page. The browser pane is found the same way below.
    for (CProfileTreeCtrl* candidate : frame.findChildren<CProfileTreeCtrl*>())
      if (candidate->isVisible()) shownTree = candidate;
    ASSERT_NE(shownTree, nullptr);
    EXPECT_EQ(shownTree->topLevelItem(0)->child(0)->child(0)->text(0), QStringLiteral("Ann(Active User)"));
    CUserInfoWeb* shownWeb = nullptr;
    for (CUserInfoWeb* candidate : frame.findChildren<CUserInfoWeb*>())
      if (candidate->isVisible()) shownWeb = candidate;
    ASSERT_NE(shownWeb, nullptr);
    shownWeb->SetImageFolder(
        QString::fromStdString((std::filesystem::path(SUITE_BIN_DIR) / "Velorit" / "web" / "images").string() + "/"));
    // A new picture folder is used only by the next write, so the page is written again before it
    // is captured.
    shownWeb->WriteUserPage(user);
    ASSERT_TRUE(waitFor([&] {
      return !shownWeb->IsLoading() && shownWeb->page()->url().isLocalFile() &&
             shownWeb->GetLastAddress() == shownWeb->page()->url().toString();
    }));
    EXPECT_GT(shownWeb->width(), 600) << "the page fills the work area";
    bool painted = false;
    shownWeb->page()->runJavaScript(QStringLiteral("document.readyState"), [&](const QVariant&) { painted = true; });
    ASSERT_TRUE(waitFor([&] { return painted; }));
    EXPECT_TRUE(testsupport::saveScreenshot(frame, tempPath() / "frame-profile-page.png"));
  }
  ClearPageFactories();
}

}  // namespace
