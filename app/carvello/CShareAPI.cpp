/*
 * Talks to a project-sharing web service by posting multipart forms and reading its replies,
 * mostly XML. A signed call first fetches a key from the service, hashes it with the user's email
 * and password into a token, and posts the form; the reply's status is checked before a parser
 * fills the caller's objects. Login and CreateUser set user_ and loggedIn_, on which the calls
 * made in the user's name depend. Outcomes are returned as codes, with kOk for success.
 */
#include "carvello/CShareAPI.h"

#include "CHttpClient.h"
#include "CHttpMethod.h"
#include "CMultipartBody.h"
#include "CXmlReply.h"
#include "WebSettings.h"
#include "WebText.h"

namespace {

// Limit for the bare-text replies that ShortReply accepts: 100 bytes pass, 101 are refused.
constexpr size_t kMaxKeyBytes = 100;

std::string utf8(const std::u16string& text) { return WideToUtf8(text); }

void closeFile(std::FILE* file) {
  // fclose on a null pointer is undefined, so a file that was not given must be skipped.
  if (file != nullptr) std::fclose(file);
}

// Reads the whole file into memory and adds it as one part. When reading fails no part is added,
// and the callers then give up with kMissingArgument instead of sending an incomplete form.
bool addFile(CMultipartBody& body, const char* name, const char* fileName, const char* type,
             std::FILE* file) {
  std::string bytes;
  if (!ReadFileBytes(file, bytes)) return false;
  body.AddFile(name, fileName, type, bytes);
  return true;
}

}  // namespace

// Method names are appended to base_ with nothing in between, so the address has to bring its own
// trailing slash.
CShareAPI::CShareAPI(const std::u16string& baseAddress) : base_(utf8(baseAddress)) {}

std::u16string CShareAPI::ConfiguredAddress() { return ReadWebSetting(u"SharePortalAddress", u""); }

// With a second text the token is the MD5 of first, the hex MD5 of second, and key, joined in that
// order; without one it is the MD5 of first and key alone. The order is part of what the service
// compares, so it must not change.
std::string CShareAPI::MakeToken(const std::string& first, const std::string& second,
                                 const std::string& key) {
  if (second.empty()) return Md5Hex(first + key);
  return Md5Hex(first + Md5Hex(second) + key);
}

// Sends one form and hands back the raw body. reply is written only on kOk, so callers can't
// mistake an old value for an answer if they check the result first.
int CShareAPI::Send(const std::string& address, const CMultipartBody& body, bool httpsOnly,
                    std::string& reply) const {
  if (!IsConfigured()) return kNoConnection;
  CBodyPostMethod post(Utf8ToWide(address), body.ContentType(), body.Finish());
  if (httpsOnly) post.SetHttpsOnly();
  if (CHttpClient().Execute(post) != 0) return kNoConnection;
  if (!post.Succeeded()) return kBadReply;
  // An answer without content counts as no connection, while an unsuccessful HTTP answer was
  // already reported as kBadReply above.
  if (post.GetBody().empty()) return kNoConnection;
  reply = post.GetBody();
  return kOk;
}

// Adds two checks to Send: the body must parse as XML, and the status inside it must be good. A
// caller that gets kOk can go straight on to parsing the content.
int CShareAPI::Call(const char* name, const CMultipartBody& body, bool httpsOnly, CXmlReply& reply) const {
  std::string bytes;
  const int result = Send(base_ + name, body, httpsOnly, bytes);
  if (result != kOk) return result;
  if (!reply.Parse(bytes)) return kBadReply;
  return CheckStatus(reply);
}

int CShareAPI::CallForList(const char* name, const CMultipartBody& body, bool httpsOnly, int& count,
                           std::vector<CProject>& list) const {
  CXmlReply reply;
  const int result = Call(name, body, httpsOnly, reply);
  return result != kOk ? result : ParseProjectList(reply, count, list);
}

// The key and the version arrive as bare text, not XML, so this goes to Send directly and skips
// the parsing and status check in Call. The size limit is the only test of the content.
int CShareAPI::ShortReply(const char* name, std::string& text) const {
  std::string bytes;
  const int result = Send(base_ + name, CMultipartBody("myboundary"), false, bytes);
  if (result != kOk) return result;
  if (bytes.size() > kMaxKeyBytes) return kBadReply;
  text = bytes;
  return kOk;
}

int CShareAPI::GetKey(std::string& key) { return ShortReply("get_key", key); }

