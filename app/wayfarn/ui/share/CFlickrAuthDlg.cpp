/*
 * Walks the user through the Flickr sign-in with one button whose meaning depends on two flags.
 * The first press gets a frob and opens the sign-in page, the second trades the frob for an
 * account and stores it, and the third closes the dialog. A flag is set only at the end of its
 * step, so a cancelled request can be repeated with the same button. A service error ends the
 * dialog through Fail.
 */
#include "wayfarn/ui/share/CFlickrAuthDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "wayfarn/CFlickrAPI.h"
#include "LangText.h"
#include "wayfarn/ui/share/OpenAddress.h"
#include "wayfarn/PhotoSharingAccounts.h"
#include "wayfarn/ui/share/ServiceRequest.h"
#include "wayfarn/ui/share/ShowSharingError.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// The frob between the first and the second step, one for the program.
std::u16string& FlickrAuthState() {
  static std::u16string frob;
  return frob;
}

}  // namespace

CFlickrAuthDlg::CFlickrAuthDlg(QWidget* parent)
    : QDialog(parent),
      m_prompt(new QLabel(this)),
      m_note(new QLabel(this)),
      m_main(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
  QFont bold = m_prompt->font();
  bold.setBold(true);
  m_prompt->setFont(bold);
  m_prompt->setWordWrap(true);
  m_note->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_main);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_prompt);
  layout->addWidget(m_note);
  layout->addStretch(1);
  layout->addLayout(buttons);
  m_main->setDefault(true);
  connect(m_main, &QPushButton::clicked, this, &CFlickrAuthDlg::OnBnClickedOk);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  SetTexts();
  resize(460, 200);
}

// These are the texts of the first step; the later ones are set in OnBnClickedOk as the steps
// complete.
void CFlickrAuthDlg::SetTexts() {
  setWindowTitle(LangText(IDS_FLICKR_AUTHORIZATION));
  m_prompt->setText(LangText(IDS_FLICKR_AUTH_NEEDED, {kWayfarnAppName}));
  m_note->setText(LangText(IDS_FLICKR_AUTH_BROWSER));
  m_main->setText(LangText(IDS_AUTHORIZE));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void CFlickrAuthDlg::Fail(int code) {
  ShowFlickrError(code, this);
  // kFailed is -1, which differs from both Rejected (0) and Accepted (1), so the caller of exec
  // can tell an error from a cancel.
  done(kFailed);
}

void CFlickrAuthDlg::OnBnClickedOk() {
  const utWString_C title = LoadLangString(IDS_FLICKR_AUTHORIZATION);
  std::u16string& frob = FlickrAuthState();
  // A request cancelled leaves the dialog at its step.
  if (!m_browserDone) {
    // The frob outlives the dialog, so one left from an earlier sign-in is dropped before a new
    // one is asked for.
    frob.clear();
    std::u16string fetched;
    // An empty result means cancelled, 0 success, and any other number goes to Fail. The frob
    // arrives in a local string and reaches the shared one only on success.
    const std::optional<int> code =
        RunServiceRequest(title.GetStr(), [&fetched] { return CFlickrAPI::GetFrob(fetched); });
    if (!code) return;
    if (*code != 0) return Fail(*code);
    frob = fetched;
    std::u16string address;
    CFlickrAPI::GetAuthUrl(frob, address);
    OpenAddress(address);
    m_browserDone = true;
    m_prompt->setText(LangText(IDS_FLICKR_MAP_SETTING));
    m_note->clear();
    m_main->setText(LangText(IDS_CONTINUE));
    return;
  }
  if (!m_mapDone) {
    CFlickrAuth_C account;
    // The request works on its own copy of the frob, apart from the shared string.
    const std::u16string asked = frob;
    const std::optional<int> code =
        RunServiceRequest(title.GetStr(), [&asked, &account] { return CFlickrAPI::GetToken(asked, account); });
    if (!code) return;
    if (*code != 0) return Fail(*code);
    // From here on the account is stored, however the dialog is closed.
    StoreFlickrAccount(account);
    std::u16string address;
    // If no map address can be had, no page is opened and the step still counts as done.
    if (CFlickrAPI(account).GetMapUrl(address)) OpenAddress(address);
    m_mapDone = true;
    m_prompt->setText(LangText(IDS_FLICKR_AUTH_RETURN));
    m_note->setText(LangText(IDS_FLICKR_AUTH_DONE));
    m_main->setText(LangText(IDS_COMPLETE));
    return;
  }
  accept();
}
