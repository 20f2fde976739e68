#include <gtest/gtest.h>

#include <QFile>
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

#include "CHttpClient.h"
#include "AnsweringWait.h"
#include "CMainFrame.h"
#include "CPDlg.h"
#include "PlanExport.h"
#include "CRegistrySetting.h"
#include "CWebShareHtmlWnd.h"
#include "PlannerUiFixture.h"
#include "QuitDuringRun.h"
#include "TestHttpServer.h"
#include "WebText.h"
#include "utUtf8Text.h"

namespace {

constexpr char kApi[] = "/oxShareServer/api/";
constexpr char kKey[] = "K-1\n";
const std::string kUserReply =
    "<r status=\"0\">\n <user id=\"u1\">\n  <name>Ann</name>\n  <location>4</location>\n </user>\n</r>";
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
  void CallScript(const QString& name, const QStringList& args) override { calls.push_back({name, args}); }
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
  bool HasEngine() const override { return true; }
};

class CWebShareHtmlWndTest : public PlannerUiFixture {
 protected:
  CWebShareHtmlWndTest() : wnd(server.HttpsBase() + kApi) {
    HttpSettings_S settings;
    settings.caFile = testsupport::TestHttpServer::CaFile();
    settings.connectTimeoutMs = 2000;
    settings.timeoutMs = 1500;
    settings.maxReplyBytes = 1 << 20;
    CHttpClient::SetSettings(settings);
    serve("get_key", {200, kKey});
    serve("check_user", {200, kUserReply});
    serve("get_my_projects", {200, kEmptyList});
    plan = CreatePlanProject(g_planProjects, utWString_C(u"Alps <b>tour</b>"));
    g_pCurrentPlanProject = plan;
  }
  void serve(const std::string& call, const testsupport::ServedReply& reply) { server.Serve(kApi + call, reply); }
  std::vector<std::string> calledPaths() const {
    std::vector<std::string> paths;
    for (const auto& request : server.Requests()) paths.push_back(request.Path().substr(std::string(kApi).size()));
    return paths;
  }

  void login() { ASSERT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}")); }
  std::string bodyOf(const std::string& call) const {
    std::string body;
    for (const auto& request : server.Requests())
      if (request.Path() == kApi + call) body = request.body;
    return body;
  }
  static std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // The call answers only after kSilentMs, under the program's own time-outs; the watch of the
  // wait from now on.
  void silent(const std::string& call) {
    testsupport::UseProgramTimeOuts();
    serve(call, {200, kUserReply, kSilentMs});
    wait = std::make_unique<testsupport::AnsweringWait>([this, path = kApi + call] {
      const auto requests = server.Requests();
      return std::any_of(requests.begin(), requests.end(), [&](const auto& request) { return request.Path() == path; });
    });
  }
  // The silent call waits at the portal while this thread goes on answering.
  bool heldUp() { return wait->Held(); }

  testsupport::TestHttpServer server;
  RecordingShareWnd wnd;
  CPlanProject* plan = nullptr;
  std::unique_ptr<testsupport::AnsweringWait> wait;
};

TEST_F(CWebShareHtmlWndTest, UploadWhileLoggedOutAsksForALoginAndResumesAfterIt) {
  ASSERT_TRUE(server.Running());
  EXPECT_TRUE(wnd.PrepareUpload(plan));
  ASSERT_EQ(prompts().messages.size(), 1u);
  EXPECT_EQ(prompts().messages[0], QStringLiteral("Please login first or sign up a new account!"));
  ASSERT_EQ(wnd.calls.size(), 1u);
  EXPECT_EQ(wnd.calls[0].name, QStringLiteral("appShowLoginDlg"));
  EXPECT_EQ(wnd.calls[0].args, QStringList{QStringLiteral("Alps <b>tour</b>")});
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  EXPECT_EQ(wnd.Names(), (QStringList{"appUserLoginOK", "appAppUpdateShareProjectList", "appPrepareUploadProjectData"}));
  EXPECT_EQ(wnd.calls.back().args, QStringList{QStringLiteral("Alps <b>tour</b>")});
  EXPECT_EQ(prompts().messages.size(), 1u);
  // Resumed once: a second login asks for nothing more.
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  EXPECT_EQ(wnd.Names(), (QStringList{"appUserLoginOK", "appAppUpdateShareProjectList"}));
}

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
  const std::string token = Md5Hex("a@b.c" + Md5Hex("stored") + kKey);
  for (const auto& request : server.Requests())
    if (request.Path() == std::string(kApi) + "check_user") sentToken = request.body.find(token) != std::string::npos;
  EXPECT_TRUE(sentToken);
  EXPECT_EQ(Q(CRegistrySetting::g_GetEncodePass()), QStringLiteral("stored"));
}

