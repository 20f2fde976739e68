/*
 * Shows the user's uploaded projects and deletes the one the page names. Start logs in unless both
 * token and user id are held; the login's redirect brings the token, a delayed call fetches the
 * id, and Start then writes the page. Commands from that page come in through OnPageCommand, and a
 * successful delete ends in Start again to show the new listing.
 */
#include "wayfarn/ui/social/CManageFacebookPrjWeb.h"

#include <QTimer>

#include "DeleteQuestion.h"
#include "LangText.h"
#include "wayfarn/ServiceReply.h"
#include "wayfarn/SocialPanePages.h"
#include "wayfarn/SocialWebClient.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TravelStartup.h"

namespace {

int g_pageCounter = 0;

}  // namespace

// The names are those the page sends; a new page command needs an entry here.
const PageCmdEntry_S<CManageFacebookPrjWeb> CManageFacebookPrjWeb::kCommands[2] = {
    {u"onInitWeb", &CManageFacebookPrjWeb::OnInitWeb},
    {u"userDeletePrj", &CManageFacebookPrjWeb::OnUserDeletePrj},
};

CManageFacebookPrjWeb::CManageFacebookPrjWeb(QWidget* dialog)
    : CFacebookWebPane(dialog, u"publish_stream"), m_dialog(dialog) {}

bool CManageFacebookPrjWeb::OnPageCommand(const QString& text, int32_t* handled) {
  // Refused before the text is looked at, so a login page or other web page in the same browser
  // cannot trigger a delete.
  if (!ShowsOwnPage()) return false;
  return DispatchPageCommand<CManageFacebookPrjWeb>(*this, kCommands, text, handled);
}

void CManageFacebookPrjWeb::OnNavigateComplete(const QString& address) {
  if (TakeRedirect(address).kind != FacebookLogin::Redirect::kToken) return;
  // The user id is asked for after the engine's notification has returned.
  QTimer::singleShot(0, m_dialog, [this] {
    if (FetchUserId()) {
      Start();
    } else if (!Host().LastRunCancelled()) {
      // Logging in again would bring the same token back.
      Host().ShowMessage(LangText(IDS_FB_NO_USER_ID).toStdU16String());
    }
  });
}

void CManageFacebookPrjWeb::Start() {
  if (Uploader().Token().empty() || Uploader().UserId().empty()) {
    Login();
    return;
  }
  ShowOwnPage(SocialPanePages::ManagePage(Uploader().Config(), ProgramDir(), Uploader().UserId(),
                                          LangText(IDS_FB_DELETE).toStdU16String(), GetEngine()),
              u"ManageFacebookPrjTempFile", g_pageCounter);
}

uint8_t CManageFacebookPrjWeb::OnUserDeletePrj(const utJsonValue_C& parameter) {
  const std::u16string projectId = JsonMemberText(parameter, u"prjID");
  if (projectId.empty()) {
    Host().ShowMessage(LangText(IDS_EMPTY_PROJECT_ID).toStdU16String());
    return 1;
  }
  const std::u16string question = LangText(IDS_FB_SURE_DELETE_TRIP).toStdU16String();
  if (!AskDefaultNo(m_dialog, kWayfarnAppName, utWString_C(question.c_str()))) return 1;
  const std::u16string userId = Uploader().UserId();
  const std::u16string title = LangText(IDS_FB_DELETE).toStdU16String();
  const bool deleted = Host().RunWithProgress(title.c_str(), [&projectId, &userId] {
    std::u16string reply;
    return WebAppDeleteProject(projectId, userId, reply) == 0;
  });
  // Checked before the result, so that a Cancel is not reported as a failed delete.
  if (Host().LastRunCancelled()) return 1;
  // Only a refusal counts; the listing shows whatever the web service now holds.
  if (!deleted) {
    Host().ShowMessage(LangText(IDS_FB_DELETE_FAILED).toStdU16String());
    return 1;
  }
  // Token and user id are still held, so this writes a fresh page without a new login.
  Start();
  return 1;
}