int CShareAPI::SigningKey(std::string& key) {
  // Tested first so that no key is requested when signing is impossible. Callers fetch a new key
  // for each signed operation, which therefore costs two requests.
  if (!CanSign()) return kNoSigning;
  return GetKey(key);
}

int CShareAPI::GetVersion(std::string& version) { return ShortReply("get_version", version); }

// Needs user_ as filled by Login or CreateUser, and a key just fetched by SigningKey. The password
// enters only through the hash in the token.
void CShareAPI::AddCredentials(CMultipartBody& body, const std::string& key) const {
  body.AddField("uid", utf8(user_.id));
  body.AddField("token", MakeToken(utf8(user_.email), utf8(user_.password), key));
}

int CShareAPI::ForgetPassword(const std::u16string& email) {
  std::string key;
  int result = SigningKey(key);
  if (result != kOk) return result;
  if (email.empty()) return kMissingArgument;
  CMultipartBody body("myboundary");
  body.AddField("umail", utf8(email));
  // Nobody need be logged in here, so the empty second text selects the token made from email and
  // key alone.
  body.AddField("token", MakeToken(utf8(email), "", key));
  CXmlReply reply;
  return Call("forget_password", body, true, reply);
}

int CShareAPI::CreateUser(const std::u16string& email, const std::u16string& password,
                          const std::u16string& name, int32_t location) {
  // Cleared before anything can fail, so an unsuccessful attempt also ends an earlier login.
  loggedIn_ = false;
  std::string key;
  int result = SigningKey(key);
  if (result != kOk) return result;
  if (email.empty() || password.empty() || name.empty()) return kMissingArgument;
  CMultipartBody body("myboundary");
  body.AddField("user[email]", utf8(email));
  body.AddField("user[password]", utf8(password));
  body.AddField("user[name]", utf8(name));
  body.AddField("user[location]", std::to_string(location));
  // Unlike MakeToken, this joins the password itself, not its hash, between email and key.
  body.AddField("token", Md5Hex(utf8(email) + utf8(password) + key));
  CXmlReply reply;
  result = Call("add_user", body, true, reply);
  if (result == kOk) result = ParseUser(reply, user_);
  if (result != kOk) return result;
  // The typed values are kept over whatever the reply held, because AddCredentials builds later
  // tokens from this email and password.
  user_.email = email;
  user_.password = password;
  user_.name = name;
  user_.location = location;
  loggedIn_ = true;
  return kOk;
}

// As in CreateUser, an earlier login ends as soon as this is called, even if the new one fails.
// The password is not sent as a field; it only goes into the token.
int CShareAPI::Login(const std::u16string& email, const std::u16string& password) {
  loggedIn_ = false;
  std::string key;
  int result = SigningKey(key);
  if (result != kOk) return result;
  if (email.empty() || password.empty()) return kMissingArgument;
  CMultipartBody body("myboundary");
  body.AddField("umail", utf8(email));
  body.AddField("token", MakeToken(utf8(email), utf8(password), key));
  CXmlReply reply;
  result = Call("check_user", body, true, reply);
  if (result == kOk) result = ParseUser(reply, user_);
  if (result != kOk) return result;
  // Set only after the service has accepted them, since later tokens are computed from these two.
  user_.email = email;
  user_.password = password;
  loggedIn_ = true;
  return kOk;
}

int CShareAPI::UpdateUser(const CUser& wanted) {
  if (!loggedIn_) return kNotLoggedIn;
  std::string key;
  int result = SigningKey(key);
  if (result != kOk) return result;
  CMultipartBody body("myboundary");
  // The wanted password is sent every time, whereas name and location go out only when they differ
  // from user_. The token below is still computed from the password held in user_, not the wanted
  // one.
  body.AddField("user[password]", utf8(wanted.password));
  if (wanted.name != user_.name) body.AddField("user[name]", utf8(wanted.name));
  if (wanted.location != user_.location) body.AddField("user[location]", std::to_string(wanted.location));
  AddCredentials(body, key);
  CXmlReply reply;
  result = Call("update_user", body, true, reply);
  return result != kOk ? result : ParseUser(reply, user_);
}

// Common path of the signed calls that need at most one identifier. A null id leaves the field
// out, as the two list queries do; the user's own identifier travels separately as uid.
int CShareAPI::CallForUser(const char* name, const std::u16string* id, CXmlReply& reply) {
  if (!loggedIn_) return kNotLoggedIn;
  std::string key;
  const int result = SigningKey(key);
  if (result != kOk) return result;
  CMultipartBody body("myboundary");
  if (id != nullptr) body.AddField("id", utf8(*id));
  AddCredentials(body, key);
  return Call(name, body, true, reply);
}