TEST_F(CWebShareHtmlWndTest, PortalFailuresShowTheirMessageWithTheCode) {
  struct Case {
    const char* name;
    std::u16string command;
    const char* call;
    QString message;
  };
  const std::vector<Case> cases = {
      {"login", u"cmd:userLoginAccount:{\"EMail\":\"x@y.z\",\"Password\":\"p\"}", "check_user",
       QStringLiteral("Login failed! \n Err:3\nThe sharing server failed or sent an answer that could not be read.")},
      {"forgotten password", u"cmd:userForgetPassword:{\"EMail\":\"x@y.z\"}", "forget_password",
       QStringLiteral("Failed to send password into your E-Mail account! \n Err:3\nThe sharing server failed or sent an answer that could not be read.")},
      {"search", u"cmd:userSearchProject:{\"searchByName\":\"a\"}", "count_projects",
       QStringLiteral("Failed to get project list! \n Err:3\nThe sharing server failed or sent an answer that could not be read.")},
  };
  for (const Case& c : cases) {
    serve(c.call, {500, ""});
    prompts().Reset();
    wnd.calls.clear();
    EXPECT_TRUE(wnd.Command(c.command)) << c.name;
    ASSERT_EQ(prompts().messages.size(), 1u) << c.name;
    EXPECT_EQ(prompts().messages[0], c.message) << c.name;
    EXPECT_TRUE(wnd.calls.empty()) << c.name;
  }
}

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
    EXPECT_EQ(prompts().messages.empty() ? QString() : prompts().messages[0], c.message) << c.name;
  }
  EXPECT_EQ(wnd.Names(), QStringList{QStringLiteral("appShowLoginDlg")});
  EXPECT_TRUE(wnd.calls.back().args.isEmpty());
  EXPECT_TRUE(calledPaths().empty());
}

TEST_F(CWebShareHtmlWndTest, IconsCountOnlyWhenChosenInThePage) {
  ASSERT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  wnd.PrepareUpload(plan);
  serve("add_project", {200, "<r status=\"0\">\n <project id=\"41\">\n  <name>P</name>\n  <zgpxId>z9</zgpxId>\n </project>\n</r>"});
  const std::string icon = temp().writeFile("icon.png", "PNG").string();
  const std::u16string address = QUrl::fromLocalFile(QString::fromStdString(icon)).toString().toStdU16String();
  const std::u16string form = u"{\"ProjectName\":\"P\",\"EditorChoice\":\"True\",\"ProjectIcon\":\"" + address + u"\"}";
  prompts().Reset();
  EXPECT_TRUE(wnd.Command(u"cmd:userUploadProject:" + form));
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Failed to open project icon file!")});
  EXPECT_EQ(plan->GetWebID().GetLength(), 0);
  wnd.AddChosenFile(QString::fromStdString(icon));
  prompts().Reset();
  EXPECT_TRUE(wnd.Command(u"cmd:userUploadProject:" + form));
  EXPECT_TRUE(prompts().messages.empty()) << (prompts().messages.empty() ? "" : prompts().messages[0].toStdString());
  EXPECT_EQ(Q(plan->GetWebID()), QStringLiteral("41"));
  std::string body;
  for (const auto& request : server.Requests())
    if (request.Path() == std::string(kApi) + "add_project") body = request.body;
  EXPECT_NE(body.find("name=\"project[editor_choice]\"\r\n\r\n0\r\n"), std::string::npos) << body;
  EXPECT_TRUE(wnd.Names().contains(QStringLiteral("appUploadProjectDone")));
}

TEST_F(CWebShareHtmlWndTest, APendingUploadGoesWithItsPlan) {
  wnd.PrepareUpload(plan);
  EXPECT_EQ(wnd.PendingUpload(), plan);
  g_pCurrentPlanProject = nullptr;
  g_planProjects.clear();
  EXPECT_EQ(wnd.PendingUpload(), nullptr);
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userLoginAccount:{\"EMail\":\"a@b.c\",\"Password\":\"pw\"}"));
  EXPECT_FALSE(wnd.Names().contains(QStringLiteral("appPrepareUploadProjectData")));
}

