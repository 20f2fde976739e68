/*
 * Signs requests with the shared secret, sends them and reads the XML replies by element position.
 * Sign-in runs GetFrob, then GetAuthUrl for the browser page where the user grants access, then
 * GetToken with the same frob; the account filled there is what a client object is built from. The
 * REST requests go through Call, whereas UploadPhoto sends its own multipart post and then uses
 * GetSizes and SetLocation on the new photo. Settings are read again through readConfig for each
 * request instead of being kept in the object.
 */
#include "wayfarn/CFlickrAPI.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CHttpClient.h"
#include "CHttpMethod.h"
#include "CMultipartBody.h"
#include "CXmlReply.h"
#include "WebSettings.h"
#include "WebText.h"
#include "utFiles.h"

namespace {

struct FlickrConfig {
  std::string apiKey;
  std::string secret;
  std::string restAddress;
  std::string uploadAddress;
  std::string webAddress;
};

FlickrConfig readConfig() {
  return {WideToUtf8(ReadWebSetting(u"FlickrApiKey", u"7ef7f0414df738c5a9618f8385ea7617")),
          WideToUtf8(ReadWebSetting(u"FlickrSecret", u"a5bb5c972954696d")),
          WideToUtf8(ReadWebSetting(u"FlickrRestAddress", u"https://api.flickr.com/services/rest/")),
          WideToUtf8(ReadWebSetting(u"FlickrUploadAddress", u"https://up.flickr.com/services/upload/")),
          WideToUtf8(ReadWebSetting(u"FlickrWebAddress", u"https://www.flickr.com"))};
}

// Only the values are escaped, so names must be fit for a URL as they stand. The order of params
// is kept: a=1 and b=2 give "a=1&b=2".
std::string query(const std::vector<CFlickrAPI::Param>& params) {
  std::string text;
  for (const auto& [name, value] : params) {
    if (!text.empty()) text += '&';
    text += name + "=" + UrlEscape(value);
  }
  return text;
}

std::string degrees(double value) {
  char text[64];
  // Six decimals are written, so 25.5 gives "25.500000"; a coordinate between -180 and 180 needs
  // at most 11 characters of the buffer.
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// 0 for a completed 2xx exchange whose body is XML with stat "ok", 1 for another stat, 2 otherwise.
int readReply(const CHttpMethod& request, CXmlReply& reply) {
  return request.Succeeded() ? CFlickrAPI::ReadStatus(request.GetBody(), reply) : 2;
}

bool isMedium(const std::string& label) {
  static constexpr std::string_view kMedium = "medium";
  // Only the label is lowered, so kMedium must stay in lower case. Both ends are passed, so the
  // lengths must match as well: "Medium" passes and "Medium 640" does not.
  return std::equal(label.begin(), label.end(), kMedium.begin(), kMedium.end(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

}  // namespace

// The account is copied, so a token that the caller obtains later does not reach this object; a
// new client has to be built from it.
CFlickrAPI::CFlickrAPI(const CFlickrAuth_C& account) : account_(account) {}

// The list is taken by value, so sorting leaves the caller's request order alone. Names and
// unescaped values are joined without separators: secret "s" with b=2 and a=1 hashes "sa1b2".
std::string CFlickrAPI::Signature(const std::string& secret, std::vector<Param> params) {
  std::sort(params.begin(), params.end(), [](const Param& a, const Param& b) { return a.first < b.first; });
  std::string text = secret;
  for (const auto& [name, value] : params) text += name + value;
  return Md5Hex(text);
}

int CFlickrAPI::Call(const std::vector<Param>& params, bool withToken, CXmlReply& reply) {
  const FlickrConfig config = readConfig();
  if (config.restAddress.empty()) return 2;
  if (!CanSign()) return kSigningUnavailable;
  // The raw values are signed and query escapes them only afterwards. Signing escaped text would
  // give a different digest for any value that needs escaping, such as one with a blank.
  const std::string signature = Signature(config.secret, params);
  CGetMethod get(Utf8ToWide(config.restAddress + "?" + query(params) + "&api_sig=" + signature));
  if (withToken) get.SetHttpsOnly();
  if (CHttpClient().Execute(get) != 0) return 2;
  return readReply(get, reply);
}

int CFlickrAPI::ReadStatus(std::string_view body, CXmlReply& reply) {
  if (!reply.Parse(body)) return 2;
  return CXmlReply::Attribute(reply.Root(), "stat") == "ok" ? 0 : 1;
}

int CFlickrAPI::ReadFirstText(const CXmlReply& reply, std::u16string& text) {
  xmlNode* node = CXmlReply::ChildElement(reply.Root(), 0);
  if (node == nullptr) return 2;
  text = Utf8ToWide(CXmlReply::Content(node));
  return 0;
}

int CFlickrAPI::ReadToken(const CXmlReply& reply, CFlickrAuth_C& account) {
  xmlNode* auth = CXmlReply::ChildElement(reply.Root(), 0);
  xmlNode* token = CXmlReply::ChildElement(auth, 0);
  xmlNode* perms = CXmlReply::ChildElement(auth, 1);
  xmlNode* user = CXmlReply::ChildElement(auth, 2);
  // The three elements are found by position, not by name. The account is written only when all of
  // them are present, so a short reply leaves it unchanged.
  if (token == nullptr || perms == nullptr || user == nullptr) return 2;
  account.token = Utf8ToWide(CXmlReply::Content(token));
  account.perms = Utf8ToWide(CXmlReply::Content(perms));
  account.userId = Utf8ToWide(CXmlReply::Attribute(user, "nsid"));
  account.userName = Utf8ToWide(CXmlReply::Attribute(user, "username"));
  account.fullName = Utf8ToWide(CXmlReply::Attribute(user, "fullname"));
  return 0;
}

int CFlickrAPI::ReadSizes(const CXmlReply& reply, std::vector<FlickrSize_S>& sizes) {
  xmlNode* list = CXmlReply::ChildElement(reply.Root(), 0);
  if (list == nullptr) return 2;
  // The old entries go only once a size list is found. The loop then ends at the first missing
  // child, and elements beyond kMaxSizes are ignored.
  sizes.clear();
  for (int i = 0; i < kMaxSizes; ++i) {
    xmlNode* size = CXmlReply::ChildElement(list, i);
    if (size == nullptr) break;
    sizes.push_back(
        {Utf8ToWide(CXmlReply::Attribute(size, "label")), ReadDecimal(CXmlReply::Attribute(size, "width")),
         ReadDecimal(CXmlReply::Attribute(size, "height")), Utf8ToWide(CXmlReply::Attribute(size, "source")),
         Utf8ToWide(CXmlReply::Attribute(size, "url"))});
  }
  return 0;
}

int CFlickrAPI::GetFrob(std::u16string& frob) {
  const FlickrConfig config = readConfig();
  CXmlReply reply;
  const int result = Call({{"method", "flickr.auth.getFrob"}, {"api_key", config.apiKey}}, false, reply);
  return result != 0 ? result : ReadFirstText(reply, frob);
}

void CFlickrAPI::GetAuthUrl(const std::u16string& frob, std::u16string& address) {
  const FlickrConfig config = readConfig();
  const std::string frobText = WideToUtf8(frob);
  // The address below carries exactly these three parameters, so a change to one, such as the
  // permission, must be made in both places.
  const std::string signature =
      Signature(config.secret, {{"api_key", config.apiKey}, {"frob", frobText}, {"perms", "write"}});
  address = Utf8ToWide(config.webAddress + "/services/auth/?api_key=" + UrlEscape(config.apiKey) +
                       "&perms=write&frob=" + UrlEscape(frobText) + "&api_sig=" + signature);
}

int CFlickrAPI::GetToken(const std::u16string& frob, CFlickrAuth_C& account) {
  const FlickrConfig config = readConfig();
  CXmlReply reply;
  const int result =
      Call({{"method", "flickr.auth.getToken"}, {"api_key", config.apiKey}, {"frob", WideToUtf8(frob)}},
           false, reply);
  return result != 0 ? result : ReadToken(reply, account);
}

bool CFlickrAPI::GetMapUrl(std::u16string& address) const {
  if (account_.userId.empty()) return false;
  address = Utf8ToWide(readConfig().webAddress) + u"/" + account_.userId + u"/map/";
  return true;
}

int CFlickrAPI::GetSizes(const std::u16string& photoId, std::vector<FlickrSize_S>& sizes) {
  const FlickrConfig config = readConfig();
  CXmlReply reply;
  const int result = Call({{"method", "flickr.photos.getSizes"},
                           {"api_key", config.apiKey},
                           {"photo_id", WideToUtf8(photoId)},
                           {"auth_token", WideToUtf8(account_.token)}},
                          true, reply);
  // A refusal by the service becomes 5, and every other failure, including an unavailable
  // signature, is reported as 2.
  if (result != 0) return result == 1 ? 5 : 2;
  return ReadSizes(reply, sizes);
}

int CFlickrAPI::SetLocation(const std::u16string& photoId, double latitude, double longitude) {
  const FlickrConfig config = readConfig();
  CXmlReply reply;
  const int result = Call({{"method", "flickr.photos.geo.setLocation"},
                           {"api_key", config.apiKey},
                           {"photo_id", WideToUtf8(photoId)},
                           {"lat", degrees(latitude)},
                           {"lon", degrees(longitude)},
                           {"auth_token", WideToUtf8(account_.token)}},
                          true, reply);
  // Only a refusal by the service is turned into 6; the other results pass through unchanged.
  return result == 1 ? 6 : result;
}

int CFlickrAPI::UploadPhoto(const std::u16string& path, const CUploadPhotoInfo& info, std::u16string& photoId,
                            std::u16string& imageAddress) {
  if (!CanSign()) return kSigningUnavailable;
  const FlickrConfig config = readConfig();
  const std::string token = WideToUtf8(account_.token);
  const std::string title = WideToUtf8(info.title);
  const std::string description = WideToUtf8(info.description);
  const std::string tags = WideToUtf8(info.tags);
  const std::string isPublic = info.isPublic ? "1" : "0";
  const std::string isFriend = info.friends ? "1" : "0";
  const std::string isFamily = info.family ? "1" : "0";

  // The signed set must match the form fields sent below, apart from api_sig and the photo itself.
  // An empty description, tag list or title is therefore left out of both; a field present in only
  // one of them would give a signature that the service cannot reproduce.
  std::vector<Param> signedParams = {{"api_key", config.apiKey}, {"auth_token", token}};
  if (!description.empty()) signedParams.emplace_back("description", description);
  signedParams.insert(signedParams.end(),
                      {{"is_family", isFamily}, {"is_friend", isFriend}, {"is_public", isPublic}});
  if (!tags.empty()) signedParams.emplace_back("tags", tags);
  if (!title.empty()) signedParams.emplace_back("title", title);

  CMultipartBody body("MireloBoundry");
  body.AddField("api_key", config.apiKey);
  body.AddField("auth_token", token);
  body.AddField("api_sig", Signature(config.secret, signedParams));
  if (!title.empty()) body.AddField("title", title);
  if (!description.empty()) body.AddField("description", description);
  if (!tags.empty()) body.AddField("tags", tags);
  body.AddField("is_public", isPublic);
  body.AddField("is_friend", isFriend);
  body.AddField("is_family", isFamily);

  std::FILE* file = utFileOpen(path.c_str(), u"rb");
  std::string photo;
  const bool read = ReadFileBytes(file, photo);
  // The file is closed before the outcome of the read is looked at, so a failed read does not
  // leave it open. Result 3 means that nothing has been sent yet.
  if (file != nullptr) utFileClose(file);
  if (!read) return 3;
  body.AddFile("photo", WideToUtf8(path), "img/jpeg", photo);

  if (config.uploadAddress.empty()) return 2;
  CBodyPostMethod post(Utf8ToWide(config.uploadAddress), body.ContentType(), body.Finish());
  post.SetHttpsOnly();
  if (CHttpClient().Execute(post) != 0) return 2;
  CXmlReply reply;
  const int result = readReply(post, reply);
  if (result != 0) return result;
  if (ReadFirstText(reply, photoId) != 0) return 2;

  std::vector<FlickrSize_S> sizes;
  // The photo is already at the service from here on. Results 5 and 6 therefore come with photoId
  // filled, and repeating the whole call after them would upload the photo again.
  if (GetSizes(photoId, sizes) != 0) return 5;
  // The first size labelled medium supplies the address. When there is none, imageAddress keeps
  // what the caller passed in and the result can still be 0.
  for (const FlickrSize_S& size : sizes) {
    if (isMedium(WideToUtf8(size.label))) {
      imageAddress = size.source;
      break;
    }
  }
  if (info.latitude != 0.0 && info.longitude != 0.0 &&
      SetLocation(photoId, info.latitude, info.longitude) != 0) {
    return 6;
  }
  return 0;
}
