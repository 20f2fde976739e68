/*
 * Sends photos and a map page to the web services and posts the result on the user's wall.
 * UploadPhotos comes first, because it fetches m_htmlLink, which the photo captions, the page
 * upload and the picture link all use. WriteMapPage then leaves the page path and thumb in members
 * for UploadMapPage, whose two links are meant for PostToWall. Most replies pass through
 * ReadMember, which shows the service's own error text, and all user messages, progress and GUI
 * work go through the host.
 */
#include "wayfarn/FacebookUploader.h"

#include "CPhoto.h"
#include "wayfarn/ServiceReply.h"
#include "wayfarn/SocialWebClient.h"
#include "TraceLog.h"
#include "wayfarn/TripUploadPage.h"
#include "wayfarn/WayfarnStrings.h"
#include "utLangString.h"
#include "utWString.h"

namespace {

// The status for which there is no reply to read; the code here gives up on it without showing a
// message of its own.
constexpr int kNoExchange = 2;

std::u16string String(uint32_t id) { return LoadLangString(id).GetStr(); }

// An empty folder gives the bare name; "a/b" and "a/b/" both give "a/b/name".
std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
  return folder.empty() || folder.back() == u'/' ? folder + name : folder + u'/' + name;
}

}  // namespace

FacebookUploader::FacebookUploader(FacebookWebConfig_S config, SocialUploadHost_I& host)
    : m_config(std::move(config)), m_host(host) {}

// The counter is shared by all uploaders and runs on through the program, so a second upload into
// the same work folder does not reuse a file name of the first.
int FacebookUploader::NextPhotoNumber() {
  static int next = 1;
  return next++;
}

void FacebookUploader::Trace(const char16_t* line) {
  // Only the pointer is captured, so the line must outlive the callback; the callers pass string
  // literals.
  m_host.OnGuiThread([line] { TraceLog::Instance().Write(line); });
}

// True means that the service accepted the reply, not that the member holds text, so callers still
// test value for empty. It is cleared first, so a failure leaves no older text in it.
bool FacebookUploader::ReadMember(int status, const std::u16string& reply, const char16_t* name,
                                  std::u16string& value) {
  value.clear();
  if (status == kNoExchange) return false;
  const ServiceReply parsed(reply);
  if (!parsed.Accepted()) {
    m_host.ShowMessage(parsed.Text());
    return false;
  }
  value = parsed.Member(name);
  return true;
}

bool FacebookUploader::NeedToken() {
  if (!m_token.empty()) return true;
  m_host.ShowMessage(u"AccessToken is null!");
  return false;
}

std::u16string FacebookUploader::FetchUserId() {
  if (!NeedToken()) return {};
  std::u16string reply, id;
  const int status = FacebookGetMe(m_token, reply);
  return ReadMember(status, reply, u"id", id) ? id : std::u16string();
}

std::u16string FacebookUploader::QueryHtmlLink() {
  std::u16string reply, link;
  const int status = WebAppRequestHtmlLink(reply);
  if (!ReadMember(status, reply, u"link", link)) return {};
  if (link.empty()) m_host.ShowMessage(u"Failed to get photo link!");
  return link;
}

// Copies the path, comment and bound flag up front, so that UploadPhotos reads these and touches
// the CPhoto itself only in its GUI thread callback. The photos must live until that callback has
// run.
std::vector<FacebookPhotoUpload_S> FacebookUploader::PhotoUploads(const std::vector<CPhoto*>& photos) {
  std::vector<FacebookPhotoUpload_S> uploads;
  for (CPhoto* photo : photos)
    uploads.push_back(
        {photo, photo->GetWorkingPath(), photo->GetComment(), photo->GetBoundObject() != nullptr});
  return uploads;
}

