/*
 * Checks a locr account and uploads photos to it, proving the account with a token instead of
 * sending the password itself. For each authenticated request GetApiSignature fetches a signature,
 * which MakeAuthToken combines with the hashed password. UploadPhoto runs CheckAccount first and
 * then fetches a second signature for its own post.
 */
#include "wayfarn/CLocrAPI.h"

#include <cstdio>

#include "CHttpClient.h"
#include "CHttpMethod.h"
#include "CMultipartBody.h"
#include "CXmlReply.h"
#include "WebSettings.h"
#include "WebText.h"
#include "utFiles.h"

namespace {

std::string apiAddress() { return WideToUtf8(ReadWebSetting(u"LocrApiAddress", u"")); }

std::string shortNumber(double value) {
  char text[64];
  // Up to six significant digits are written without trailing zeros, so 24.5 gives "24.5".
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The first flag that is set wins, in the order public, friends, family: a photo marked both
// public and family gives "0", and one without a flag gives "1000".
const char* privacy(const CUploadPhotoInfo& info) {
  if (info.isPublic) return "0";
  if (info.friends) return "500";
  if (info.family) return "800";
  return "1000";
}

// 2 for no reply or an unreadable one, else 0 with the reply parsed.
int readReply(CHttpMethod& request, CXmlReply& reply) {
  // The chain stops at the first failure, so the body is parsed only after a completed and
  // successful exchange.
  if (CHttpClient().Execute(request) != 0 || !request.Succeeded() || !reply.Parse(request.GetBody()))
    return 2;
  return 0;
}

bool statusOk(const CXmlReply& reply) { return CXmlReply::Attribute(reply.Root(), "status") == "ok"; }

}  // namespace

// The member is a reference, so the account must outlive this client. A user name or password
// changed in it later is used by the next request.
CLocrAPI::CLocrAPI(const CLocrAuth_C& account) : account_(account) {}

bool CLocrAPI::IsConfigured() { return !apiAddress().empty(); }

bool CLocrAPI::GetApiSignature(std::string& signature) {
  if (!IsConfigured()) return false;
  CGetMethod get(Utf8ToWide(apiAddress() + "/api/get_api_signature.php"));
  if (CHttpClient().Execute(get) != 0 || !get.Succeeded() || get.GetBody().empty()) return false;
  signature = get.GetBody();
  return true;
}

bool CLocrAPI::MakeAuthToken(const CLocrAuth_C& account, const std::string& signature, std::string& token) {
  // The inner digest goes in as text with the signature appended directly, so the order of the two
  // parts matters.
  token = Md5Hex(Md5Hex(WideToUtf8(account.password)) + signature);
  return true;
}

int CLocrAPI::CheckAccount() {
  std::string signature, token;
  if (!IsConfigured()) return 1;
  if (!CanSign()) return kSigningUnavailable;
  if (!GetApiSignature(signature)) return 1;
  MakeAuthToken(account_, signature, token);
  // The values are escaped: a blank, '&' or '#' in them would otherwise change the request.
  CGetMethod get(Utf8ToWide(
      apiAddress() + "/api/get_account_xml.php?auth_user_name=" + UrlEscape(WideToUtf8(account_.userName)) +
      "&api_signature=" + UrlEscape(signature) + "&auth_token=" + token));
  get.SetHttpsOnly();
  CXmlReply reply;
  if (readReply(get, reply) != 0) return 2;
  return statusOk(reply) ? 0 : 7;
}

int CLocrAPI::UploadPhoto(const std::u16string& path, const CUploadPhotoInfo& info) {
  const int check = CheckAccount();
  if (check == kSigningUnavailable) return check;
  if (check != 0) return 7;
  std::string signature, token;
  if (!GetApiSignature(signature)) return 2;
  MakeAuthToken(account_, signature, token);

  CMultipartBody body("MireloBoundry");
  body.AddField("auth_user_name", WideToUtf8(account_.userName));
  body.AddField("api_signature", signature);
  body.AddField("auth_token", token);
  const std::string fileName = WideToUtf8(path);
  // Only the part after the last slash or backslash is sent: in "/pics/a.jpg" that slash is at
  // index 5, so the name starts at 6. Without a separator npos + 1 wraps to 0 and the whole text
  // is kept.
  body.AddField("photo_name", fileName.substr(fileName.find_last_of("/\\") + 1));
  if (!info.title.empty()) body.AddField("caption", WideToUtf8(info.title));
  if (!info.description.empty()) body.AddField("description", WideToUtf8(info.description));
  if (!info.tags.empty()) body.AddField("tags", WideToUtf8(info.tags));
  body.AddField("privacy", privacy(info));
  body.AddField("latitude", shortNumber(info.latitude));
  body.AddField("longitude", shortNumber(info.longitude));

  std::FILE* file = utFileOpen(path.c_str(), u"rb");
  std::string photo;
  const bool read = ReadFileBytes(file, photo);
  if (file != nullptr) utFileClose(file);
  if (!read) return 3;
  body.AddFile("file", fileName, "img/jpeg", photo);

  CBodyPostMethod post(Utf8ToWide(apiAddress() + "/api/post_photo_xml.php"), body.ContentType(),
                       body.Finish());
  post.SetHttpsOnly();
  CXmlReply reply;
  if (readReply(post, reply) != 0) return 2;
  return statusOk(reply) ? 0 : 1;
}
