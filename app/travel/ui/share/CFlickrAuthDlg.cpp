/*
 * Leads the user through the Flickr sign-in with one main button whose action changes from press
 * to press. The first press fetches a frob and opens the authorization page, the second trades the
 * frob for an account, stores it and opens the map address, and the third accepts the dialog.
 * m_browserDone and m_mapDone record the step reached. A failed frob or token request shows the
 * error and closes the dialog with kFailed.
 */
#include "CFlickrAuthDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "CFlickrAPI.h"
#include "LangText.h"
#include "OpenAddress.h"
#include "PhotoSharingAccounts.h"
#include "ShowSharingError.h"
#include "TravelStartup.h"
#include "WayfarnStrings.h"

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

void CFlickrAuthDlg::SetTexts() {
  setWindowTitle(LangText(IDS_FLICKR_AUTHORIZATION));
  m_prompt->setText(LangText(IDS_FLICKR_AUTH_NEEDED, {kWayfarnAppName}));
  m_note->setText(LangText(IDS_FLICKR_AUTH_BROWSER));
  m_main->setText(LangText(IDS_AUTHORIZE));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void CFlickrAuthDlg::Fail(int code) {
  ShowFlickrError(code, this);
  done(kFailed);
}

void CFlickrAuthDlg::OnBnClickedOk() {
  std::u16string& frob = FlickrAuthState();
  if (!m_browserDone) {
    // The string outlives the dialog, so a frob from an earlier sign-in may still be in it.
    frob.clear();
    if (const int code = CFlickrAPI::GetFrob(frob); code != 0) return Fail(code);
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
    if (const int code = CFlickrAPI::GetToken(frob, account); code != 0) return Fail(code);
    // Stored now and not on the last press, so the account is kept even if the user cancels
    // afterwards.
    StoreFlickrAccount(account);
    std::u16string address;
    // Having no map address is not a failure: the page is just not opened.
    if (CFlickrAPI(account).GetMapUrl(address)) OpenAddress(address);
    m_mapDone = true;
    m_prompt->setText(LangText(IDS_FLICKR_AUTH_RETURN));
    m_note->setText(LangText(IDS_FLICKR_AUTH_DONE));
    m_main->setText(LangText(IDS_COMPLETE));
    return;
  }
  accept();
}
