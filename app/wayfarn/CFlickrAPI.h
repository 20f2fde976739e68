#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wayfarn/CFlickrAuth.h"
#include "wayfarn/CUploadPhotoInfo.h"

class CXmlReply;

// One size the service made of an uploaded photo.
struct FlickrSize_S {
  std::u16string label;
  int width = 0;
  int height = 0;
  std::u16string source;  // address of the image file
  std::u16string url;     // address of the photo's page at that size
};

// Client of the Flickr REST and upload interfaces for one account. The API key, the shared secret
// and the three service addresses are settings (FlickrApiKey, FlickrSecret, FlickrRestAddress,
// FlickrUploadAddress, FlickrWebAddress). Results: 0 success, 1 a failure status from the service,
// 2 no reply or an unreadable one, 3 the photo cannot be read, 5 the size query failed, 6 setting
// the location failed, 8 (kSigningUnavailable) nothing sent because requests cannot be signed.
class CFlickrAPI {
 public:
  static constexpr int kMaxSizes = 8;

  explicit CFlickrAPI(const CFlickrAuth_C& account);

  static int GetFrob(std::u16string& frob);
  // The sign-in page for the browser.
  static void GetAuthUrl(const std::u16string& frob, std::u16string& address);
  static int GetToken(const std::u16string& frob, CFlickrAuth_C& account);

  // False when the account has no user id.
  bool GetMapUrl(std::u16string& address) const;
  int UploadPhoto(const std::u16string& path, const CUploadPhotoInfo& info, std::u16string& photoId,
                  std::u16string& imageAddress);
  // At most kMaxSizes sizes; 0, 5 or 2.
  int GetSizes(const std::u16string& photoId, std::vector<FlickrSize_S>& sizes);
  // 0, 6 or 2.
  int SetLocation(const std::u16string& photoId, double latitude, double longitude);

  // The readings of the service's replies. ReadStatus: 0 for an XML body with stat "ok", 1 for
  // another stat, 2 for an unreadable body; the others 0, or 2 when the reply lacks what they read.
  static int ReadStatus(std::string_view body, CXmlReply& reply);
  // The text of the root's first element: the frob, or the id of an uploaded photo.
  static int ReadFirstText(const CXmlReply& reply, std::u16string& text);
  static int ReadToken(const CXmlReply& reply, CFlickrAuth_C& account);
  static int ReadSizes(const CXmlReply& reply, std::vector<FlickrSize_S>& sizes);

  // Name and UTF-8 value of a request parameter.
  using Param = std::pair<std::string, std::string>;
  // MD5 of the secret followed by every name and value, in ascending order of name.
  static std::string Signature(const std::string& secret, std::vector<Param> params);

 private:
  // A signed GET of the REST interface with the parameters in request order: 0, 1 or 2.
  static int Call(const std::vector<Param>& params, bool withToken, CXmlReply& reply);

  CFlickrAuth_C account_;
};
