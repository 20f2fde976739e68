#pragma once

#include <functional>
#include <string>
#include <vector>

#include "wayfarn/FacebookWebConfig.h"
#include "utList.h"

class CPhoto;
struct vrkLine_C;

// What an upload needs of the windows: messages, work that must run on the user-interface thread
// (store writes, the trace), progress and opening an address in the user's browser. The upload
// itself may run on a worker thread, which never waits for the user-interface thread: a host hands
// messages and work over without waiting, and the work owns what it uses.
class SocialUploadHost_I {
 public:
  virtual ~SocialUploadHost_I() = default;
  virtual void ShowMessage(const std::u16string& text) = 0;
  virtual void OnGuiThread(const std::function<void()>& work) = 0;
  virtual void SetProgress(int position, int range, const std::u16string& text) = 0;
  virtual void OpenAddress(const std::u16string& address) = 0;
};

// One photo of an upload, read on the user-interface thread before the run, so that the run's
// worker reads nothing of the live photo.
struct FacebookPhotoUpload_S {
  CPhoto* photo;           // told its shared ids, on the user-interface thread
  std::u16string source;   // the photo's file
  std::u16string comment;  // goes into the caption
  bool bound;              // the photo stands on the trip: only such a photo keeps its shared ids
};

// The publishing of a trip to the social network: the photos into an album named after the trip,
// the trip's map page to the maker's web application, and the wall post. The token lives here, in
// memory only; it goes into no address, page, file or trace line.
class FacebookUploader {
 public:
  FacebookUploader(FacebookWebConfig_S config, SocialUploadHost_I& host);

  void SetToken(const std::u16string& token) { m_token = token; }
  const std::u16string& Token() const { return m_token; }
  void SetUserId(const std::u16string& id) { m_userId = id; }
  const std::u16string& UserId() const { return m_userId; }
  const std::u16string& HtmlLink() const { return m_htmlLink; }
  // The private folder of the run's scaled photos and page; without one the steps that write
  // files fail.
  void SetWorkFolder(const std::u16string& folder) { m_workFolder = folder; }
  const FacebookWebConfig_S& Config() const { return m_config; }

  // The user's id from the social network; empty on any failure.
  std::u16string FetchUserId();
  // User-interface thread, before UploadPhotos: what the upload of each photo takes.
  static std::vector<FacebookPhotoUpload_S> PhotoUploads(const std::vector<CPhoto*>& photos);
  // Asks for the map page address, then uploads the photos (scaled to maxEdge, 0 as they are) into
  // an album of that name (the trip's); true when every photo went up (or there was none).
  bool UploadPhotos(const std::u16string& albumName, const std::vector<FacebookPhotoUpload_S>& photos,
                    int maxEdge);
  // User-interface thread, before UploadMapPage: writes the trip page into the work folder and
  // takes the first photo's shared thumbnail for the trip picture. False when it was not written.
  bool WriteMapPage(utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos);
  // Uploads the page that WriteMapPage wrote and settles the trip picture: pageLink and pictureLink
  // get the addresses for the post. True when the page went up.
  bool UploadMapPage(std::u16string& pageLink, std::u16string& pictureLink);
  // Posts to the user's wall and registers the post with the web application; true when both
  // were accepted. Opens the social network's home page then.
  bool PostToWall(const std::u16string& message, const std::u16string& pageLink, const std::u16string& pictureLink,
                  const std::u16string& name, const std::u16string& description);

  // The number of the next scaled photo file "P%03d.jpg" of the process.
  static int NextPhotoNumber();

 private:
  void Trace(const char16_t* line);
  // The reply rule: a reply that is not an object is shown and fails; the member otherwise.
  bool ReadMember(int status, const std::u16string& reply, const char16_t* name, std::u16string& value);
  bool NeedToken();
  std::u16string QueryHtmlLink();
  std::u16string CreateAlbum(const std::u16string& name);
  std::u16string UploadPhoto(const std::u16string& albumId, const FacebookPhotoUpload_S& photo, int maxEdge);
  bool GetPhotoLink(const std::u16string& photoId, std::u16string& source, std::u16string& picture);
  bool SettlePictureLink(std::u16string& pictureLink);

  FacebookWebConfig_S m_config;
  SocialUploadHost_I& m_host;
  std::u16string m_token;
  std::u16string m_userId;
  std::u16string m_htmlLink;
  std::u16string m_workFolder;
  // What WriteMapPage left for UploadMapPage: the page written (empty for none) and the thumbnail.
  std::u16string m_pagePath;
  std::u16string m_pageThumb;
};
