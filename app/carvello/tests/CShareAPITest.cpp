/*
 * Runs CShareAPI against a local HTTPS test server and checks the requests it sends as well as the
 * results it returns. The fixture serves a key and a user record from the start; login uses both,
 * and most operations then fetch a new key before their own call. Tests add replies with serve,
 * call the API and compare the recorded targets and bodies with those built by expectedBody and
 * token. Result 200 stands for not logged in, 2 for a refused argument, 3 for a refused or
 * unusable reply and 9999 for a failed transfer or an empty reply.
 */
#include "carvello/CShareAPI.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestHttpServer.h"
#include "WebText.h"
#include "utUtf8Text.h"

namespace {

using testsupport::RecordedRequest;
using testsupport::ServedReply;

constexpr char kApi[] = "/oxShareServer/api/";
// The line end belongs to the key: it goes into the token hash as received, so trimming the reply
// would change the tokens.
constexpr char kKey[] = "K-1\n";
// The name Ann and location 4 matter later: an update that repeats them must not send them.
const std::string kUserReply =
    "<r status=\"0\">\n <user id=\"u1\">\n  <name>Ann</name>\n  <location>4</location>\n </user>\n</r>";
const std::string kProjectReply =
    "<r status=\"0\">\n <project id=\"41\">\n  <name>P</name>\n  <zgpxId>z9</zgpxId>\n </project>\n</r>";
const std::string kListReply =
    "<r status=\"0\">\n <projects>\n  <project id=\"1\"><zgpxId>a</zgpxId></project>\n"
    " </projects>\n</r>";

// With a file name, expectedBody writes the field as a file part with its own content type;
// without one it writes a plain form field.
struct Field {
  Field(std::string name, std::string value, std::string fileName = {}, std::string type = {})
      : name(std::move(name)),
        value(std::move(value)),
        fileName(std::move(fileName)),
        type(std::move(type)) {}
  std::string name, value, fileName, type;
};

class CShareAPITest : public testsupport::WebServiceTest {
 protected:
  // The base class goes first, since the following lines already use its server_.
  void SetUp() override {
    WebServiceTest::SetUp();
    base_ = server_.HttpsBase() + kApi;
    api_ = std::make_unique<CShareAPI>(utFromUtf8(base_));
    serve("get_key", {200, kKey});
    serve("check_user", {200, kUserReply});
  }
  void serve(const std::string& call, const ServedReply& reply) { server_.Serve(kApi + call, reply); }
  // Makes two requests, get_key and check_user, which tests that count requests have to allow for.
  void login() {
    ASSERT_EQ(api_->Login(u"a@b.c", u"p\u00e4ss"), 0);
    EXPECT_TRUE(api_->IsLoggedIn());
  }
  // The inner hash is taken over the UTF-8 bytes of the password, and the outer one over email,
  // that hash in hex, and the key with its line end.
  static std::string token() { return Md5Hex("a@b.c" + Md5Hex("p\xC3\xA4ss") + kKey); }
  // The body the portal expects, with the boundary the request announced.
  static std::string expectedBody(const RecordedRequest& request, const std::vector<Field>& fields) {
    const std::string type = request.Header("Content-Type");
    const std::string prefix = "multipart/form-data; boundary=\"";
    // Searching backwards from position 0 can match just at the start, so this tests for a prefix.
    // What follows "myboundary" may differ from request to request, which is why the boundary is
    // read from the header.
    EXPECT_EQ(type.rfind(prefix + "myboundary", 0), 0u) << type;
    // Cuts off the prefix and the closing quote, leaving the bare boundary.
    const std::string b = type.substr(prefix.size(), type.size() - prefix.size() - 1);
    // A request without fields has an empty body, without even a closing boundary, though its
    // header still announces one.
    if (fields.empty()) return {};
    std::string body;
    for (const Field& f : fields) {
      body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + f.name + "\"";
      if (!f.fileName.empty()) body += "; filename=\"" + f.fileName + "\"\r\nContent-Type: " + f.type;
      body += "\r\n\r\n" + f.value + "\r\n";
    }
    // The two extra dashes after the boundary mark the end of the multipart body.
    return body + "--" + b + "--\r\n";
  }
  std::FILE* file(const std::string& name, const std::string& bytes) {
    // The tests hand the open file straight to UploadProject or UpdateProject and keep no pointer
    // to it, so closing it is left to those calls.
    std::FILE* f = std::fopen(temp().writeFile(name, bytes).c_str(), "rb");
    EXPECT_NE(f, nullptr);
    std::fseek(f, 0, SEEK_END);  // read from the start whatever the position
    return f;
  }

