#include "wayfarn/ui/shell/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "LangText.h"
#include "ProgramStart.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/ui/shell/helpCmdObj.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_logo(new QLabel(this)), m_company(new QLabel(this)), m_link(new QLabel(this)) {
  setWindowTitle(LangText(IDS_ABOUT));
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(LangText(IDS_ABOUT_VERSION, {platform::ProgramStart::version().toStdU16String().c_str()}), this);
  layout->addWidget(title);
  // __DATE__ is the day this source file was compiled, so a build that does not recompile it keeps
  // the older date.
  layout->addWidget(new QLabel(LangText(IDS_BUILD_DATE) + QStringLiteral(__DATE__), this));
  auto* notice = new QLabel(LangText(IDS_ABOUT_NOTICE), this);
  notice->setWordWrap(true);
  layout->addWidget(notice);
  layout->addWidget(new QLabel(LangText(IDS_ABOUT_COPYRIGHT), this));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  const QString logoFile = LangQString(helpCmdObj_C::BundleText(u"LogoFileName"));
  const QPixmap logo(logoFile);
  m_logo->setPixmap(logo);
  // A named file that cannot be loaded gives a null pixmap, which hides the label as well.
  m_logo->setVisible(!logoFile.isEmpty() && !logo.isNull());
  layout->addWidget(m_logo);

  const QString company = LangQString(helpCmdObj_C::BundleText(u"CompanyName"));
  m_company->setText(company);
  m_company->setVisible(!company.isEmpty());
  layout->addWidget(m_company);

  // Only a web address becomes a link; the label never runs anything else.
  const QString address = LangQString(helpCmdObj_C::BundleText(u"CompanyURL"));
  const QUrl url(address, QUrl::StrictMode);
  const bool web = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
  // Both values go into one arg call, which fills the markers in a single pass. With chained
  // calls, a "%2F" in the encoded address would be taken for the marker %2.
  m_link->setText(web ? QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toString(QUrl::FullyEncoded), address.toHtmlEscaped())
                      : address.toHtmlEscaped());
  // The label reads its text as HTML in both cases, which is why the plain address is escaped too.
  m_link->setTextFormat(Qt::RichText);
  m_link->setOpenExternalLinks(web);
  m_link->setVisible(!address.isEmpty());
  layout->addWidget(m_link);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  setMinimumWidth(380);
}
