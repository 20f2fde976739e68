/*
 * Takes the user through the login and runs the publishing steps. Start logs in when the uploader
 * has no token; the redirect then reaches OnNavigateComplete, which fetches the user id and tells
 * the page, and the wizard calls back for photos, map page and wall post. Those steps run the
 * uploader's network work under the host's progress dialog. A command from the pane's own page is
 * a second way to the wall post.
 */
#include "wayfarn/ui/social/CUpload2FacebookWeb.h"

#include <QTimer>

#include "wayfarn/ui/social/CUpload2FacebookDlg.h"
#include "wayfarn/ui/social/CUpload2FacebookWizard.h"
#include "LangText.h"
#include "wayfarn/ServiceReply.h"
#include "wayfarn/SocialPanePages.h"
#include "TraceLog.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"

namespace {

// Lives at file scope, so it outlasts a single pane.
int g_pageCounter = 0;

}  // namespace

const PageCmdEntry_S<CUpload2FacebookWeb> CUpload2FacebookWeb::kCommands[2] = {
    {u"onInitWeb", &CUpload2FacebookWeb::OnInitWeb},
    {u"userPostMessage", &CUpload2FacebookWeb::OnUserPostMessage},
};

CUpload2FacebookWeb::CUpload2FacebookWeb(CUpload2FacebookDlg* page)
    : CFacebookWebPane(page,
                       u"user_photos,photo_upload,publish_stream,status_update,create_note,read_stream,email,"
                       u"create_event,rsvp_event"),
      m_page(page) {}

bool CUpload2FacebookWeb::OnPageCommand(const QString& text, int32_t* handled) {
  // Commands count only while the pane shows its own page, so a page met during the login cannot
  // trigger a post.
  if (!ShowsOwnPage()) return false;
  return DispatchPageCommand<CUpload2FacebookWeb>(*this, kCommands, text, handled);
}

void CUpload2FacebookWeb::OnNavigateComplete(const QString& address) {
  TraceLog::Instance().Write(
      (u">>OnNavigateComplete\nURL=> " + FacebookLogin::AddressForTrace(address).toStdU16String() + u"\n").c_str());
  using FacebookLogin::Redirect;
  const FacebookLogin::RedirectResult_S result = TakeRedirect(address);
  switch (result.kind) {
    case Redirect::kOther:
      // An address that is no login result needs no action; the login simply goes on.
      return;
    case Redirect::kDenied:
      // Ending the dialog waits for the event loop, because the engine's notification is still
      // running. With m_page as context, Qt drops the call if the page is destroyed first.
      QTimer::singleShot(0, m_page, [page = m_page] { page->EndDialog(false); });
      return;
    case Redirect::kNoToken:
    case Redirect::kWrongState:
      TraceLog::Instance().Write(u">>Can't find AccessToken\n");
      Host().ShowMessage(FacebookLogin::AddressForTrace(address).toStdU16String());
      return;
    case Redirect::kEmptyToken:
      TraceLog::Instance().Write(u">>AccessToken is empty!\n");
      return;
    case Redirect::kToken:
      // Only the arrival is traced; the token's value stays out of the log.
      TraceLog::Instance().Write(u">>AccessToken=\n");
      // The user id and the upload come after the engine's notification has returned.
      QTimer::singleShot(0, m_page, [this, page = m_page] {
        // Without an id the upload goes on as far as it can; a Cancel ends the step.
        if (!FetchUserId() && Host().LastRunCancelled()) return;
        page->OnAccessToken();
      });
      return;
  }
}

void CUpload2FacebookWeb::Start() {
  // A token from an earlier login spares the user a second one: the upload page is shown at once.
  if (Uploader().Token().empty()) {
    Login();
    return;
  }
  ShowOwnPage(SocialPanePages::UploadPage(ProgramDir(), GetEngine()), u"Upload2FacebookTempFile", g_pageCounter);
}

bool CUpload2FacebookWeb::UploadPhotos(const std::vector<CPhoto*>& photos, int maxEdge) {
  const std::u16string title = LangText(IDS_FB_UPLOADING).toStdU16String();
  // The worker reads copies only: the trip and the photos are this thread's.
  const std::u16string album = TripMgr::Instance().GetProjectName().GetStr();
  const std::vector<FacebookPhotoUpload_S> uploads = FacebookUploader::PhotoUploads(photos);
  return Host().RunWithProgress(title.c_str(),
                                [&] { return Uploader().UploadPhotos(album, uploads, maxEdge); });
}

bool CUpload2FacebookWeb::UploadGMapHtml(utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos) {
  std::u16string pageLink, pictureLink;
  const std::u16string title = LangText(IDS_FB_UPLOADING).toStdU16String();
  // The map page is written on the calling thread, since it reads the trip's lines and photos, and
  // only its upload goes to the worker. If writing fails, the || skips the upload and no progress
  // dialog opens.
  if (!Uploader().WriteMapPage(lines, photos) ||
      !Host().RunWithProgress(title.c_str(), [&] { return Uploader().UploadMapPage(pageLink, pictureLink); }))
    return false;
  TraceLog::Instance().Write(u">>pSheet->Prepare2SendMsg\n");
  // The sheet must have both links before this returns, because DoPostMessage reads them from
  // there.
  if (CUpload2FacebookWizard* sheet = m_page->Sheet()) sheet->Prepare2SendMsg(pageLink, pictureLink);
  return true;
}

bool CUpload2FacebookWeb::PostToWall(const std::u16string& message, const std::u16string& htmlLink,
                                     const std::u16string& pictureLink, const std::u16string& name,
                                     const std::u16string& description) {
  const std::u16string title = LangText(IDS_FB_POST_MESSAGE).toStdU16String();
  return Host().RunWithProgress(title.c_str(), [&] {
    return Uploader().PostToWall(message, htmlLink, pictureLink, name, description);
  });
}

// Returns 1 whether or not the post succeeded. Only a success ends the wizard; after a failure or
// a cancel it stays open.
uint8_t CUpload2FacebookWeb::OnUserPostMessage(const utJsonValue_C& parameter) {
  if (PostToWall(JsonMemberText(parameter, u"Message"), JsonMemberText(parameter, u"HtmlLink"), JsonMemberText(parameter, u"PictureLink"),
                 JsonMemberText(parameter, u"Name"), JsonMemberText(parameter, u"Description")))
    m_page->EndDialog(true);
  return 1;
}