bool FacebookUploader::UploadPhotos(const std::u16string& albumName,
                                    const std::vector<FacebookPhotoUpload_S>& photos, int maxEdge) {
  Trace(u">>CUpload2FacebookWeb::UploadPhotos()\n");
  Trace(u">>_queryGMapHtmlLink()\n");
  // Fetched even when there are no photos, since UploadMapPage sends this link as well.
  m_htmlLink = QueryHtmlLink();
  if (m_htmlLink.empty()) return false;
  if (photos.empty()) return true;
  if (!NeedToken()) return false;
  Trace(u">>_CreateAlbum()\n");
  const std::u16string albumId = CreateAlbum(albumName);
  if (albumId.empty()) {
    m_host.ShowMessage(u"Can't get album id!");
    return false;
  }
  const int count = static_cast<int>(photos.size());
  // Counts from 1 for the progress text: with 3 photos, number 2 shows 2 and 3 and reads
  // photos[1]. The first photo that fails ends the run, and those already sent are not taken back
  // here.
  for (int number = 1; number <= count; ++number) {
    utWString_C line;
    Format(line, String(IDS_FB_UPLOADING_N_OF).c_str(), number, count);
    m_host.SetProgress(number, count, line.GetStr());
    const FacebookPhotoUpload_S& photo = photos[static_cast<size_t>(number - 1)];
    Trace(u">>_UploadPhoto()\n");
    const std::u16string photoId = UploadPhoto(albumId, photo, maxEdge);
    if (photoId.empty()) {
      m_host.ShowMessage(u"Failed to upload photo!");
      return false;
    }
    Trace(u">>_GetPhotoLink()\n");
    std::u16string source, picture;
    // A photo whose links can't be read still counts as uploaded; it just gets no shared ids. The
    // strings are captured by value because the loop's own go out of scope with each pass.
    if (GetPhotoLink(photoId, source, picture) && photo.bound)
      m_host.OnGuiThread([shared = photo.photo, photoId, source, picture] {
        shared->SetSharedIDs(photoId.c_str(), source.c_str(), picture.c_str());
      });
  }
  return true;
}

// Relies on UploadPhotos having checked the token, as do UploadPhoto and GetPhotoLink.
std::u16string FacebookUploader::CreateAlbum(const std::u16string& name) {
  std::u16string reply, id;
  const int status = FacebookCreateAlbum(m_token, name, u"", reply);
  return ReadMember(status, reply, u"id", id) ? id : std::u16string();
}

std::u16string FacebookUploader::UploadPhoto(const std::u16string& albumId,
                                             const FacebookPhotoUpload_S& photo, int maxEdge) {
  if (albumId.empty()) {
    m_host.ShowMessage(u"Photo ID is null!");
    return {};
  }
  if (m_workFolder.empty()) return {};
  utWString_C name;
  // Numbers are padded to three digits, 7 giving "P007.jpg", and simply grow longer from 1000 on.
  Format(name, u"P%03d.jpg", NextPhotoNumber());
  const std::u16string path = Joined(m_workFolder, name.GetStr());
  // A negative edge is passed as 0; cast directly, -1 would turn into 4294967295. What gets
  // uploaded is this copy in the work folder, not the source file.
  if (!SaveScaledPhotoCopy(photo.source, path, static_cast<uint32_t>(maxEdge > 0 ? maxEdge : 0))) return {};
  const std::u16string caption =
      String(IDS_FB_SHOW_ON_MAP) + u" " + m_htmlLink + u" \r\n \r\n " + photo.comment;
  std::u16string reply, id;
  const int status = FacebookUploadPhoto(albumId, m_token, path, caption, reply);
  return ReadMember(status, reply, u"id", id) ? id : std::u16string();
}

bool FacebookUploader::GetPhotoLink(const std::u16string& photoId, std::u16string& source, std::u16string& picture) {
  std::u16string reply;
  const int status = FacebookGetObject(photoId, m_token, reply);
  if (!ReadMember(status, reply, u"source", source)) return false;
  // The same reply was accepted just above, so the result can be ignored; a missing picture shows
  // up as an empty text in the next test.
  ReadMember(status, reply, u"picture", picture);
  if (!source.empty() && !picture.empty()) return true;
  m_host.ShowMessage(u"Failed to get photo link!");
  return false;
}

