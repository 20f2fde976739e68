/*
 * Lets the user view, change or clear the stored Google Maps key. The constructor fills the edit
 * box from the setting, the link button opens the sign-up page in the desktop's browser, and
 * accept writes the text back.
 */
#include "velorit/ui/wizards/CGoogleMapKeyDlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "velorit/CRegistrySetting.h"
#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/ProfileStrings.h"

namespace {
constexpr const char* kKeySignUp = "https://developers.google.com/maps/documentation/javascript/get-api-key";
}  // namespace

CGoogleMapKeyDlg::CGoogleMapKeyDlg(QWidget* parent) : QDialog(parent), m_key(new QLineEdit(this)) {
  setWindowTitle(LangText(IDS_MAP_KEY_TITLE));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_MAP_KEY_PROMPT), this));
  m_key->setText(QString::fromStdU16String(CRegistrySetting::g_GetGoogleApiKey().GetStr()));
  m_key->setMinimumWidth(360);
  layout->addWidget(m_key);
  auto* link = new QPushButton(LangText(IDS_MAP_KEY_LINK), this);
  link->setFlat(true);
  link->setStyleSheet(QStringLiteral("color: #1f4fd0; text-decoration: underline; text-align: left;"));
  connect(link, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(QLatin1String(kKeySignUp))); });
  layout->addWidget(link);
  // OK is the only button; closing the dialog in another way ends in reject, which leaves the
  // stored key as it was.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(LangText(IDS_OK));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

// The key is stored before the dialog closes, so a caller that continues after exec reads the new
// one. The text goes in as typed, without trimming or a check.
void CGoogleMapKeyDlg::accept() {
  CRegistrySetting::g_SetGoogleApiKey(utWString_C(m_key->text().toStdU16String().c_str()));
  QDialog::accept();
}