const std::string kProject41 =
    "<r status=\"0\">\n <project id=\"41\">\n  <name>Coast</name>\n  <update_at>1700000000</update_at>\n"
    "  <zgpxId>z9</zgpxId>\n </project>\n</r>";

TEST_F(CWebShareHtmlWndTest, ADownloadImportsThePackageOfTheQueriedRecordIntoANewPlan) {
  CPlanProject* source = CreatePlanProject(g_planProjects, utWString_C(u"Source"));
  CPlanRoute* route = source->CreateRoute(false);
  ASSERT_NE(route, nullptr);
  AddPoints(route->m_pLine, 5, 0.0, 1.0, 3);
  const PlanPackage package = ExportPlanProjectPackage(*source);
  ASSERT_FALSE(package.file.empty());
  RemovePlanProject(g_planProjects, source);
  CMainFrame frame;
  login();
  serve("query_project", {200, kProject41});
  serve("get_project_zgpx/z9", {200, ReadBytes(package.file)});
  const size_t plansBefore = g_planProjects.size();
  wnd.calls.clear();
  prompts().Reset();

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
  EXPECT_EQ(calledPaths().back(), "get_project_zgpx/z9");
  EXPECT_TRUE(CCarvelloApp::Instance().IsModified());
}

TEST_F(CWebShareHtmlWndTest, AFailedDownloadOrImportIsShownAndAddsNoPlanFromThePortal) {
  CMainFrame frame;
  login();
  serve("query_project", {200, kProject41});
  struct Case {
    const char* name;
    testsupport::ServedReply package;
    QString message;
  };
  const std::vector<Case> cases = {
      {"server error", {500, ""}, QStringLiteral("Failed to download project! \n Err:3\nThe sharing server failed or sent an answer that could not be read.")},
      {"not a package", {200, "garbage"}, QStringLiteral("Failed to import downloaded project!")},
  };
  for (const Case& c : cases) {
    serve("get_project_zgpx/z9", c.package);
    wnd.calls.clear();
    prompts().Reset();
    EXPECT_TRUE(wnd.Command(u"cmd:userDownloadProject:{\"projectID\":\"41\",\"projectName\":\"Coast\"}")) << c.name;
    EXPECT_EQ(prompts().messages, std::vector<QString>{c.message}) << c.name;
    EXPECT_TRUE(wnd.calls.empty()) << c.name;
    for (const auto& held : g_planProjects) EXPECT_EQ(held->GetWebID().GetLength(), 0) << c.name;
  }
}

TEST_F(CWebShareHtmlWndTest, AnUpdateFormCarriesThePortalIconAndSendsThePlanBack) {
  MakeRoute(plan, 3);
  plan->SetWebID(utWString_C(u"41"));
  login();
  serve("query_project", {200, kProject41});
  serve("get_project_icon/41", {200, "ICONBYTES"});
  serve("update_project", {200, kProject41});
  wnd.calls.clear();

  EXPECT_TRUE(wnd.Command(u"cmd:userPrepareUpdateProject:{\"projectID\":\"41\"}"));
  ASSERT_EQ(wnd.Names(), QStringList{QStringLiteral("appShowUpdateProjectForm")});
  ASSERT_EQ(wnd.calls[0].args.size(), 2);
  EXPECT_EQ(wnd.calls[0].args[0], QStringLiteral("41"));
  const QString icon = QUrl(wnd.calls[0].args[1]).toLocalFile();
  EXPECT_TRUE(icon.endsWith(QStringLiteral(".jpg")));
  QFile file(icon);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "ICONBYTES");

  // The form sends the portal's icon back: it counts as chosen.
  wnd.calls.clear();
  prompts().Reset();
  const std::u16string form = u"{\"projectID\":\"41\",\"ProjectName\":\"Coast 2\",\"Tags\":\"sea\",\"ProjectIcon\":\"" +
                              QUrl::fromLocalFile(icon).toString().toStdU16String() + u"\"}";
  EXPECT_TRUE(wnd.Command(u"cmd:userUpdateProject:" + form));
  EXPECT_TRUE(prompts().messages.empty()) << (prompts().messages.empty() ? "" : prompts().messages[0].toStdString());
  const std::string body = bodyOf("update_project");
  EXPECT_NE(body.find("name=\"project[name]\"\r\n\r\nCoast 2\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("name=\"tags\"\r\n\r\nsea\r\n"), std::string::npos) << body;
  EXPECT_NE(body.find("ICONBYTES"), std::string::npos);
  EXPECT_NE(body.find("filename=\"gpx.zgpx\""), std::string::npos);
  EXPECT_EQ(wnd.Names(), (QStringList{"appAppUpdateShareProjectList", "appUpdateProjectDone"}));
  EXPECT_TRUE(CCarvelloApp::Instance().IsModified());

  serve("update_project", {500, ""});
  prompts().Reset();
  wnd.calls.clear();
  EXPECT_TRUE(wnd.Command(u"cmd:userUpdateProject:" + form));
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Update Project failed! \n Err:3\nThe sharing server failed or sent an answer that could not be read.")});
  EXPECT_TRUE(wnd.calls.empty());
}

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