bool FacebookUploader::WriteMapPage(utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos) {
  Trace(u">>CUpload2FacebookWeb::UploadGMapHtml\n");
  // Cleared before anything can fail, so UploadMapPage never sends the page or thumb of an earlier
  // call.
  m_pagePath.clear();
  m_pageThumb.clear();
  if (m_workFolder.empty()) return false;
  const std::u16string page = Joined(m_workFolder, u"tmpGMapFile_FB.htm");
  Trace(u">>_PrepareGMapHtml\n");
  if (!TripUploadPage::Write(page, m_config, lines, photos)) return false;
  m_pagePath = page;
  if (!photos.empty()) {
    std::u16string id, source, thumb;
    // Only the first photo can supply the thumb, and only when all three shared texts are set. For
    // a newly uploaded photo that takes the SetSharedIDs call in UploadPhotos.
    photos.front()->GetSharedIDs(id, source, thumb);
    if (!id.empty() && !source.empty() && !thumb.empty()) m_pageThumb = thumb;
  }
  return true;
}

bool FacebookUploader::UploadMapPage(std::u16string& pageLink, std::u16string& pictureLink) {
  pageLink.clear();
  pictureLink.clear();
  if (m_pagePath.empty()) return false;
  Trace(u">>_UploadGMapHtm2Server\n");
  std::u16string reply;
  const int status = WebAppUploadMapFile(m_userId, m_htmlLink, u"3.0", m_pagePath, reply);
  if (!ReadMember(status, reply, u"link", pageLink)) return false;
  if (pageLink.empty()) {
    m_host.ShowMessage(u"Failed to get photo link!");
    return false;
  }
  pictureLink = m_pageThumb;
  Trace(u">>_UploadPictureLink2Server\n");
  // The result is left aside on purpose of the return value: once the page has its link the upload
  // counts as done, whatever becomes of the picture.
  SettlePictureLink(pictureLink);
  return true;
}

// An empty link becomes the configured default picture without any request. Otherwise the
// service's photoLink replaces it; a refused or empty answer clears it, and kNoExchange leaves it
// as it was.
bool FacebookUploader::SettlePictureLink(std::u16string& pictureLink) {
  if (pictureLink.empty()) {
    pictureLink = m_config.defaultTripPicture;
    return true;
  }
  std::u16string reply, photoLink;
  const int status = WebAppUploadPictureLink(m_htmlLink, pictureLink, reply);
  if (status == kNoExchange) return false;
  if (!ReadMember(status, reply, u"photoLink", photoLink) || photoLink.empty()) {
    if (photoLink.empty()) m_host.ShowMessage(u"Failed to get photo link!");
    pictureLink.clear();
    return false;
  }
  pictureLink = photoLink;
  return true;
}

// Works in two steps, the feed post and then the web application's record of it, which needs the
// post id. A false from the second step therefore comes with the post already made.
bool FacebookUploader::PostToWall(const std::u16string& message, const std::u16string& pageLink,
                                  const std::u16string& pictureLink, const std::u16string& name,
                                  const std::u16string& description) {
  if (!NeedToken()) return false;
  if (pageLink.empty()) {
    m_host.ShowMessage(u"Html URL is empty!");
    return false;
  }
  std::u16string reply, postId;
  int status = FacebookPostFeed(m_token, message, pageLink, pictureLink, name, description, reply);
  if (!ReadMember(status, reply, u"id", postId)) return false;
  if (postId.empty()) {
    m_host.ShowMessage(u"Failed to get Post link!");
    return false;
  }
  // Only the web application gets the escaped texts; the feed post above took them as they are.
  utWString_C escapedName(name.c_str());
  escapedName.EscapeJs();
  utWString_C escapedDescription(description.c_str());
  escapedDescription.EscapeJs();
  // Emptied so that the message below can't show the feed's reply as the text of this call.
  reply.clear();
  status = WebAppUpdateProject(postId, pageLink, escapedName.GetStr(), escapedDescription.GetStr(), pictureLink,
                               reply);
  if (status == kNoExchange) return false;
  // This reply is not parsed: any other status than 0 is a failure, and the reply itself is the
  // message.
  if (status != 0) {
    m_host.ShowMessage(reply.empty() ? u"Failed to update project!" : reply);
    return false;
  }
  m_host.OpenAddress(m_config.homePage);
  return true;
}
