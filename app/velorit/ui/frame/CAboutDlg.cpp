/*
 * Builds the About box once, in its constructor, from built-in texts, the program's version and
 * the company values of the machine-wide Bundle key. A company widget is created even when its
 * value is empty and is then hidden, so the accessors return a label in every case. IsOpenableLink
 * decides twice: when the box is built, whether the address becomes a link, and again on the
 * click.
 */
#include "velorit/ui/frame/CAboutDlg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>

#include <cstdlib>

#include "CSettingKey.h"
#include "Environment.h"
#include "LangText.h"
#include "ProgramStart.h"
#include "velorit/ui/frame/UsersManual.h"
#include "velorit/VeloritShellStrings.h"
#include "velorit/VeloritStrings.h"

namespace {

constexpr const char* kBuildDate = "Mar 11 2013";

}  // namespace

bool CAboutDlg::IsOpenableLink(const QString& address) {
  const QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CAboutDlg"));
  setWindowTitle(LangText(IDS_ABOUT));
  auto* layout = new QGridLayout(this);
  auto* picture = new QLabel(this);
  picture->setPixmap(QPixmap(QStringLiteral(":/velorit/velorit-frame.png")).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  picture->setAlignment(Qt::AlignTop);
  // Spans rows 0 to 4 of the first column, beside the version, the notices and the logo.
  layout->addWidget(picture, 0, 0, 5, 1);
  auto* version = new QLabel(QStringLiteral("Velorit %1").arg(platform::ProgramStart::version()), this);
  QFont bold = version->font();
  bold.setBold(true);
  version->setFont(bold);
  layout->addWidget(version, 0, 1);
  layout->addWidget(new QLabel(LangText(IDS_BUILD_DATE) + QLatin1String(kBuildDate), this), 1, 1);
  layout->addWidget(new QLabel(LangText(IDS_ABOUT_LINE), this), 2, 1);
  layout->addWidget(new QLabel(LangText(IDS_ABOUT_RIGHTS), this), 3, 1);

  const CSettingKey bundle(kBundleKey, platform::RegKey::machine());
  m_logo = new QLabel(this);
  const QPixmap logo(LangQString(bundle.GetText(u"LogoFileName")));
  m_logo->setPixmap(logo);
  // The pixmap is null when the value is empty or the image cannot be loaded, and the label is
  // hidden in both cases.
  m_logo->setVisible(!logo.isNull());
  layout->addWidget(m_logo, 4, 1);
  m_company = new QLabel(LangQString(bundle.GetText(u"CompanyName")), this);
  m_company->setVisible(!m_company->text().isEmpty());
  layout->addWidget(m_company, 5, 1);
  const QString address = LangQString(bundle.GetText(u"CompanyURL"));
  m_link = new QLabel(this);
  m_link->setVisible(!address.isEmpty());
  if (IsOpenableLink(address)) {
    m_link->setTextFormat(Qt::RichText);
    // The address is escaped in both places, so a quote or an ampersand in it cannot break the
    // markup.
    m_link->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(QString::fromLatin1(QUrl(address).toEncoded()).toHtmlEscaped(), address.toHtmlEscaped()));
    connect(m_link, &QLabel::linkActivated, this, [](const QString& link) {
      // Any value of this environment variable, even an empty one, keeps the desktop from opening
      // the link.
      if (IsOpenableLink(link) && !std::getenv(platform::env::kNoDesktopOpen)) QDesktopServices::openUrl(QUrl(link));
    });
  } else {
    // Any other address shows as plain text and opens nothing.
    m_link->setTextFormat(Qt::PlainText);
    m_link->setText(address);
  }
  layout->addWidget(m_link, 6, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(LangText(IDS_OK));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons, 7, 0, 1, 2);
  layout->setColumnStretch(1, 1);
}