int CShareAPI::DeleteUser() {
  CXmlReply reply;
  const int result = CallForUser("delete_user", &user_.id, reply);
  // The login ends only when the service confirms the deletion; after a failure the user can try
  // again without logging in.
  if (result == kOk) loggedIn_ = false;
  return result;
}

int CShareAPI::UploadProject(CProject& project, std::FILE* icon, std::FILE* package) {
  if (!loggedIn_) return kNotLoggedIn;
  if (project.name.empty()) return kMissingArgument;
  std::string key;
  int result = SigningKey(key);
  CMultipartBody body("myboundary");
  // A failed key request falls through instead of returning, so that the files are still closed
  // below.
  if (result == kOk) {
    body.AddField("project[parent_id]", utf8(project.parent_id));
    body.AddField("project[name]", utf8(project.name));
    // Empty optional texts are left out of a new project, while UpdateProject sends them even when
    // empty.
    if (!project.description.empty()) body.AddField("project[description]", utf8(project.description));
    if (!project.client_data.empty()) body.AddField("project[client_data]", utf8(project.client_data));
    if (!project.tags.empty()) body.AddField("tags", utf8(project.tags));
    body.AddField("project[location]", std::to_string(project.location));
    body.AddField("project[mode]", std::to_string(project.mode));
    body.AddField("project[editor_choice]", std::to_string(project.editor_choice));
    body.AddField("project[private]", std::to_string(project.isPrivate));
    AddCredentials(body, key);
    if (!addFile(body, "project[icon]", "icon.img", "img/jpeg", icon) ||
        !addFile(body, "file[zgpx]", "gpx.zgpx", "zgpx", package)) {
      result = kMissingArgument;
    }
  }
  // The file contents are already in the body, so both handles can be closed before the request,
  // whether or not the steps above succeeded.
  closeFile(icon);
  closeFile(package);
  if (result != kOk) return result;
  CXmlReply reply;
  result = Call("add_project", body, true, reply);
  return result != kOk ? result : ParseFirstProject(reply, project);
}

int CShareAPI::UpdateProject(CProject& project, std::FILE* icon, std::FILE* package) {
  if (!loggedIn_) return kNotLoggedIn;
  std::string key;
  int result = SigningKey(key);
  if (result != kOk) return result;
  CMultipartBody body("myboundary");
  body.AddField("id", utf8(project.id));
  body.AddField("project[parent_id]", utf8(project.parent_id));
  body.AddField("project[name]", utf8(project.name));
  // Sent even when empty, so that a text the user has cleared reaches the service as cleared.
  body.AddField("project[description]", utf8(project.description));
  body.AddField("project[client_data]", utf8(project.client_data));
  body.AddField("tags", utf8(project.tags));
  body.AddField("project[location]", std::to_string(project.location));
  body.AddField("project[mode]", std::to_string(project.mode));
  body.AddField("project[editor_choice]", std::to_string(project.editor_choice));
  body.AddField("project[private]", std::to_string(project.isPrivate));
  body.AddField("project[rate_count]", std::to_string(project.rate_count));
  body.AddField("project[ranking]", std::to_string(project.ranking));
  AddCredentials(body, key);
  // A null file leaves its part out, so a project's details can be updated without sending icon or
  // package again.
  if ((icon != nullptr && !addFile(body, "project[icon]", "icon.img", "img/jpeg", icon)) ||
      (package != nullptr && !addFile(body, "file[zgpx]", "gpx.zgpx", "zgpx", package))) {
    return kMissingArgument;
  }
  CXmlReply reply;
  result = Call("update_project", body, true, reply);
  return result != kOk ? result : ParseFirstProject(reply, project);
}

int CShareAPI::DeleteProject(const std::u16string& projectId) {
  CXmlReply reply;
  return CallForUser("delete_project", &projectId, reply);
}

int CShareAPI::QueryProject(const std::u16string& projectId, CProject& project) {
  CXmlReply reply;
  const int result = CallForUser("query_project", &projectId, reply);
  return result != kOk ? result : ParseFirstProject(reply, project);
}

