/*
 * Leads through four pages and then publishes. Finish on the message page only moves on to the
 * login, and the token's arrival there calls Upload2Facebook, which uploads, collects the texts
 * and posts. The two links reach the post through members: the map page's upload sets them by
 * Prepare2SendMsg, and DoPostMessage reads them.
 */
#include "wayfarn/ui/social/CUpload2FacebookWizard.h"

#include <QPushButton>
#include <QTemporaryDir>

#include "wayfarn/ui/social/CFacebookEditPhotoCommentDlg.h"
#include "wayfarn/ui/social/CFacebookSelPhotoDlg.h"
#include "wayfarn/ui/social/CSendPrjMsg2FBDlg.h"
#include "wayfarn/ui/social/CUpload2FacebookDlg.h"
#include "RunTempDir.h"
#include "TraceLog.h"

namespace {

// The values follow the order in which the constructor adds the pages. nextId and
// GoToAuthorizationPage compare them with currentId(), so both orders must change together.
enum PageId { kSelectionPage = 0, kCommentPage = 1, kMessagePage = 2, kAuthorizationPage = 3 };

}  // namespace

CUpload2FacebookWizard::CUpload2FacebookWizard(QWidget* parent)
    : CTripWizard(QString(), parent),
      m_selection(new CFacebookSelPhotoDlg),
      m_comment(new CFacebookEditPhotoCommentDlg),
      m_message(new CSendPrjMsg2FBDlg),
      m_authorization(new CUpload2FacebookDlg) {
  for (CTripWizardPage* page :
       std::initializer_list<CTripWizardPage*>{m_selection, m_comment, m_message, m_authorization})
    AddPage(page);
  setWindowTitle(m_selection->title());
  resize(760, 560);
  // Finish leads to the login; the run ends the sheet itself.
  disconnect(FinishButton(), &QPushButton::clicked, this, nullptr);
  connect(FinishButton(), &QPushButton::clicked, this, &CUpload2FacebookWizard::GoToAuthorizationPage);
}

CUpload2FacebookWizard::~CUpload2FacebookWizard() = default;

const std::vector<CPhoto*>& CUpload2FacebookWizard::ChosenPhotos() const { return m_selection->ChosenPhotos(); }

int CUpload2FacebookWizard::nextId() const {
  switch (currentId()) {
    case kSelectionPage:
      // Without chosen photos there is nothing to comment on, so the path goes from page 0 to page
      // 2.
      return ChosenPhotos().empty() ? kMessagePage : kCommentPage;
    case kCommentPage:
      return kMessagePage;
    case kMessagePage:
      return kAuthorizationPage;
    default:
      return -1;
  }
}

void CUpload2FacebookWizard::GoToAuthorizationPage() {
  // Being public, this can be called without a click, so it checks for itself that Finish is
  // enabled and the message page is showing.
  if (!FinishButton()->isEnabled() || currentId() != kMessagePage) return;
  m_message->OnKillActive();
  next();
}

void CUpload2FacebookWizard::Prepare2SendMsg(const std::u16string& htmlLink, const std::u16string& pictureLink) {
  m_htmlLink = htmlLink;
  m_pictureLink = pictureLink;
}

bool CUpload2FacebookWizard::DoPostMessage(const std::u16string& message, const std::u16string& name,
                                           const std::u16string& description) {
  TraceLog::Instance().Write(u">>DoPostMessage\n");
  return m_authorization->Web().PostToWall(message, m_htmlLink, m_pictureLink, name, description);
}

void CUpload2FacebookWizard::Upload2Facebook() {
  TraceLog::Instance().Write(u">Upload2Facebook()\n");
  // The scaled photos and the page lie in a folder of this run only.
  QTemporaryDir folder(RunTempDirPattern());
  FacebookUploader& uploader = m_authorization->Web().Uploader();
  uploader.SetWorkFolder(folder.isValid() ? folder.path().toStdU16String() : std::u16string());
  // Links of an earlier run must not end up in this run's post.
  m_htmlLink.clear();
  m_pictureLink.clear();
  const bool uploaded =
      m_authorization->DoUploadPhotos(m_selection->ChosenTracks(), ChosenPhotos(), m_selection->GetMaxPhotoEdge());
  // The uploader forgets the folder on success and failure alike, because QTemporaryDir deletes it
  // when this function returns.
  uploader.SetWorkFolder({});
  // A failed upload leaves the sheet open with nothing posted.
  if (!uploaded) return;
  std::u16string message, name, description;
  m_message->GetTexts(message, name, description);
  if (!DoPostMessage(message, name, description)) return;
  TraceLog::Instance().Write(u">EndDialog()\n");
  EndWizard(true);
}

CUpload2FacebookWeb& CUpload2FacebookWizard::Web() { return m_authorization->Web(); }
