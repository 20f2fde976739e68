/*
 * Sends requests to the Graph interface and the web application through a few shared helpers. The
 * public functions put together an address and their fields; graphGet or post then refuses an
 * empty address, adds the token where there is one and passes the request to run, which turns the
 * outcome into 0, 1 or 2. Addresses are read from the settings at each call, and an empty address
 * is the sign passed along that nothing may be sent.
 */
#include "wayfarn/SocialWebClient.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "CHttpClient.h"
#include "CHttpMethod.h"
#include "WebSettings.h"
#include "WebText.h"

namespace {

using Field = std::pair<const char16_t*, const std::u16string*>;

// The path must begin with "/" and have its ids escaped already. An empty base gives an empty
// result rather than a bare path, so that callers can recognise it.
std::u16string graphAddress(const std::u16string& path) {
  const std::u16string base = ReadWebSetting(u"FacebookGraphAddress", u"https://graph.facebook.com");
  return base.empty() ? base : base + path;
}

// The script folder is joined on without a separator, so the WebAppAddress setting has to end with
// "/", unlike the Graph address.
std::u16string webAppAddress(const char16_t* script) {
  const std::u16string base = ReadWebSetting(u"WebAppAddress", u"");
  return base.empty() ? base : base + u"facebookApp/api_v2/" + script;
}

// For one path segment such as an id, not for a whole path, whose slashes are added afterwards.
std::u16string escaped(const std::u16string& segment) { return Utf8ToWide(UrlEscape(WideToUtf8(segment))); }

// Runs the request; the reply is written when the service answered.
int run(CHttpMethod& request, std::u16string& reply) {
  // The reply keeps whatever the caller had in it here, so the return code must be looked at
  // before the reply.
  if (CHttpClient().Execute(request) != 0) return 2;
  reply = request.GetResponse();
  // 1 for a refusal (a Graph 400 too), not 0 as for any answer: the project update and delete read
  // no reply and would take a refusal for done. The Graph requests and the other web application
  // requests read the reply whatever the code and show the error object it holds, so 1 changes
  // nothing for them.
  return request.Succeeded() ? 0 : 1;
}

// A Graph request with the token in its header; false for a token that cannot be a header value.
bool authorize(CHttpMethod& request, const std::u16string& token) {
  // A line break inside the token would end the header and start another, so control characters
  // are refused before anything is sent.
  if (std::any_of(token.begin(), token.end(), [](char16_t c) { return c < 0x20 || c == 0x7F; })) return false;
  request.AddHeader("Authorization: Bearer " + WideToUtf8(token));
  // Set together with the header, so that no request gets the token without this restriction.
  request.SetHttpsOnly();
  return true;
}

int graphGet(const std::u16string& path, const std::u16string& token, std::u16string& reply) {
  const std::u16string address = graphAddress(path);
  if (address.empty()) return 2;
  CGetMethod get(address);
  if (!authorize(get, token)) return 2;
  return run(get, reply);
}

// A multipart POST of the non-empty fields and the file parts (name, path).
int post(const std::u16string& address, const std::u16string* token, std::initializer_list<Field> fields,
         std::initializer_list<Field> files, std::u16string& reply) {
  // The web application functions that post rely on this test when WebAppAddress is not set.
  if (address.empty()) return 2;
  CPostMethod request(address);
  // A null token marks a web application request, which carries no Authorization header.
  if (token != nullptr && !authorize(request, *token)) return 2;
  // The pairs only point at the callers' strings, which stay alive because the request is finished
  // before this function returns.
  for (const auto& [name, value] : fields) {
    if (!value->empty()) request.AddField(name, *value);
  }
  // File parts are not tested for an empty path as the fields are, so callers must supply one.
  for (const auto& [name, path] : files) request.AddFile(name, *path);
  return run(request, reply);
}

}  // namespace

bool WebAppIsConfigured() { return !ReadWebSetting(u"WebAppAddress", u"").empty(); }

// In the Graph interface "me" stands for the owner of the token, so no user id is needed.
int FacebookGetMe(const std::u16string& token, std::u16string& reply) {
  return graphGet(u"/me", token, reply);
}

int FacebookCreateAlbum(const std::u16string& token, const std::u16string& name,
                        const std::u16string& message, std::u16string& reply) {
  return post(graphAddress(u"/me/albums"), &token, {{u"name", &name}, {u"message", &message}}, {}, reply);
}

// The album id becomes a path segment: album 12 gives "/12/photos". It must not be empty, or the
// path names no album.
int FacebookUploadPhoto(const std::u16string& albumId, const std::u16string& token,
                        const std::u16string& path, const std::u16string& message, std::u16string& reply) {
  return post(graphAddress(u"/" + escaped(albumId) + u"/photos"), &token, {{u"message", &message}},
              {{u"file", &path}}, reply);
}

int FacebookGetObject(const std::u16string& objectId, const std::u16string& token, std::u16string& reply) {
  return graphGet(u"/" + escaped(objectId), token, reply);
}

// Only the message, link and other values that are filled in are sent, so a message alone makes a
// plain text post.
int FacebookPostFeed(const std::u16string& token, const std::u16string& message, const std::u16string& link,
                     const std::u16string& picture, const std::u16string& name,
                     const std::u16string& description, std::u16string& reply) {
  return post(graphAddress(u"/me/feed"), &token,
              {{u"message", &message},
               {u"link", &link},
               {u"picture", &picture},
               {u"name", &name},
               {u"description", &description}},
              {}, reply);
}

// Uses GET and so does not go through post, which is why it tests for the unset address itself.
int WebAppRequestHtmlLink(std::u16string& reply) {
  const std::u16string address = webAppAddress(u"requestHtmlLink.php");
  if (address.empty()) return 2;
  CGetMethod get(address);
  return run(get, reply);
}

int WebAppUploadMapFile(const std::u16string& userId, const std::u16string& mapAddress,
                        const std::u16string& pageVersion, const std::u16string& pagePath,
                        std::u16string& reply) {
  return post(webAppAddress(u"uploadGMapFile.php"), nullptr,
              {{u"fbUserId", &userId}, {u"gmapFileLink", &mapAddress}, {u"htmlVer", &pageVersion}},
              {{u"file", &pagePath}}, reply);
}

int WebAppUploadPictureLink(const std::u16string& mapAddress, const std::u16string& pictureAddress,
                            std::u16string& reply) {
  return post(webAppAddress(u"uploadPictureLink.php"), nullptr,
              {{u"gmapFileLink", &mapAddress}, {u"pictureLink", &pictureAddress}}, {}, reply);
}

// A value passed as empty does not reach the service, so here empty means "not given" and not
// "make it blank".
int WebAppUpdateProject(const std::u16string& postId, const std::u16string& mapAddress,
                        const std::u16string& projectName, const std::u16string& description,
                        const std::u16string& pictureAddress, std::u16string& reply) {
  return post(webAppAddress(u"updateProject.php"), nullptr,
              {{u"fbPostId", &postId},
               {u"gmapFileLink", &mapAddress},
               {u"projectName", &projectName},
               {u"description", &description},
               {u"pictureLink", &pictureAddress}},
              {}, reply);
}

int WebAppDeleteProject(const std::u16string& projectId, const std::u16string& userId,
                        std::u16string& reply) {
  return post(webAppAddress(u"deleteProject.php"), nullptr,
              {{u"projectID", &projectId}, {u"userID", &userId}}, {}, reply);
}
