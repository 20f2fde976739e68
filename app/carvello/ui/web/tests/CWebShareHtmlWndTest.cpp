#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

#include "CHttpClient.h"
#include "CRegistrySetting.h"
#include "CWebShareHtmlWnd.h"
#include "PlannerUiFixture.h"
#include "TestHttpServer.h"
#include "WebText.h"
#include "utUtf8Text.h"

namespace {

constexpr char kApi[] = "/oxShareServer/api/";
constexpr char kKey[] = "K-1\n";
const std::string kUserReply =
    "<r status=\"0\">\n <user id=\"u1\">\n  <name>Ann</name>\n  <location>4</location>\n </user>\n</r>";
const std::string kEmptyList = "<r status=\"0\">\n <projects>\n </projects>\n</r>";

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

  testsupport::TestHttpServer server;
  RecordingShareWnd wnd;
  CPlanProject* plan = nullptr;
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
       QStringLiteral("Login failed! \n Err:3")},
      {"forgotten password", u"cmd:userForgetPassword:{\"EMail\":\"x@y.z\"}", "forget_password",
       QStringLiteral("Failed to send password into your E-Mail account! \n Err:3")},
      {"search", u"cmd:userSearchProject:{\"searchByName\":\"a\"}", "count_projects",
       QStringLiteral("Failed to get project list! \n Err:3")},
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

}  // namespace