// Takes a full address, unlike Call, which appends a method name to base_. The body is held in
// memory until it is complete, so a failed request writes nothing to file.
int CShareAPI::Download(const std::u16string& address, const CMultipartBody& body, bool httpsOnly,
                        std::FILE* file) const {
  const std::string target = utf8(address);
  // An address that does not begin with base_ is turned down here, before any request is made.
  if (file == nullptr || target.compare(0, base_.size(), base_) != 0) return kMissingArgument;
  std::string bytes;
  const int result = Send(target, body, httpsOnly, bytes);
  if (result != kOk) return result;
  // A short write, for instance on a full disk, is also reported as kNoConnection.
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() ? kOk : kNoConnection;
}

int CShareAPI::DownloadIcon(const std::u16string& iconAddress, std::FILE* file) {
  if (!loggedIn_) return kNotLoggedIn;
  return Download(iconAddress, CMultipartBody("myboundary"), false, file);
}

int CShareAPI::DownloadProject(const std::u16string& packageAddress, std::FILE* file) {
  if (!loggedIn_) return kNotLoggedIn;
  std::string key;
  const int result = SigningKey(key);
  if (result != kOk) return result;
  CMultipartBody body("myboundary");
  AddCredentials(body, key);
  return Download(packageAddress, body, true, file);
}

int CShareAPI::GetMyProjects(int& count, std::vector<CProject>& list) {
  CXmlReply reply;
  const int result = CallForUser("get_my_projects", nullptr, reply);
  return result != kOk ? result : ParseProjectList(reply, count, list);
}

int CShareAPI::GetEditorChoices(int& count, std::vector<CProject>& list) {
  std::string key;
  const int result = GetKey(key);
  if (result != kOk) return result;
  return CallForList("get_editor_choices", CMultipartBody("myboundary"), false, count, list);
}

// Zero and empty text mean no restriction and add no field. Only sort value 1 is passed on; with
// any other value the order is left to the service.
void CShareAPI::AddFilters(CMultipartBody& body, const std::u16string& tags, const std::u16string& name,
                           const std::u16string& description, int sort, int32_t location,
                           int32_t mode) const {
  if (sort == 1) body.AddField("sortby", "hot");
  if (location != 0) body.AddField("location", std::to_string(location));
  if (mode != 0) body.AddField("mode", std::to_string(mode));
  if (!tags.empty()) body.AddField("tags", utf8(tags));
  if (!name.empty()) body.AddField("name", utf8(name));
  if (!description.empty()) body.AddField("description", utf8(description));
}

int CShareAPI::SearchProjects(const std::u16string& tags, const std::u16string& name,
                              const std::u16string& description, int sort, int32_t location, int32_t mode,
                              int& count, std::vector<CProject>& list, int pageNumber, int pageSize,
                              int* total) {
  std::string key;
  int result = GetKey(key);
  if (result != kOk) return result;
  // The total costs an extra request and is made only when asked for. If counting fails, the
  // search is not sent and count and list stay as they were.
  if (total != nullptr) {
    CMultipartBody countBody("myboundary");
    AddFilters(countBody, tags, name, description, sort, location, mode);
    CXmlReply reply;
    result = Call("count_projects", countBody, false, reply);
    if (result == kOk) result = ParseProjectCount(reply, *total);
    if (result != kOk) return result;
  }
  CMultipartBody body("myboundary");
  // Uses the same filters as the count, so that total and pages describe the same set; only the
  // page fields differ. Change filters in AddFilters to keep the two in step.
  AddFilters(body, tags, name, description, sort, location, mode);
  body.AddField("page_num", std::to_string(pageNumber));
  body.AddField("page_size", std::to_string(pageSize));
  return CallForList("search_projects", body, false, count, list);
}

int CShareAPI::GetMyDownloadProjects(int& count, std::vector<CProject>& list) {
  CXmlReply reply;
  const int result = CallForUser("get_my_download_projects", nullptr, reply);
  return result != kOk ? result : ParseProjectList(reply, count, list);
}

int CShareAPI::DeleteDownloadRecord(const std::u16string& projectId) {
  CXmlReply reply;
  return CallForUser("delete_download_record", &projectId, reply);
}

int CShareAPI::GetUserProjects(const std::u16string& userId, int& count, std::vector<CProject>& list) {
  if (!loggedIn_) return kNotLoggedIn;
  std::string key;
  const int result = SigningKey(key);
  if (result != kOk) return result;
  CMultipartBody body("myboundary");
  // Here uid names the user whose projects are wanted, so AddCredentials, which would send the
  // caller's own identifier under that name, can't be used. The token still comes from the
  // logged-in user.
  body.AddField("uid", utf8(userId));
  body.AddField("token", MakeToken(utf8(user_.email), utf8(user_.password), key));
  return CallForList("get_user_projects", body, true, count, list);
}