TEST_F(CWebShareHtmlWndTest, AnAccountChangeSendsOnlyWhatChangedAndKeepsANewPassword) {
  login();
  serve("update_user",
        {200, "<r status=\"0\">\n <user id=\"u1\">\n  <name>Bea</name>\n  <location>4</location>\n </user>\n</r>"});
  wnd.calls.clear();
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
  EXPECT_EQ(prompts().messages, std::vector<QString>{QStringLiteral("Failed to update user! \n Err:3\nThe sharing server failed or sent an answer that could not be read.")});
  EXPECT_TRUE(wnd.calls.empty());
  // The password the portal refused is not stored: the stored one stays the portal's.
  EXPECT_EQ(Q(CRegistrySetting::g_GetEncodePass()), QStringLiteral("new"));
}

// Cancel pressed while the portal holds a request: the request ends soon, and nothing of it is kept
// or told (no login, no published plan, no failure box, no page call).
TEST_F(CWebShareHtmlWndTest, CancelWhileThePortalStaysSilentEndsTheRequestSoonAndKeepsNothing) {
  const std::string icon = temp().writeFile("icon.png", "PNG").string();
  const std::u16string address = QUrl::fromLocalFile(QString::fromStdString(icon)).toString().toStdU16String();
  struct Case {
    const char* name;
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
         serve("check_user", {200, kUserReply});
         login();
         wnd.PrepareUpload(plan);
         wnd.AddChosenFile(QString::fromStdString(icon));
       },
       "add_project", u"cmd:userUploadProject:{\"ProjectName\":\"P\",\"ProjectIcon\":\"" + address + u"\"}",
       [this] { EXPECT_EQ(plan->GetWebID().GetLength(), 0); }},
  };
  for (const Case& c : cases) {
    c.before();
    silent(c.silentCall);
    wnd.calls.clear();
    prompts().Reset();
    std::chrono::steady_clock::time_point cancelled{};
    QTimer canceller;
    QObject::connect(&canceller, &QTimer::timeout, [&] {
      if (!heldUp()) return;
      canceller.stop();
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<CPDlg*>(widget)) progress->cancelPressed = true;
      cancelled = std::chrono::steady_clock::now();
    });
    canceller.start(10);
    EXPECT_TRUE(wnd.Command(c.command)) << c.name;
    ASSERT_NE(cancelled, std::chrono::steady_clock::time_point{}) << c.name << ": the request never waited with the window answering";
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
  silent("get_project_zgpx/z9");
  const size_t plansBefore = g_planProjects.size();
  wnd.calls.clear();
  prompts().Reset();
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] { wnd.Command(u"cmd:userDownloadProject:{\"projectID\":\"41\",\"projectName\":\"Coast\"}"); },
      [&] { return heldUp(); });
  ASSERT_NE(after, std::chrono::milliseconds::max()) << "the request never waited with the window answering";
  EXPECT_LT(after, kEndsWithin);
  EXPECT_EQ(g_planProjects.size(), plansBefore);
  for (const auto& held : g_planProjects) EXPECT_EQ(held->GetWebID().GetLength(), 0);
  EXPECT_TRUE(prompts().messages.empty());
  EXPECT_TRUE(wnd.calls.empty());
}

}  // namespace
