/*
 * Checks a sharing window against a loopback HTTPS server that answers in place of the portal. The
 * first group of tests passes page commands as text to a window that records its page calls, then
 * compares those calls, the message boxes, the request bodies, the plans and the stored login. The
 * second group opens the real page in each of two engines and works it with clicks and keys. Both
 * groups share the global plan list, the current plan and the server's request log, which is not
 * emptied within a test. Replies must therefore be served before the command that needs them, and
 * what the log shows covers the test from its start.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QStringList>
#include <QUrl>

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include <string>
#include <vector>

#include "AnsweringWait.h"
#include "CHttpClient.h"
#include "carvello/ui/widgets/CMainFrame.h"
#include "CPDlg.h"
#include "carvello/CRegistrySetting.h"
#include "CWebBrowser2.h"
#include "carvello/ui/web/CWebShareHtmlWnd.h"
#include "carvello/ui/web/tests/PageDriving.h"
#include "carvello/PlanExport.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "QuitDuringRun.h"
#include "Screenshots.h"
#include "TestHttpServer.h"
#include "WebText.h"
#include "utUtf8Text.h"

namespace {

// It begins and ends with a slash, so the server's base goes straight before it and a bare call
// name straight after it. calledPaths() cuts exactly this length off again.
constexpr char kApi[] = "/oxShareServer/api/";
// The line break belongs to the key: the expected login tokens below are digests over the address,
// the password's digest and this whole text, so trimming it here or in the window would change the
// token.
constexpr char kKey[] = "K-1\n";
// The location 4 matters to the account tests. A form that sends Location 4 changes nothing
// compared with this account, so the field has to be missing from the request.
const std::string kUserReply =
    "<r status=\"0\">\n <user id=\"u1\">\n  <name>Ann</name>\n  <location>4</location>\n </user>\n</r>";
// A login is followed by a refresh of the user's own projects, so this call needs a readable
// answer even in tests that care only about the login.
const std::string kEmptyList = "<r status=\"0\">\n <projects>\n </projects>\n</r>";
// Longer than any bound below: a silent call holds the request that long before it answers.
constexpr int kSilentMs = 60000;
// Cancel or a quit must end the request within this (a check that it ends, not a measure of speed).
constexpr std::chrono::milliseconds kEndsWithin{5000};

// The sharing window with its page calls recorded instead of run.
class RecordingShareWnd : public CWebShareHtmlWnd {
 public:
  explicit RecordingShareWnd(const std::string& base) : CWebShareHtmlWnd(nullptr, utFromUtf8(base)) {}
  struct Call {
    QString name;
    QStringList args;
  };
  // Keeps the calls in the order they were made, so a test can compare the sequence as well as the
  // arguments.
  void CallScript(const QString& name, const QStringList& args) override { calls.push_back({name, args}); }
  // True only when the window both accepts the text and sets the flag to 1. The flag starts at 0,
  // so a command that leaves it untouched counts as not handled.
  bool Command(const std::u16string& text) {
    int32_t handled = 0;
    return OnPageCommand(QString::fromStdU16String(text), &handled) && handled == 1;
  }
  QStringList Names() const {
    QStringList names;
    for (const Call& call : calls) names << call.name;
    return names;
  }
  std::vector<Call> calls;

 protected:
  // No engine is created for this window. It still reports one, because CallScript above takes the
  // place of the page.
  bool HasEngine() const override { return true; }
};

// A loopback sharing server that knows the key, the login and an empty list of the user's projects,
// with a current plan.
class SharePortalFixture : public PlannerUiFixture {
 protected:
  SharePortalFixture() {
    // The server's certificate file lets the client accept the loopback HTTPS connection. The
    // short limits keep a reply that never comes from holding up a test: 2 seconds to connect, 1.5
    // seconds for the request. A reply may have up to 1 << 20 = 1048576 bytes.
    HttpSettings_S settings;
    settings.caFile = testsupport::TestHttpServer::CaFile();
    settings.connectTimeoutMs = 2000;
    settings.timeoutMs = 1500;
    settings.maxReplyBytes = 1 << 20;
    CHttpClient::SetSettings(settings);
    // These three replies carry a complete login: the key, the check of the user, and the list
    // that is fetched afterwards. A test that wants one of them to fail serves that call again.
    serve("get_key", {200, kKey});
    serve("check_user", {200, kUserReply});
    serve("get_my_projects", {200, kEmptyList});
    // The markup in the name is deliberate input: the tests expect the name to reach the page and
    // the portal character for character, neither escaped nor stripped.
    plan = CreatePlanProject(g_planProjects, utWString_C(u"Alps <b>tour</b>"));
    g_pCurrentPlanProject = plan;
  }
  std::string portalAddress() const { return server.HttpsBase() + kApi; }
  // Serving a call a second time replaces its answer. Tests rely on this to let the same command
  // succeed first and fail afterwards.
  void serve(const std::string& call, const testsupport::ServedReply& reply) { server.Serve(kApi + call, reply); }
  // Call names in the order the requests arrived, without the common prefix:
  // "/oxShareServer/api/get_key" gives "get_key". Each path must be at least as long as the
  // prefix, since substr throws when its start lies past the end.
  std::vector<std::string> calledPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : server.Requests()) paths.push_back(request.Path().substr(std::string(kApi).size()));
    return paths;
  }
  // Looks at the whole test so far, not at the last command. Once a call has been made this stays
  // true, so a check that something was not sent has to come before the step that sends it.
  bool called(const std::string& call) const {
    const std::vector<std::string> paths = calledPaths();
    return std::find(paths.begin(), paths.end(), call) != paths.end();
  }
  // The body of the latest request for that call, because each match overwrites the one before. It
  // is empty when the call was never made, so a search for text that must be absent needs another
  // check that the request took place.
  std::string bodyOf(const std::string& call) const {
    std::string body;
    for (const auto& request : server.Requests())
      if (request.Path() == kApi + call) body = request.body;
    return body;
  }
  // Binary mode keeps the bytes of a zip package unchanged on every platform. A file that cannot
  // be opened gives an empty string and no error, which is why the tests first check that the
  // export named a file.
  static std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  testsupport::TestHttpServer server;
  // Points at a plan held in g_planProjects and does not own it. After a test clears that list the
  // pointer may be compared but not followed.
  CPlanProject* plan = nullptr;
};

class CWebShareHtmlWndTest : public SharePortalFixture {
 protected:
  // The server belongs to the base class, so it already exists when its address is read here.
  // Moving it into this class below the window would break that order.
  CWebShareHtmlWndTest() : wnd(portalAddress()) {}

  // An ASSERT that fails here leaves only this helper, and the calling test goes on. The commands
  // that follow would then run logged out, so the first failure reported is the one to read.
  void login() {
    ASSERT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  }

  // The call answers only after kSilentMs, under the program's own time-outs; the watch of the
  // wait from now on.
  void silent(const std::string& call) {
    // The fixture's limit of 1500 ms would end the request by itself long before the 60000 ms
    // reply. The longer time-outs make sure that the Cancel or the quit is what ends it.
    testsupport::UseProgramTimeOuts();
    serve(call, {200, kUserReply, kSilentMs});
    // The path is copied into the callback, which is called long after the argument of this method
    // is gone. The inner callback may take it by reference because any_of finishes before the
    // outer one returns.
    wait = std::make_unique<testsupport::AnsweringWait>([this, path = kApi + call] {
      const auto requests = server.Requests();
      return std::any_of(requests.begin(), requests.end(), [&](const auto& request) { return request.Path() == path; });
    });
  }
  // The silent call waits at the portal while this thread goes on answering.
  bool heldUp() { return wait->Held(); }

  RecordingShareWnd wnd;
  // Null until silent() makes it. It is declared last in the class, so it is destroyed before the
  // window and the server that its callback reads.
  std::unique_ptr<testsupport::AnsweringWait> wait;
};

// The upload is remembered when the login stops it, and the successful login takes it up again.
// The one message box comes from the first step; the login itself adds none.
TEST_F(CWebShareHtmlWndTest, UploadWhileLoggedOutAsksForALoginAndResumesAfterIt) {
  ASSERT_TRUE(server.Running());
  EXPECT_TRUE(wnd.PrepareUpload(plan));
  ASSERT_EQ(prompts().messages.size(), 1u);
  EXPECT_EQ(prompts().messages[0], QStringLiteral("Please login first or sign up a new account!"));
  ASSERT_EQ(wnd.calls.size(), 1u);
  EXPECT_EQ(wnd.calls[0].name, QStringLiteral("appShowLoginDlg"));
  // The login dialog is given the name of the plan that waits. A login asked for by another
  // command passes no argument, as the table of commands further down checks.
  EXPECT_EQ(wnd.calls[0].args, QStringList{QStringLiteral("Alps <b>tour</b>")});
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  // The order is part of the check: the page first learns of the login, then gets its project
  // list, and only then the form for the waiting plan.
  EXPECT_EQ(wnd.Names(), (QStringList{"appUserLoginOK", "appAppUpdateShareProjectList", "appPrepareUploadProjectData"}));
  EXPECT_EQ(wnd.calls.back().args, QStringList{QStringLiteral("Alps <b>tour</b>")});
  EXPECT_EQ(prompts().messages.size(), 1u);
  // Resumed once: a second login asks for nothing more.
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  EXPECT_EQ(wnd.Names(), (QStringList{"appUserLoginOK", "appAppUpdateShareProjectList"}));
}

// The page is told the stored address and an empty password. When it sends the empty password
// back, the window puts the stored one in its place, so the secret itself never has to pass
// through the page.
TEST_F(CWebShareHtmlWndTest, TheStoredPasswordNeverReachesThePageButLogsIn) {
  CRegistrySetting::g_SetLoginEMail(utWString_C(u"a@b.c"));
  CRegistrySetting::g_SetEncodePass(utWString_C(u"stored"));
  EXPECT_TRUE(wnd.Command(u"cmd:userInitContent"));
  ASSERT_EQ(wnd.calls.size(), 1u);
  EXPECT_EQ(wnd.calls[0].name, QStringLiteral("appSetDefaultEMail"));
  EXPECT_EQ(wnd.calls[0].args, (QStringList{QStringLiteral("a@b.c"), QString()}));
  EXPECT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"\"}"));
  EXPECT_TRUE(wnd.Portal().IsLoggedIn());
  bool sentToken = false;
  // Rebuilds the token the portal expects: the digest of the address, the hex digest of the
  // password and the key, line break included. Finding it in the body proves that the stored
  // password was used, not the empty one from the form.
  const std::string token = Md5Hex("a@b.c" + Md5Hex("stored") + kKey);
  // Each matching request overwrites the flag, so the last login attempt decides.
  for (const auto& request : server.Requests())
    if (request.Path() == std::string(kApi) + "check_user") sentToken = request.body.find(token) != std::string::npos;
  EXPECT_TRUE(sentToken);
  // The empty field of the form must not replace the stored password.
  EXPECT_EQ(Q(CRegistrySetting::g_GetEncodePass()), QStringLiteral("stored"));
}

// Each row names the one call that is made to fail. For the login the key is still served, so it
// is the check of the user that fails, and for a search it is the count, which is asked before the
// list.
TEST_F(CWebShareHtmlWndTest, PortalFailuresShowTheirMessageWithTheCode) {
  struct Case {
    const char* name;
    std::u16string command;
    const char* call;
    QString message;
  };
  const std::vector<Case> cases = {
      {"login", u"cmd:userLoginAccount:{\"EMail\":\"x@y.z\",\"Password\":\"p\"}", "check_user",
       QStringLiteral("Login failed!\nThe sharing server failed or sent an answer that could not be read.")},
      {"forgotten password", u"cmd:userForgetPassword:{\"EMail\":\"x@y.z\"}", "forget_password",
       QStringLiteral("Failed to send password into your E-Mail account!\nThe sharing server failed or sent an answer that could not be read.")},
      {"search", u"cmd:userSearchProject:{\"searchByName\":\"a\"}", "count_projects",
       QStringLiteral("Failed to get project list!\nThe sharing server failed or sent an answer that could not be read.")},
  };
  for (const Case& c : cases) {
    serve(c.call, {500, ""});
    // Both records are emptied for each row, otherwise a message or page call from the row before
    // would be counted here.
    prompts().Reset();
    wnd.calls.clear();
    EXPECT_TRUE(wnd.Command(c.command)) << c.name;
    ASSERT_EQ(prompts().messages.size(), 1u) << c.name;
    EXPECT_EQ(prompts().messages[0], c.message) << c.name;
    EXPECT_TRUE(wnd.calls.empty()) << c.name;
  }
}

// Covers two kinds of refusal. The first two rows are not taken as commands at all, the lead being
// case-sensitive. The other three are handled but stop at a check made on this side, so the portal
// hears of none of them.
TEST_F(CWebShareHtmlWndTest, CommandsOutsideTheTableOrBeforeTheirChecksSendNothing) {
  struct Case {
    const char* name;
    std::u16string command;
    bool handled;
    QString message;
  };
  const std::vector<Case> cases = {
      {"upper-case lead", u"CMD:userLogoutAccount", false, {}},
      {"unknown command", u"cmd:userNothing:{}", false, {}},
      {"upload with nothing pending", u"cmd:userUploadProject:{\"ProjectName\":\"n\"}", true, {}},
      {"update of an id held by no plan", u"cmd:userUpdateProject:{\"projectID\":\"77\"}", true,
       QStringLiteral("Failed to get local project file!")},
      {"download logged out", u"cmd:userDownloadProject:{\"projectID\":\"77\"}", true,
       QStringLiteral("Please login first or sign up a new account!")},
  };
  for (const Case& c : cases) {
    prompts().Reset();
    wnd.calls.clear();
    EXPECT_EQ(wnd.Command(c.command), c.handled) << c.name;
    // Compares the first message, or an empty string when there was none, so a row with an empty
    // message demands silence.
    EXPECT_EQ(prompts().messages.empty() ? QString() : prompts().messages[0], c.message) << c.name;
  }
  // The calls are emptied at each row, so these are the ones of the last row only, the download
  // while logged out. Moving that row or adding one behind it changes what is checked here.
  EXPECT_EQ(wnd.Names(), QStringList{QStringLiteral("appShowLoginDlg")});
  EXPECT_TRUE(wnd.calls.back().args.isEmpty());
  // The request log is never emptied, so this one check covers all five rows, and even the key
  // must not have been asked for.
  EXPECT_TRUE(calledPaths().empty());
}

// The page can name any file address, so a name alone is not enough: a file goes out only if it
// was chosen through the window. The same form is sent twice, and the only difference between the
// refusal and the success is AddChosenFile.
TEST_F(CWebShareHtmlWndTest, IconsCountOnlyWhenChosenInThePage) {
  ASSERT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  wnd.PrepareUpload(plan);
  serve("add_project", {200, "<r status=\"0\">\n <project id=\"41\">\n  <name>P</name>\n  <zgpxId>z9</zgpxId>\n </project>\n</r>"});
  // The content is just three letters. The check concerns which file is sent, and the upload goes
  // through without a real picture.
  const std::string icon = temp().writeFile("icon.png", "PNG").string();
  const std::u16string address = QUrl::fromLocalFile(QString::fromStdString(icon)).toString().toStdU16String();
  const std::u16string form = u"{\"ProjectName\":\"P\",\"EditorChoice\":\"True\",\"ProjectIcon\":\"" + address + u"\"}";
  // Without a picture the user is told to choose one.
  prompts().Reset();
  EXPECT_TRUE(wnd.Command(u"cmd:userUploadProject:{\"ProjectName\":\"P\",\"ProjectIcon\":\"\"}"));
  EXPECT_EQ(prompts().messages,
            std::vector<QString>{QStringLiteral(
                "Choose a picture for the plan's icon first: the sharing portal shows every plan with its icon.")});
  prompts().Reset();
  EXPECT_TRUE(wnd.Command(u"cmd:userUploadProject:" + form));
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Failed to open project icon file!")});
  // An empty web ID is the sign that the plan has not been published.
  EXPECT_EQ(plan->GetWebID().GetLength(), 0);
  wnd.AddChosenFile(QString::fromStdString(icon));
  prompts().Reset();
  EXPECT_TRUE(wnd.Command(u"cmd:userUploadProject:" + form));
  EXPECT_TRUE(prompts().messages.empty()) << (prompts().messages.empty() ? "" : prompts().messages[0].toStdString());
  // The ID comes from the portal's reply to add_project, whose project has the id 41.
  EXPECT_EQ(Q(plan->GetWebID()), QStringLiteral("41"));
  std::string body;
  for (const auto& request : server.Requests())
    if (request.Path() == std::string(kApi) + "add_project") body = request.body;
  // In a multipart body the blank line ends the header of a part and the next line break ends its
  // value. Matching both finds the complete value, so 0 cannot match as the start of a longer one.
  // The form asked for "True", yet 0 is what has to be sent.
  EXPECT_NE(body.find("name=\"project[editor_choice]\"\r\n\r\n0\r\n"), std::string::npos) << body;
  EXPECT_TRUE(wnd.Names().contains(QStringLiteral("appUploadProjectDone")));
}

// The window must not keep a dead pointer when the plan it was to upload is gone. A later login
// then succeeds as usual but has nothing to take up.
TEST_F(CWebShareHtmlWndTest, APendingUploadGoesWithItsPlan) {
  wnd.PrepareUpload(plan);
  EXPECT_EQ(wnd.PendingUpload(), plan);
  // The current plan is unset before the list is emptied, so the global pointer does not outlive
  // the plan it refers to.
  g_pCurrentPlanProject = nullptr;
  g_planProjects.clear();
  EXPECT_EQ(wnd.PendingUpload(), nullptr);
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  EXPECT_FALSE(wnd.Names().contains(QStringLiteral("appPrepareUploadProjectData")));
}

// The zgpxId is what leads to the package: a download first reads this record and then asks for
// get_project_zgpx/z9.
const std::string kProject41 =
    "<r status=\"0\">\n <project id=\"41\">\n  <name>Coast</name>\n  <update_at>1700000000</update_at>\n"
    "  <zgpxId>z9</zgpxId>\n </project>\n</r>";

// The same project with each field that the change form shows. Location 3 and mode 2 differ, so a
// mix-up of the two would be noticed.
const std::string kProject41Described =
    "<r status=\"0\">\n <project id=\"41\">\n  <name>Coast</name>\n  <description>Sea and "
    "cliffs</description>\n"
    "  <tags>sea</tags>\n  <location>3</location>\n  <mode>2</mode>\n  <update_at>1700000000</update_at>\n"
    "  <zgpxId>z9</zgpxId>\n </project>\n</r>";

// Makes a real package by exporting a plan, serves it as the portal's file and imports it again.
// The command and the record disagree on purpose, to show which of them each part of the result
// comes from.
TEST_F(CWebShareHtmlWndTest, ADownloadImportsThePackageOfTheQueriedRecordIntoANewPlan) {
  CPlanProject* source = CreatePlanProject(g_planProjects, utWString_C(u"Source"));
  CPlanRoute* route = source->CreateRoute(false);
  ASSERT_NE(route, nullptr);
  AddPoints(route->m_pLine, 5, 0.0, 1.0, 3);
  const PlanPackage package = ExportPlanProjectPackage(*source);
  ASSERT_FALSE(package.file.empty());
  // The source has served its purpose once the package is on disk. With it out of the list, the
  // plan that appears later can only come from the import.
  RemovePlanProject(g_planProjects, source);
  CMainFrame frame;
  login();
  serve("query_project", {200, kProject41});
  serve("get_project_zgpx/z9", {200, ReadBytes(package.file)});
  const size_t plansBefore = g_planProjects.size();
  wnd.calls.clear();
  prompts().Reset();

  // The name in the command differs from the record's "Coast", and the new plan takes the one from
  // the command. The link points to another host and must be ignored: the package is fetched by
  // the zgpxId of the record.
  EXPECT_TRUE(wnd.Command(u"cmd:userDownloadProject:{\"projectID\":\"41\",\"projectName\":\"Coast walk\","
                          u"\"projectFileLink\":\"https://elsewhere.example/x.gpz\"}"));

  EXPECT_TRUE(prompts().messages.empty()) << (prompts().messages.empty() ? "" : prompts().messages[0].toStdString());
  ASSERT_EQ(g_planProjects.size(), plansBefore + 1);
  CPlanProject* downloaded = g_pCurrentPlanProject;
  ASSERT_NE(downloaded, nullptr);
  EXPECT_NE(downloaded, plan);
  EXPECT_EQ(Q(downloaded->GetName()), QStringLiteral("Coast walk"));
  EXPECT_EQ(Q(downloaded->GetWebID()), QStringLiteral("41"));
  EXPECT_EQ(downloaded->m_routes.size(), 1u);
  EXPECT_EQ(wnd.Names(), QStringList{QStringLiteral("appDownloadProjectDone")});
  // The package is the last thing fetched, after the record that names it.
  EXPECT_EQ(calledPaths().back(), "get_project_zgpx/z9");
  EXPECT_TRUE(CCarvelloApp::Instance().IsModified());
}

// A package whose entry's checksum (in its local and its central header) is not its data's.
std::string WithBadChecksum(std::string zip) {
  // A zip file keeps the CRC-32 of an entry twice: 14 bytes into its local header and 16 bytes
  // into its central one. Both are changed, so a reader notices the damage whichever copy it uses.
  struct Header {
    std::string signature;
    size_t checksumAt;
  };
  for (const Header& header : {Header{std::string("PK\x03\x04", 4), 14}, Header{std::string("PK\x01\x02", 4), 16}}) {
    // Finds the first header of each kind, so only the first entry is damaged. The XOR with a
    // value other than zero always changes the byte, for instance 0x00 to 0x5A, and text without
    // such a header comes back as it was.
    const size_t at = zip.find(header.signature);
    if (at != std::string::npos && at + header.checksumAt < zip.size())
      zip[at + header.checksumAt] = static_cast<char>(zip[at + header.checksumAt] ^ 0x5A);
  }
  return zip;
}

// A failed download or import is shown with its reason and leaves the plans as they were: no new
// plan, the current one and the unsaved mark as before.
TEST_F(CWebShareHtmlWndTest, AFailedDownloadOrImportIsShownAndAddsNoPlanFromThePortal) {
  CPlanProject* source = CreatePlanProject(g_planProjects, utWString_C(u"Source"));
  CPlanRoute* route = source->CreateRoute(false);
  ASSERT_NE(route, nullptr);
  AddPoints(route->m_pLine, 5, 0.0, 1.0, 3);
  // Fixes the number from which the entry in the package gets its name, because the message
  // expected for the damaged package names project1.gpx.
  g_nPackageNumber = 1;
  const PlanPackage package = ExportPlanProjectPackage(*source);
  ASSERT_FALSE(package.file.empty());
  RemovePlanProject(g_planProjects, source);
  CMainFrame frame;
  login();
  serve("query_project", {200, kProject41});
  const QString importFailed = QStringLiteral("Failed to import downloaded project!\n");
  struct Case {
    const char* name;
    testsupport::ServedReply package;
    QString message;
  };
  // The rows fail at three successive stages: the transfer, the opening of the archive and the
  // extraction of an entry. Only the first is reported as a failed download; the other two arrive
  // whole and are reported as failed imports.
  const std::vector<Case> cases = {
      {"server error", {500, ""}, QStringLiteral("Failed to download project!\nThe sharing server failed or sent an answer that could not be read.")},
      {"not a package", {200, "garbage"}, importFailed + QStringLiteral("the downloaded package: not a zip archive that can be read")},
      {"bad checksum", {200, WithBadChecksum(ReadBytes(package.file))},
       importFailed + QStringLiteral("project1.gpx: could not be extracted (damaged archive or full disk)")},
  };
  for (const Case& c : cases) {
    serve("get_project_zgpx/z9", c.package);
    wnd.calls.clear();
    prompts().Reset();
    // Cleared for each row, because the preparation and earlier steps may have set the mark. What
    // is read afterwards then speaks for this download alone.
    CCarvelloApp::Instance().SetModified(false);
    const size_t plansBefore = g_planProjects.size();
    EXPECT_TRUE(wnd.Command(u"cmd:userDownloadProject:{\"projectID\":\"41\",\"projectName\":\"Coast\"}")) << c.name;
    EXPECT_EQ(prompts().messages, std::vector<QString>{c.message}) << c.name;
    EXPECT_TRUE(wnd.calls.empty()) << c.name;
    EXPECT_EQ(g_planProjects.size(), plansBefore) << c.name;
    EXPECT_EQ(g_pCurrentPlanProject, plan) << c.name;
    EXPECT_FALSE(CCarvelloApp::Instance().IsModified()) << c.name;
    // No plan may be left with a web ID either, as it would pass for a copy of the portal's
    // project.
    for (const auto& held : g_planProjects) EXPECT_EQ(held->GetWebID().GetLength(), 0) << c.name;
  }
}

// Follows a change through both halves: the record and the icon are fetched to fill the form, then
// the form comes back and the plan is sent. At the end the same form is sent once more to a
// failing portal.
TEST_F(CWebShareHtmlWndTest, AnUpdateFormCarriesThePortalIconAndSendsThePlanBack) {
  MakeRoute(plan, 3);
  // The command carries only the project's ID, and the plan is found by its web ID. Without this
  // line the command would end with the message about the missing local project file.
  plan->SetWebID(utWString_C(u"41"));
  login();
  serve("query_project", {200, kProject41Described});
  serve("get_project_icon/41", {200, "ICONBYTES"});
  serve("update_project", {200, kProject41});
  wnd.calls.clear();

  EXPECT_TRUE(wnd.Command(u"cmd:userPrepareUpdateProject:{\"projectID\":\"41\"}"));
  ASSERT_EQ(wnd.Names(), QStringList{QStringLiteral("appShowUpdateProjectForm")});
  // The three arguments are the project ID, the address of the downloaded icon and the record as
  // JSON text.
  ASSERT_EQ(wnd.calls[0].args.size(), 3);
  EXPECT_EQ(wnd.calls[0].args[0], QStringLiteral("41"));
  // The form starts from the portal's record of that project.
  const QJsonObject record = QJsonDocument::fromJson(wnd.calls[0].args[2].toUtf8()).object();
  EXPECT_EQ(record.value(QStringLiteral("projectID")).toString(), QStringLiteral("41"));
  EXPECT_EQ(record.value(QStringLiteral("projectName")).toString(), QStringLiteral("Coast"));
  EXPECT_EQ(record.value(QStringLiteral("description")).toString(), QStringLiteral("Sea and cliffs"));
  // The location has to be a JSON number: toInt() gives 0 for a string, so a quoted "3" would fail
  // here.
  EXPECT_EQ(record.value(QStringLiteral("projectLocation")).toInt(), 3);
  // The portal sends only bytes; the window stores them in a local file ending in .jpg and gives
  // the page its file address.
  const QString icon = QUrl(wnd.calls[0].args[1]).toLocalFile();
  EXPECT_TRUE(icon.endsWith(QStringLiteral(".jpg")));
  QFile file(icon);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "ICONBYTES");

  // The form sends the portal's icon back: it counts as chosen.
  wnd.calls.clear();
  prompts().Reset();
  // Built from the address the window itself handed out. No AddChosenFile is needed here, unlike
  // for a file that the page names on its own.
  const std::u16string form = u"{\"projectID\":\"41\",\"ProjectName\":\"Coast 2\",\"Tags\":\"sea\",\"ProjectIcon\":\"" +
                              QUrl::fromLocalFile(icon).toString().toStdU16String() + u"\"}";
  EXPECT_TRUE(wnd.Command(u"cmd:userUpdateProject:" + form));
  EXPECT_TRUE(prompts().messages.empty()) << (prompts().messages.empty() ? "" : prompts().messages[0].toStdString());
  const std::string body = bodyOf("update_project");
  EXPECT_NE(body.find("name=\"project[name]\"\r\n\r\nCoast 2\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("name=\"tags\"\r\n\r\nsea\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("ICONBYTES"), std::string::npos);
  EXPECT_NE(body.find("filename=\"gpx.zgpx\""), std::string::npos);
  // After the update the list is refreshed before the page is told that the change is done.
  EXPECT_EQ(wnd.Names(), (QStringList{"appAppUpdateShareProjectList", "appUpdateProjectDone"}));
  EXPECT_TRUE(CCarvelloApp::Instance().IsModified());

  serve("update_project", {500, ""});
  prompts().Reset();
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userUpdateProject:" + form));
  // Comparing the whole list demands exactly one message. A failure must not also report the
  // change as done, which the empty list of page calls confirms.
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Update Project failed!\nThe sharing server failed or sent an answer that could not be read.")});
  EXPECT_TRUE(wnd.calls.empty());
}

// The record can be read and only the icon is missing, so the failure belongs to the icon alone.
// The form is withheld entirely, not shown without its picture.
TEST_F(CWebShareHtmlWndTest, AnIconThatCannotBeDownloadedShowsNoForm) {
  plan->SetWebID(utWString_C(u"41"));
  login();
  serve("query_project", {200, kProject41});
  serve("get_project_icon/41", {404, ""});
  wnd.calls.clear();
  prompts().Reset();
  EXPECT_TRUE(wnd.Command(u"cmd:userPrepareUpdateProject:{\"projectID\":\"41\"}"));
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Failed to download project icon file!")});
  EXPECT_TRUE(wnd.calls.empty());
}

// Two changes in a row, one accepted and one refused, show when the stored password follows: only
// after the portal has agreed.
TEST_F(CWebShareHtmlWndTest, AnAccountChangeSendsOnlyWhatChangedAndKeepsANewPassword) {
  login();
  serve("update_user",
        {200, "<r status=\"0\">\n <user id=\"u1\">\n  <name>Bea</name>\n  <location>4</location>\n </user>\n</r>"});
  wnd.calls.clear();
  // The location equals the 4 of the logged-in account and so must not be sent, while the nickname
  // and the password are new and must be.
  EXPECT_TRUE(wnd.Command(u"cmd:userChangeAccount:{\"Nickname\":\"Bea\",\"Password\":\"new\",\"Location\":4}"));
  const std::string body = bodyOf("update_user");
  EXPECT_NE(body.find("name=\"user[name]\"\r\n\r\nBea\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("name=\"user[password]\"\r\n\r\nnew\r\n"), std::string::npos) << body;
  EXPECT_EQ(body.find("user[location]"), std::string::npos) << body;
  ASSERT_EQ(wnd.Names(), QStringList{QStringLiteral("appChangeUserDone")});
  EXPECT_TRUE(wnd.calls[0].args[0].contains(QStringLiteral("Bea")));
  EXPECT_EQ(Q(CRegistrySetting::g_GetEncodePass()), QStringLiteral("new"));

  serve("update_user", {500, ""});
  wnd.calls.clear();
  prompts().Reset();
  EXPECT_TRUE(wnd.Command(u"cmd:userChangeAccount:{\"Nickname\":\"Cy\",\"Password\":\"refused\"}"));
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Failed to update user!\nThe sharing server failed or sent an answer that could not be read.")});
  EXPECT_TRUE(wnd.calls.empty());
  // The password the portal refused is not stored: the stored one stays the portal's.
  EXPECT_EQ(Q(CRegistrySetting::g_GetEncodePass()), QStringLiteral("new"));
}

TEST_F(CWebShareHtmlWndTest, ARemovalAsksFirstByTheProjectsNameAndANoSendsNothing) {
  login();
  serve("delete_project", {200, "<r status=\"0\"></r>"});
  const std::u16string command = u"cmd:userRemoveProject:{\"projectID\":\"41\",\"projectName\":\"Coast\"}";
  const QString question = QStringLiteral(
      "Remove the project \"Coast\" from the sharing server? Nobody can download it there any more; the plan "
      "in "
      "Carvello stays.");
  struct Case {
    const char* name;
    int answer;
    bool removed;
  };
  // The order counts: called() sees all requests since the start of the test, so the No has to be
  // tried before the Yes puts delete_project in the log.
  const Case cases[] = {{"no", XMB::kIdNo, false}, {"yes", XMB::kIdYes, true}};
  for (const Case& c : cases) {
    prompts().Reset();
    // The answer has to wait in the queue before the command runs, because the question is asked
    // and answered within it.
    prompts().answers.push_back(c.answer);
    wnd.calls.clear();
    EXPECT_TRUE(wnd.Command(command)) << c.name;
    EXPECT_EQ(prompts().messages, std::vector<QString>{question}) << c.name;
    ASSERT_EQ(prompts().styles.size(), 1u) << c.name;
    // Only the bits for the set of buttons are compared, so the icon or the default button of the
    // box may change without breaking the test.
    EXPECT_EQ(prompts().styles[0] & XMB::kButtonSetMask, XMB::kYesNo) << c.name;
    EXPECT_EQ(called("delete_project"), c.removed) << c.name;
    EXPECT_EQ(wnd.Names().contains(QStringLiteral("appAppUpdateShareProjectList")), c.removed) << c.name;
  }
  EXPECT_NE(bodyOf("delete_project").find("name=\"id\"\r\n\r\n41\r\n"), std::string::npos);
}

// Here the form has no Location at all. If the missing field were read as 0 it would differ from
// the account's 4 and be sent, moving the user to another place.
TEST_F(CWebShareHtmlWndTest, AnAccountChangeWithoutALocationKeepsTheAccountsLocation) {
  login();
  serve("update_user", {200, kUserReply});
  EXPECT_TRUE(wnd.Command(u"cmd:userChangeAccount:{\"Nickname\":\"Bea\",\"Password\":\"\"}"));
  const std::string body = bodyOf("update_user");
  EXPECT_NE(body.find("name=\"user[name]\"\r\n\r\nBea\r\n"), std::string::npos) << body;
  EXPECT_EQ(body.find("user[location]"), std::string::npos) << body;
}

// Cancel pressed while the portal holds a request: the request ends soon, and nothing of it is kept
// or told (no login, no published plan, no failure box, no page call).
TEST_F(CWebShareHtmlWndTest, CancelWhileThePortalStaysSilentEndsTheRequestSoonAndKeepsNothing) {
  const std::string icon = temp().writeFile("icon.png", "PNG").string();
  const std::u16string address = QUrl::fromLocalFile(QString::fromStdString(icon)).toString().toStdU16String();
  struct Case {
    const char* name;
    // Prepares the state that the row needs while the portal still answers at once. The other
    // callback looks afterwards for traces that a cancelled request might have left.
    std::function<void()> before;
    const char* silentCall;
    std::u16string command;
    std::function<void()> nothingKept;
  };
  const std::vector<Case> cases = {
      {"login", [] {}, "check_user", u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}",
       [this] {
         EXPECT_FALSE(wnd.Portal().IsLoggedIn());
         EXPECT_EQ(CRegistrySetting::g_GetLoginEMail().GetLength(), 0);
       }},
      {"upload",
       [&] {
         // The login row before this one left check_user silent. It has to answer again, or the
         // login that the upload needs would hang.
         serve("check_user", {200, kUserReply});
         login();
         wnd.PrepareUpload(plan);
         wnd.AddChosenFile(QString::fromStdString(icon));
       },
       "add_project", u"cmd:userUploadProject:{\"ProjectName\":\"P\",\"ProjectIcon\":\"" + address + u"\"}",
       [this] { EXPECT_EQ(plan->GetWebID().GetLength(), 0); }},
  };
  for (const Case& c : cases) {
    // The preparation must come before the call is made silent, and the records are emptied after
    // both, since a login and a prepared upload make page calls of their own.
    c.before();
    silent(c.silentCall);
    wnd.calls.clear();
    prompts().Reset();
    // The zero time means that Cancel was never pressed, and the check after the command tells
    // that case apart from a quick end.
    std::chrono::steady_clock::time_point cancelled{};
    QTimer canceller;
    // The command below blocks this thread until the request ends, so Cancel can only be pressed
    // from a timer that runs while the window keeps answering events during the wait.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      // Pressing before the request has reached the portal would test something else, so the timer
      // tries again every 10 ms until the call is held there.
      if (!heldUp()) return;
      canceller.stop();
      // The progress dialog is made inside the command and is out of the test's reach, so it is
      // looked up among the top-level windows.
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<CPDlg*>(widget)) progress->cancelPressed = true;
      cancelled = std::chrono::steady_clock::now();
    });
    canceller.start(10);
    // A cancelled command still counts as handled; that it came to nothing shows in the checks
    // below.
    EXPECT_TRUE(wnd.Command(c.command)) << c.name;
    ASSERT_NE(cancelled, std::chrono::steady_clock::time_point{}) << c.name << ": the request never waited with the window answering";
    // The limit of 5 seconds lies far below the 60 seconds of the silent call, so passing it means
    // that the request was cut off and did not run to its reply.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled, kEndsWithin) << c.name;
    c.nothingKept();
    EXPECT_TRUE(prompts().messages.empty()) << c.name;
    EXPECT_TRUE(wnd.calls.empty()) << c.name;
  }
}

// A quit of the program while the portal holds a download: the run ends soon and no plan comes of it.
TEST_F(CWebShareHtmlWndTest, AQuitWhileThePortalStaysSilentEndsTheDownloadSoonAndAddsNoPlan) {
  CMainFrame frame;
  login();
  serve("query_project", {200, kProject41});
  // Only the package is silent. The login and the record still answer, so the quit falls in the
  // middle of the transfer itself.
  silent("get_project_zgpx/z9");
  const size_t plansBefore = g_planProjects.size();
  wnd.calls.clear();
  prompts().Reset();
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] { wnd.Command(u"cmd:userDownloadProject:{\"projectID\":\"41\",\"projectName\":\"Coast\"}"); },
      [&] { return heldUp(); });
  // The largest duration is the answer when the quit never took place during the wait. Without
  // this check the next line would report a slow end in place of the real reason.
  ASSERT_NE(after, std::chrono::milliseconds::max()) << "the request never waited with the window answering";
  EXPECT_LT(after, kEndsWithin);
  EXPECT_EQ(g_planProjects.size(), plansBefore);
  for (const auto& held : g_planProjects) EXPECT_EQ(held->GetWebID().GetLength(), 0);
  EXPECT_TRUE(prompts().messages.empty());
  EXPECT_TRUE(wnd.calls.empty());
}

// The sharing page of either engine in a window, driven with the mouse and the keyboard as the
// user drives it.
class SharePageTest : public PageDriving<SharePortalFixture>, public ::testing::WithParamInterface<int32_t> {
 protected:
  SharePageTest() : view(&window, utFromUtf8(portalAddress())) {
    mgr.SetInstallDir(Wide(std::filesystem::path(SUITE_BIN_DIR) / "Carvello"), Wide(tempPath() / "data"));
    // The page asks for its lists as soon as it loads, so these replies must be in place before
    // Open().
    serve("get_editor_choices", {200, kProjectList});
    serve("search_projects", {200, kProjectList});
    serve("count_projects", {200, "<r status=\"0\">\n <project_count>1</project_count>\n</r>"});
    window.resize(1280, 800);
  }

  // The page, once it has asked for and shown its lists; null when it does not.
  CWebBrowser2* Open() {
    // The parameter selects the engine. The cast gives null when no such browser comes back, and
    // the test then stops at its own check.
    auto* browser = qobject_cast<CWebBrowser2*>(view.Create(GetParam(), &window));
    if (!browser) return nullptr;
    browser->resize(window.size());
    window.show();
    view.WritePage();
    // One row in the featured list shows that the whole path works: the page's script ran, the
    // portal was asked and the single project of kProjectList was drawn. Clicks before that could
    // miss elements that do not exist yet.
    const bool shown = waitFor(
        [&] {
          return Run(browser,
                     QStringLiteral("document.querySelectorAll('#featuredList .ws-row').length === 1"))
              .toBool();
        },
        30000);
    return shown ? browser : nullptr;
  }

  // The window point of the middle of the n-th shown element the selector finds.
  QPoint Middle(CWebBrowser2* browser, const QString& selector, int n = 0) {
    // Elements without a client rectangle are hidden and are not counted, so n is a zero-based
    // place among the visible ones. An element at left 100 with width 80 gives x = 140. The
    // selector stands between double quotes in the script and so must not contain one, and null
    // comes back when there are too few elements.
    return PagePoint(browser, QStringLiteral("(function () { var e = Array.prototype.filter.call("
                                             "document.querySelectorAll(\"%1\"), function (e) {"
                                             " return e.getClientRects().length > 0; })[%2];"
                                             " if (!e) return null; var r = e.getBoundingClientRect();"
                                             " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                  .arg(selector)
                                  .arg(n));
  }

  // Clicks into the field and types the text there, key by key.
  void Type(CWebBrowser2* browser, const QString& id, const QString& text) {
    Click(browser, Middle(browser, u'#' + id));
    // The click reaches the page with a delay. Keys sent before the field has the focus would go
    // elsewhere, so typing waits for it.
    ASSERT_TRUE(waitFor([&] {
      return Run(browser, QStringLiteral("document.activeElement.id")).toString() == id;
    })) << id.toStdString();
    for (const QChar c : text) {
      for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // Key codes for letters are those of the capitals, so 'a' is sent with the code 0x41 while
        // the text carries the character really meant.
        QKeyEvent key(type, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(Target(browser), &key);
      }
    }
    // Waits until the field holds exactly the typed text. The field therefore has to be empty
    // beforehand, as typing adds to what is there, and an old "Ann" would make the wait for "Bea"
    // run out.
    ASSERT_TRUE(waitFor([&] {
      return Run(browser, QStringLiteral("document.getElementById('%1').value").arg(id)).toString() == text;
    })) << id.toStdString();
  }

  // Logs in through the page's form, as Ann.
  void LogIn(CWebBrowser2* browser) {
    Type(browser, QStringLiteral("loginMail"), QStringLiteral("ann@example.org"));
    Type(browser, QStringLiteral("loginPass"), QStringLiteral("pw"));
    // The login panel has three buttons: 0 logs in, 1 opens the sign-up dialog and 2 asks for a
    // forgotten password.
    Click(browser, Middle(browser, QStringLiteral("#wsLogin button"), 0));
    ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsUserName').textContent === 'Ann'")));
  }

  // Clicks the tab of the panel and waits until the panel shows.
  void ChooseTab(CWebBrowser2* browser, const QString& key) {
    // Finds the tab by its label as the page itself words it, so a change of wording or order does
    // no harm. The number counts all tabs while Middle() counts the visible ones, which agree as
    // long as no tab is hidden.
    const QString tab = QStringLiteral(
                            "Array.prototype.map.call(document.querySelectorAll('.ws-tab'), function (t)"
                            " { return t.textContent; }).indexOf(WS.text('%1'))")
                            .arg(key);
    Click(browser, Middle(browser, QStringLiteral(".ws-tab"), Run(browser, tab).toInt()));
    ASSERT_TRUE(
        Shows(browser,
              QStringLiteral("document.querySelector('.ws-tab-on').textContent === WS.text('%1')").arg(key)));
  }

  // For use where the page changes only after a round trip to the portal; a script that never
  // becomes true gives false after 10 seconds.
  bool Shows(CWebBrowser2* browser, const QString& script) {
    return waitFor([&] { return Run(browser, script).toBool(); }, 10000);
  }

  static constexpr const char* kProjectList =
      "<r status=\"0\">\n <projects>\n  <project id=\"41\">\n   <name>Coast</name>\n   <zgpxId>z9</zgpxId>\n"
      "  </project>\n </projects>\n</r>";

  // Declared before the view, which receives its address in the constructor and is destroyed ahead
  // of it.
  QWidget window;
  CWebShareHtmlWnd view;
};

// One long session in a single page: sign up, log out, forgotten password, login, search,
// download, publish, log out. Each step starts from what the last one left on the page, so the
// order cannot be changed freely.
TEST_P(SharePageTest, WhatTheUserTypesReachesThePortal) {
#if defined(__SANITIZE_THREAD__)
  // The page engine's HTTPS (NSS) and its stores (SQLite) lock inside their own code in ways the
  // thread checker cannot follow; the address checker's run covers this test.
  GTEST_SKIP() << "not under ThreadSanitizer";
#endif
  CMainFrame frame;
  CWebBrowser2* browser = Open();
  ASSERT_NE(browser, nullptr);
  const QString login = QStringLiteral("#wsLogin button");

  // Sign up in its dialog, then log out.
  serve("add_user", {200, kUserReply});
  Click(browser, Middle(browser, login, 1));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsSignUp').style.display === ''")));
  Type(browser, QStringLiteral("newMail"), QStringLiteral("bea@example.org"));
  Type(browser, QStringLiteral("newName"), QStringLiteral("Bea"));
  Type(browser, QStringLiteral("newPass"), QStringLiteral("new pass"));
  Click(browser, Middle(browser, QStringLiteral("#wsSignUp button")));
  // The click returns before the page has sent its command, so the request is waited for before
  // its body is read.
  ASSERT_TRUE(waitFor([&] { return called("add_user"); }, 10000));
  const std::string signUp = bodyOf("add_user");
  EXPECT_NE(signUp.find("name=\"user[email]\"\r\n\r\nbea@example.org\r\n"), std::string::npos) << signUp;
  EXPECT_NE(signUp.find("name=\"user[name]\"\r\n\r\nBea\r\n"), std::string::npos) << signUp;
  EXPECT_NE(signUp.find("name=\"user[password]\"\r\n\r\nnew pass\r\n"), std::string::npos) << signUp;
  // The served reply names Ann, yet the page has to show Bea, the name typed in the sign-up
  // dialog.
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsUserName').textContent === 'Bea'")));
  Click(browser, Middle(browser, QStringLiteral("#wsAccount button"), 1));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsLogin').style.display === ''")));

  // A forgotten password, then a login with the address typed once.
  serve("forget_password", {200, "<r status=\"0\"></r>"});
  Type(browser, QStringLiteral("loginMail"), QStringLiteral("ann@example.org"));
  Click(browser, Middle(browser, login, 2));
  ASSERT_TRUE(waitFor([&] { return called("forget_password"); }, 10000));
  EXPECT_NE(bodyOf("forget_password").find("name=\"umail\"\r\n\r\nann@example.org\r\n"), std::string::npos);
  // The address is still in the field from the request for the password. The colon in the password
  // matters because commands are themselves split by colons; the token below proves that it
  // arrives whole.
  Type(browser, QStringLiteral("loginPass"), QStringLiteral("pa:ss"));
  Click(browser, Middle(browser, login, 0));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsUserName').textContent === 'Ann'")));
  EXPECT_NE(bodyOf("check_user").find(Md5Hex("ann@example.org" + Md5Hex("pa:ss") + kKey)), std::string::npos);
  EXPECT_TRUE(view.Portal().IsLoggedIn());

  // A search by name, and a download from its list.
  ChooseTab(browser, QStringLiteral("search"));
  Type(browser, QStringLiteral("searchByName"), QStringLiteral("Alps"));
  Click(browser, Middle(browser, QStringLiteral(".ws-panel .ws-buttons button")));
  ASSERT_TRUE(
      Shows(browser, QStringLiteral("document.querySelectorAll('#searchList .ws-row').length === 1")));
  // A search makes two calls, one for the number of hits and one for the hits themselves. Both
  // must carry the same name, or the count would not fit the list.
  EXPECT_NE(bodyOf("count_projects").find("name=\"name\"\r\n\r\nAlps\r\n"), std::string::npos);
  EXPECT_NE(bodyOf("search_projects").find("name=\"name\"\r\n\r\nAlps\r\n"), std::string::npos);
  CPlanProject* source = CreatePlanProject(g_planProjects, utWString_C(u"Source"));
  AddPoints(source->CreateRoute(false)->m_pLine, 5, 0.0, 1.0, 3);
  const PlanPackage package = ExportPlanProjectPackage(*source);
  RemovePlanProject(g_planProjects, source);
  serve("query_project", {200, kProject41});
  serve("get_project_zgpx/z9", {200, ReadBytes(package.file)});
  const size_t plans = g_planProjects.size();
  Click(browser, Middle(browser, QStringLiteral("#searchList .ws-row button")));
  ASSERT_TRUE(waitFor([&] { return g_planProjects.size() == plans + 1; }, 10000));
  EXPECT_EQ(Q(g_pCurrentPlanProject->GetWebID()), QStringLiteral("41"));
  EXPECT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);

  // The current plan published with the form's description and a chosen icon.
  g_pCurrentPlanProject = plan;
  serve("add_project", {200, kProject41});
  ChooseTab(browser, QStringLiteral("myShares"));
  Click(browser, Middle(browser, QStringLiteral(".ws-panel .ws-buttons button")));
  ASSERT_TRUE(
      Shows(browser, QStringLiteral("document.getElementById('upName').value === 'Alps <b>tour</b>'")));
  // Registers the file directly with the window, so the test needs no file dialog.
  view.AddChosenFile(QString::fromStdString(temp().writeFile("icon.png", "PNG").string()));
  Type(browser, QStringLiteral("upDesc"), QStringLiteral("Two days"));
  Click(browser, Middle(browser, QStringLiteral("#wsUpload .ws-buttons button")));
  ASSERT_TRUE(waitFor([&] { return called("add_project"); }, 10000));
  const std::string upload = bodyOf("add_project");
  EXPECT_NE(upload.find("name=\"project[name]\"\r\n\r\nAlps <b>tour</b>\r\n"), std::string::npos) << upload;
  EXPECT_NE(upload.find("name=\"project[description]\"\r\n\r\nTwo days\r\n"), std::string::npos) << upload;
  // The server logs the request before its reply has been read here, so the plan gets its web ID a
  // moment after the call is seen.
  EXPECT_TRUE(waitFor([&] { return Q(plan->GetWebID()) == QStringLiteral("41"); }));
  // The messages were not reset in this test, so the list covers the whole session: the notice
  // about the password is the only box that any step may show.
  EXPECT_EQ(prompts().messages,
            std::vector<QString>{QStringLiteral("Password is sending to your email account.")});

  // The download's notice goes with the account at the log out.
  EXPECT_TRUE(
      Run(browser, QStringLiteral("document.getElementById('wsStatus').style.display === ''")).toBool());
  Click(browser, Middle(browser, QStringLiteral("#wsAccount button"), 1));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsLogin').style.display === ''")));
  EXPECT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsStatus').style.display === 'none' &&"
                                            " document.getElementById('wsStatus').textContent === ''")));
}

// The user's own project changed from My Shared Projects after the publish form was used for
// another plan: the form starts from the chosen project's record and sends its data back; the
// account's form starts from the account; a removal waits for the user's Yes.
TEST_P(SharePageTest, ChangeAndRemoveWorkOnTheChosenProjectsOwnData) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "not under ThreadSanitizer";
#endif
  MakeRoute(plan, 3);
  // Ties the current plan to project 41, which the portal lists as the user's own, so that Change
  // finds a plan to send.
  plan->SetWebID(utWString_C(u"41"));
  // The same text serves as a list entry and as a single record, so the list and the form cannot
  // disagree by accident.
  const std::string project =
      "<project id=\"41\">\n   <name>Coast</name>\n   <description>Sea and cliffs</description>\n"
      "   <tags>sea</tags>\n   <location>3</location>\n   <mode>2</mode>\n   <zgpxId>z9</zgpxId>\n  "
      "</project>";
  serve("get_my_projects", {200, "<r status=\"0\">\n <projects>\n  " + project + "\n </projects>\n</r>"});
  serve("query_project", {200, "<r status=\"0\">\n " + project + "\n</r>"});
  serve("get_project_icon/41", {200, "ICONBYTES"});
  serve("update_project", {200, "<r status=\"0\">\n " + project + "\n</r>"});
  serve("update_user", {200, kUserReply});
  serve("delete_project", {200, "<r status=\"0\"></r>"});
  CWebBrowser2* browser = Open();
  ASSERT_NE(browser, nullptr);
  LogIn(browser);
  // An ASSERT that fails inside LogIn() ends only that helper. Without this check the test would
  // go on clicking in a page that is not logged in.
  if (HasFatalFailure()) return;

  // The account's form shows its location; a new nickname alone leaves the location alone.
  EXPECT_EQ(Run(browser, QStringLiteral("document.getElementById('accLocation').value")).toString(),
            QStringLiteral("4"));
  // Emptied by script, because Type() adds to the present text and waits for an exact match.
  Run(browser, QStringLiteral("document.getElementById('accName').value = ''"));
  Type(browser, QStringLiteral("accName"), QStringLiteral("Bea"));
  Click(browser, Middle(browser, QStringLiteral("#wsAccount button"), 0));
  ASSERT_TRUE(waitFor([&] { return called("update_user"); }, 10000));
  const std::string account = bodyOf("update_user");
  EXPECT_NE(account.find("name=\"user[name]\"\r\n\r\nBea\r\n"), std::string::npos) << account;
  EXPECT_EQ(account.find("user[location]"), std::string::npos) << account;

  // The publish form used for the current plan, then left.
  ChooseTab(browser, QStringLiteral("myShares"));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.querySelectorAll('#myList .ws-row').length === 1")));
  Click(browser, Middle(browser, QStringLiteral(".ws-panel .ws-buttons button")));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsUpload').style.display === ''")));
  // This text is left behind on purpose. If the form kept it, the description checked below would
  // be "Two days" and not the chosen project's own.
  Type(browser, QStringLiteral("upDesc"), QStringLiteral("Two days"));
  Click(browser, Middle(browser, QStringLiteral("#wsUpload .ws-buttons button"), 1));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsUpload').style.display === 'none'")));

  // Change: the form holds the project's own data and sends it for its id.
  Click(browser, Middle(browser, QStringLiteral("#myList .ws-row button"), 1));
  // In a row of the user's own projects, button 1 changes the project and button 2 removes it.
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsUpload').style.display === ''")));
  const QString form =
      Run(browser, QStringLiteral("['upName', 'upDesc', 'upTags', 'upLocation', 'upCategory']"
                                  ".map(function (id) { return document.getElementById(id).value; })"
                                  ".join('|')"))
          .toString();
  // Name, description, tags, location and category joined in that order; the last two are the
  // record's location 3 and mode 2.
  EXPECT_EQ(form, QStringLiteral("Coast|Sea and cliffs|sea|3|2"));
  KeepScreenshot(window, GetParam() == 0 ? "carvello-change-form.png" : "carvello-change-form-1.png");
  // The portal's icon is named, not given as its address in the temporary folder.
  EXPECT_EQ(Run(browser, QStringLiteral("document.getElementById('upIcon').value")).toString(),
            QStringLiteral("The project's present icon"));
  Click(browser, Middle(browser, QStringLiteral("#wsUpload .ws-buttons button")));
  ASSERT_TRUE(waitFor([&] { return called("update_project"); }, 10000));
  const std::string update = bodyOf("update_project");
  // The ID decides which project the portal overwrites, so it is checked together with the fields
  // that were shown in the form.
  EXPECT_NE(update.find("name=\"id\"\r\n\r\n41\r\n"), std::string::npos) << update;
  EXPECT_NE(update.find("name=\"project[name]\"\r\n\r\nCoast\r\n"), std::string::npos) << update;
  EXPECT_NE(update.find("name=\"project[description]\"\r\n\r\nSea and cliffs\r\n"), std::string::npos)
      << update;
  EXPECT_NE(update.find("name=\"tags\"\r\n\r\nsea\r\n"), std::string::npos) << update;
  EXPECT_NE(update.find("name=\"project[location]\"\r\n\r\n3\r\n"), std::string::npos) << update;
  EXPECT_NE(update.find("name=\"project[mode]\"\r\n\r\n2\r\n"), std::string::npos) << update;
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.getElementById('wsUpload').style.display === 'none'")));

  // Remove asks by the project's name; No keeps it on the portal, Yes removes it.
  prompts().Reset();
  // Used up in order, one for each question: No in the first round, Yes in the second.
  prompts().answers = {XMB::kIdNo, XMB::kIdYes};
  for (size_t asked = 1; asked <= 2; ++asked) {
    // In the second round this also shows that the No left the project in the list.
    ASSERT_TRUE(Shows(browser, QStringLiteral("document.querySelectorAll('#myList .ws-row').length === 1")));
    Click(browser, Middle(browser, QStringLiteral("#myList .ws-row button"), 2));
    ASSERT_TRUE(waitFor([&] { return prompts().messages.size() == asked; }, 10000)) << asked;
    EXPECT_TRUE(prompts().messages.back().contains(QStringLiteral("\"Coast\""))) << asked;
    if (asked == 1) {
      EXPECT_FALSE(called("delete_project"));
    }
  }
  ASSERT_TRUE(waitFor([&] { return called("delete_project"); }, 10000));
  const std::vector<std::string> paths = calledPaths();
  // Two questions but a single removal: the No sent nothing and the Yes was not sent twice.
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "delete_project"), 1);
}

// Change on a shared project that no plan here holds says so.
TEST_P(SharePageTest, ChangeOfAProjectWithoutAPlanHereSaysSo) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "not under ThreadSanitizer";
#endif
  // The portal lists project 41, but the fixture's plan was never given a web ID, so no plan here
  // matches it.
  serve("get_my_projects", {200, kProjectList});
  CWebBrowser2* browser = Open();
  ASSERT_NE(browser, nullptr);
  LogIn(browser);
  if (HasFatalFailure()) return;
  ChooseTab(browser, QStringLiteral("myShares"));
  ASSERT_TRUE(Shows(browser, QStringLiteral("document.querySelectorAll('#myList .ws-row').length === 1")));
  prompts().Reset();
  Click(browser, Middle(browser, QStringLiteral("#myList .ws-row button"), 1));
  ASSERT_TRUE(waitFor([&] { return !prompts().messages.empty(); }, 10000));
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Failed to get local project file!")});
  // The plan is looked for on this side first, so the portal is not asked for a record that could
  // not be used.
  EXPECT_FALSE(called("query_project"));
}

// Each page test runs once with 0 and once with 1, the value that Open() passes on to choose the
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, SharePageTest, ::testing::Values(0, 1));

}  // namespace