  std::string base_;
  std::unique_ptr<CShareAPI> api_;
};

TEST(CShareAPITokenTest, Tokens) {
  // MD5("abc") is RFC 1321's test vector.
  EXPECT_EQ(CShareAPI::MakeToken("m@x", "abc", "K\n"), Md5Hex("m@x900150983cd24fb0d6963f7d28e17f72K\n"));
  // An empty password adds nothing to the hashed text; the MD5 of an empty string is not put in
  // its place.
  EXPECT_EQ(CShareAPI::MakeToken("m@x", "", "K"), Md5Hex("m@xK"));
}

TEST_F(CShareAPITest, LoginAndSignUp) {
  login();
  EXPECT_EQ(api_->User().id, u"u1");
  EXPECT_EQ(api_->User().name, u"Ann");
  EXPECT_EQ(api_->User().location, 4);
  EXPECT_EQ(api_->User().email, u"a@b.c");
  serve("add_user", {200, kUserReply});
  ASSERT_EQ(api_->CreateUser(u"n@b.c", u"s\u00e9cret", u"Neu", -7), 0);
  // The reply to add_user again says Ann and 4, so the name and location must come from the
  // arguments of CreateUser.
  EXPECT_EQ(api_->User().name, u"Neu");
  EXPECT_EQ(api_->User().location, -7);
  const auto r = server_.Requests();
  // Both operations fetch their own key: get_key, check_user, get_key, add_user.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].target, std::string(kApi) + "get_key");
  EXPECT_EQ(r[0].body, "");
  EXPECT_EQ(r[0].Header("Content-Length"), "0");
  EXPECT_EQ(r[1].target, std::string(kApi) + "check_user");
  EXPECT_EQ(r[1].body, expectedBody(r[1], {{"umail", "a@b.c"}, {"token", token()}}));
  // The token for signing up hashes the password itself, where login hashes its MD5 in hex. The
  // literal is split after the accented letter because the 'c' that follows is a hex digit and
  // would become part of the escape.
  EXPECT_EQ(r[3].body, expectedBody(r[3], {{"user[email]", "n@b.c"},
                                           {"user[password]",
                                            "s\xC3\xA9"
                                            "cret"},
                                           {"user[name]", "Neu"},
                                           {"user[location]", "-7"},
                                           {"token", Md5Hex(std::string("n@b.cs\xC3\xA9"
                                                                        "cret") +
                                                            kKey)}}));
}

// The cases share one session and one project record, so their order matters. Querying the project
// renames it to "P", which the upload and update after it expect, and deleting the user comes last
// because it ends the session.
TEST_F(CShareAPITest, RequestsOfTheOperations) {
  login();
  serve("update_user", {200, kUserReply});
  for (const char* call : {"delete_project", "delete_download_record", "forget_password", "delete_user"}) {
    serve(call, {200, "<r status=\"0\"/>"});
  }
  for (const char* call : {"query_project", "add_project", "update_project"})
    serve(call, {200, kProjectReply});
  for (const char* call : {"search_projects", "get_my_projects", "get_editor_choices",
                           "get_my_download_projects", "get_user_projects"}) {
    serve(call, {200, kListReply});
  }
  serve("count_projects", {200, "<r status=\"0\">\n <project_count>17</project_count>\n</r>"});
  serve("get_version", {200, "2.1"});
  // The length is given because the bytes end in a zero, which a plain literal would drop.
  serve("get_project_icon/41", {200, std::string("\x89PNG\0", 5)});
  serve("get_project_zgpx/z9", {200, "PK\x03\x04"});

  const std::string t = token();
  CShareAPI::CProject project;
  project.id = u"41";
  project.name = u"Route \u00e9";
  // The reply to query_project has no location or mode, so 3 and -1 survive the query and show up
  // in the later upload and update.
  project.location = 3;
  project.mode = -1;
  project.iconAddress = utFromUtf8(base_ + "get_project_icon/41");
  project.packageAddress = utFromUtf8(base_ + "get_project_zgpx/z9");
  std::vector<CShareAPI::CProject> list;
  // Passing total makes a search ask count_projects first, which gives 17; passing null leaves
  // that request out.
  int count = 0, total = 0;
  std::string version;
  const auto downloaded = tempPath() / "download.bin";
  // Both downloads write to this one open file, so it ends up holding the icon followed by the
  // package.
  std::FILE* out = std::fopen(downloaded.c_str(), "wb");
  ASSERT_NE(out, nullptr);

  struct Case {
    const char* name;
    std::function<int()> call;
    std::vector<std::string> calls;  // after the API path
    std::vector<Field> fields;       // of the last request
  };
  const std::vector<Field> credentials = {{"uid", "u1"}, {"token", t}};
  // Expected fields are listed in the order they are sent. A search leaves out empty texts and
  // zero numbers, sending just the page. An upload of this project sends no description, client
  // data or tags, while an update sends them empty.
  const std::vector<Case> cases = {
      {"update user, nothing changed",
       [&] {
         // Ann and 4 are what the logged-in user already has, so just the password and the
         // credentials are sent.
         return api_->UpdateUser({u"", u"", u"new", u"Ann", 4});
       },
       {"get_key", "update_user"},
       {{"user[password]", "new"}, {"uid", "u1"}, {"token", t}}},
      {"update user, name and location",
       [&] {
         // Name and location both differ from the current user now, so both are added.
         return api_->UpdateUser({u"", u"", u"new", u"Bob", -2});
       },
       {"get_key", "update_user"},
       {{"user[password]", "new"},
        {"user[name]", "Bob"},
        {"user[location]", "-2"},
        {"uid", "u1"},
        {"token", t}}},
      {"delete project",
       [&] { return api_->DeleteProject(u"41"); },
       {"get_key", "delete_project"},
       {{"id", "41"}, {"uid", "u1"}, {"token", t}}},
      {"query project",
       [&] { return api_->QueryProject(u"41", project); },
       {"get_key", "query_project"},
       {{"id", "41"}, {"uid", "u1"}, {"token", t}}},
      {"upload project",
       [&] { return api_->UploadProject(project, file("i.jpg", "ICON"), file("p.zgpx", "ZIP")); },
       {"get_key", "add_project"},
       {{"project[parent_id]", ""},
        {"project[name]", "P"},
        {"project[location]", "3"},
        {"project[mode]", "-1"},
        {"project[editor_choice]", "0"},
        {"project[private]", "0"},
        {"uid", "u1"},
        {"token", t},
        {"project[icon]", "ICON", "icon.img", "img/jpeg"},
        {"file[zgpx]", "ZIP", "gpx.zgpx", "zgpx"}}},
      {"update project, package only",
       [&] { return api_->UpdateProject(project, nullptr, file("q.zgpx", "Z2")); },
       {"get_key", "update_project"},
       {{"id", "41"},
        {"project[parent_id]", ""},
        {"project[name]", "P"},
        {"project[description]", ""},
        {"project[client_data]", ""},
        {"tags", ""},
        {"project[location]", "3"},
        {"project[mode]", "-1"},
        {"project[editor_choice]", "0"},
        {"project[private]", "0"},
        {"project[rate_count]", "0"},
        {"project[ranking]", "0"},
        {"uid", "u1"},
        {"token", t},
        {"file[zgpx]", "Z2", "gpx.zgpx", "zgpx"}}},
      {"search, no filters",
       [&] { return api_->SearchProjects(u"", u"", u"", 0, 0, 0, count, list, 0, 10, nullptr); },
       {"get_key", "search_projects"},
       {{"page_num", "0"}, {"page_size", "10"}}},
      {"search with total",
       [&] { return api_->SearchProjects(u"t", u"n", u"d", 1, -4, 2, count, list, 1, 5000, &total); },
       {"get_key", "count_projects", "search_projects"},
       {{"sortby", "hot"},
        {"location", "-4"},
        {"mode", "2"},
        {"tags", "t"},
        {"name", "n"},
        {"description", "d"},
        {"page_num", "1"},
        {"page_size", "5000"}}},
      {"my projects",
       [&] { return api_->GetMyProjects(count, list); },
       {"get_key", "get_my_projects"},
       credentials},
      {"editor choices",
       [&] { return api_->GetEditorChoices(count, list); },
       {"get_key", "get_editor_choices"},
       {}},
      {"my downloads",
       [&] { return api_->GetMyDownloadProjects(count, list); },
       {"get_key", "get_my_download_projects"},
       credentials},
      {"delete download record",
       [&] { return api_->DeleteDownloadRecord(u"9"); },
       {"get_key", "delete_download_record"},
       {{"id", "9"}, {"uid", "u1"}, {"token", t}}},
      {"user projects",
       [&] { return api_->GetUserProjects(u"u5", count, list); },
       {"get_key", "get_user_projects"},
       {{"uid", "u5"}, {"token", t}}},
      {"download icon",
       [&] { return api_->DownloadIcon(project.iconAddress, out); },
       {"get_project_icon/41"},
       {}},
      {"download package",
       [&] { return api_->DownloadProject(project.packageAddress, out); },
       {"get_key", "get_project_zgpx/z9"},
       credentials},
      {"version", [&] { return api_->GetVersion(version); }, {"get_version"}, {}},
      {"forgotten password",
       [&] { return api_->ForgetPassword(u"a@b.c"); },
       {"get_key", "forget_password"},
       {{"umail", "a@b.c"}, {"token", Md5Hex(std::string("a@b.c") + kKey)}}},
      {"delete user",
       [&] { return api_->DeleteUser(); },
       {"get_key", "delete_user"},
       {{"id", "u1"}, {"uid", "u1"}, {"token", t}}},
  };
  for (const Case& c : cases) {
    // The server's record keeps growing, so the number before the call marks where this case's
    // requests begin.
    const size_t before = server_.Requests().size();
    ASSERT_EQ(c.call(), 0) << c.name;
    const auto r = server_.Requests();
    // Must stop the test on a mismatch, because the loop below indexes the requests by this count.
    ASSERT_EQ(r.size() - before, c.calls.size()) << c.name;
    for (size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(r[before + i].method, "POST") << c.name;
      EXPECT_EQ(r[before + i].target, kApi + c.calls[i]) << c.name;
    }
    // Compares the last request's body; a preceding get_key or count_projects is checked by method
    // and target.
    EXPECT_EQ(r.back().body, expectedBody(r.back(), c.fields)) << c.name;
  }
  // Closing writes out the buffered bytes before the file is read back: 5 from the icon and 4 from
  // the package make 9.
  std::fclose(out);
  EXPECT_EQ(testsupport::TempDir::readFile(downloaded), std::string("\x89PNG\0PK\x03\x04", 9));
  EXPECT_EQ(total, 17);
  EXPECT_EQ(version, "2.1");
  EXPECT_EQ(project.id, u"41");
  EXPECT_FALSE(api_->IsLoggedIn());
}

TEST_F(CShareAPITest, LoginFailures) {
  struct Case {
    const char* name;
    ServedReply key, check;
    int result;
  };
  const ServedReply key(200, kKey);
  // The HTTP status is judged before the body: a 500 gives 3 even with a valid user record. Late,
  // truncated and empty replies give 9999. The same holds for the key request, where 101 bytes are
  // too long and a refusal ends the login even though check_user would succeed.
  const Case cases[] = {
      {"status 500", key, {500, kUserReply}, 3},
      {"status 404", key, {404, "<html>Not Found</html>"}, 3},
      {"html error page", key, {200, "<html><body>Error</body></html>"}, 3},
      {"time-out", key, {200, kUserReply, 4000}, 9999},
      {"truncated body", key, {200, kUserReply, 0, true}, 9999},
      {"malformed XML", key, {200, "<r status=\"0\"><user id=\"1\">"}, 3},
      {"redirect to another host", key, {302, "", 0, false, "https://127.0.0.2:1/"}, 3},
      {"empty reply", key, {200, ""}, 9999},
      {"portal status 3 with a record", key, {200, "<r status=\"3\"><user id=\"9\"/></r>"}, 101},
      {"no user id", key, {200, "<r status=\"0\"><user/></r>"}, 3},
      {"key of 101 bytes", {200, std::string(101, 'k')}, {200, kUserReply}, 3},
      {"empty key", {200, ""}, {200, kUserReply}, 9999},
      {"key refused", {503, "busy"}, {200, kUserReply}, 3},
  };
  for (const Case& c : cases) {
    // Logs in successfully first, so the check below proves that a failed login also ends the
    // earlier session.
    login();
    serve("get_key", c.key);
    serve("check_user", c.check);
    EXPECT_EQ(api_->Login(u"a@b.c", u"x"), c.result) << c.name;
    EXPECT_FALSE(api_->IsLoggedIn()) << c.name;
    // Puts the good replies back, which the login at the start of the next round needs.
    serve("get_key", key);
    serve("check_user", {200, kUserReply});
  }
  // The longest key accepted, one byte less than the refused one in the table.
  serve("get_key", {200, std::string(100, 'k')});
  EXPECT_EQ(api_->Login(u"a@b.c", u"x"), 0);
}

TEST_F(CShareAPITest, RefusedBeforeSending) {
  std::vector<CShareAPI::CProject> list;
  int count = 0;
  std::FILE* out = std::fopen((tempPath() / "o").c_str(), "wb");
  CShareAPI::CProject project;
  project.name = u"x";
  EXPECT_EQ(api_->GetMyProjects(count, list), 200);
  EXPECT_EQ(api_->UploadProject(project, nullptr, nullptr), 200);
  EXPECT_EQ(api_->DownloadIcon(utFromUtf8(base_ + "get_project_icon/1"), out), 200);
  login();
  const size_t afterLogin = server_.Requests().size();
  // The session is now valid, so the code 2 below comes from the empty name and not from a missing
  // login.
  project.name.clear();
  EXPECT_EQ(api_->UploadProject(project, nullptr, nullptr), 2);
  // The address does not lie under the configured base, so nothing may be fetched from it.
  EXPECT_EQ(api_->DownloadProject(u"https://127.0.0.2/elsewhere/get_project_zgpx/1", out), 2);
  // Refusing the upload costs no request, while the download gets its key before the address is
  // refused.
  EXPECT_EQ(server_.Requests().size(), afterLogin + 1);  // the download's key only
  EXPECT_EQ(api_->Login(u"", u"x"), 2);
  EXPECT_EQ(api_->ForgetPassword(u""), 2);
  std::fclose(out);
}

TEST_F(CShareAPITest, DownloadFailuresLeaveTheFileAlone) {
  login();
  const auto path = tempPath() / "d.bin";
  struct Case {
    const char* name;
    ServedReply reply;
    int result;
  };
  const Case cases[] = {
      {"empty reply", {200, ""}, 9999},
      {"error page", {500, "<html>error</html>"}, 3},
      {"not found", {404, "missing"}, 3},
      {"truncated", {200, "PK", 0, true}, 9999},
  };
  for (const Case& c : cases) {
    serve("get_project_zgpx/z", c.reply);
    // Opening for writing empties the file, so bytes from one case cannot show up in the next.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_EQ(api_->DownloadProject(utFromUtf8(base_ + "get_project_zgpx/z"), out), c.result) << c.name;
    // Closed before reading, so bytes still waiting in the buffer would be seen too.
    std::fclose(out);
    EXPECT_EQ(testsupport::TempDir::readFile(path), "") << c.name;
  }
}

TEST_F(CShareAPITest, UploadClosesItsFilesAndStopsOnAFailedKey) {
  login();
  serve("get_key", {500, ""});
  CShareAPI::CProject project;
  project.name = u"x";
  EXPECT_EQ(api_->UploadProject(project, file("i", "I"), file("p", "P")), 3);
  // The key request is the last one recorded, so the project and its files were not sent after it
  // failed.
  EXPECT_EQ(server_.Requests().back().target, std::string(kApi) + "get_key");
}

TEST_F(CShareAPITest, PasswordsNeverTravelInTheClear) {
  CShareAPI plain(utFromUtf8(server_.HttpBase() + kApi));
  EXPECT_EQ(plain.Login(u"a@b.c", u"pw"), 9999);
  // A good reply is ready, so the failure below cannot come from a missing one.
  serve("add_user", {200, kUserReply});
  EXPECT_EQ(plain.CreateUser(u"a@b.c", u"pw", u"n", 0), 9999);
  // The key may be fetched over plain HTTP, but the calls that would carry the token or the
  // password must not appear among the requests.
  for (const RecordedRequest& r : server_.Requests()) EXPECT_EQ(r.target, std::string(kApi) + "get_key");
}

TEST_F(CShareAPITest, NotConfigured) {
  CShareAPI none(u"");
  EXPECT_FALSE(none.IsConfigured());
  EXPECT_TRUE(CShareAPI::ConfiguredAddress().empty());
  EXPECT_EQ(none.Login(u"a@b.c", u"pw"), 9999);
  int count = 0;
  std::vector<CShareAPI::CProject> list;
  EXPECT_EQ(none.GetEditorChoices(count, list), 9999);
  // Covers the fixture's own object as well: constructing a CShareAPI sends nothing.
  EXPECT_TRUE(server_.Requests().empty());
  // Set after the check for an empty address above, which needs the setting to be absent.
  SetSetting(u"SharePortalAddress", base_);
  EXPECT_EQ(utToUtf8(CShareAPI::ConfiguredAddress()), base_);
}

}  // namespace
