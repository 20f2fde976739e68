/*
 * Builds the key dialog, fills its field with the stored key and writes the field back to the
 * settings on OK. The sign-up address is read from the settings at each click and passes a scheme
 * test before the system browser gets it. The widgets are children of the dialog, which deletes
 * them.
 */
#include "wayfarn/ui/maps/CGoogleMapKeyDlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "wayfarn/CRegistrySetting.h"
#include "CSettingKey.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CGoogleMapKeyDlg::CGoogleMapKeyDlg(QWidget* parent)
    : QDialog(parent), m_edit(new QLineEdit(this)), m_link(new QPushButton(LangText(IDS_MAP_KEY_LINK), this)) {
  setWindowTitle(LangText(IDS_MAP_KEY_CAPTION));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_MAP_KEY_LABEL), this));
  layout->addWidget(m_edit);
  m_link->setFlat(true);
  m_link->setCursor(Qt::PointingHandCursor);
  m_link->setStyleSheet(QStringLiteral("color: palette(link); text-decoration: underline; text-align: left;"));
  layout->addWidget(m_link, 0, Qt::AlignLeft);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole)->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGoogleMapKeyDlg::accept);
  connect(m_link, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(SignUpUrl())); });
  const utWString_C key = CRegistrySetting::g_GetGoogleApiKey();
  if (!key.IsEmpty()) m_edit->setText(QString::fromStdU16String(key.GetStr()));
  resize(560, sizeHint().height());
}

QString CGoogleMapKeyDlg::SignUpUrl() {
  const CSettingKey options(CRegistrySetting::GetKeyPath(), platform::RegKey::currentUser());
  const QString url = QString::fromStdU16String(options.GetText(u"Google_API_KEY_Url").GetStr()).trimmed();
  // QUrl turns the scheme to lower case, so "HTTPS" passes as well; an empty text or one without a
  // scheme gives way to the default.
  const QUrl address(url);
  // Only a web address is opened.
  if (address.scheme() == QLatin1String("https") || address.scheme() == QLatin1String("http")) return url;
  return QString::fromStdU16String(kDefaultSignUpUrl);
}

void CGoogleMapKeyDlg::accept() {
  // Taken before the base class closes the dialog, so Key() is ready when the caller goes on.
  m_strKey = m_edit->text();
  CRegistrySetting::g_SetGoogleApiKey(utWString_C(m_strKey.toStdU16String().c_str()));
  QDialog::accept();
}
