#include "dokka/ui/widgets/CAboutDlg.h"

#include <QCursor>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "dokka/ui/widgets/DokkaIcons.h"
#include "dokka/DokkaStrings.h"
#include "LangText.h"

namespace {

// The build date as month abbreviation, day and year.
constexpr const char* kBuildDate = __DATE__;

QLabel* NamedLabel(int id, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::number(id));
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent),
      m_version(NamedLabel(IDC_VERSION, this)),
      m_rights(NamedLabel(IDC_RIGHTS, this)),
      m_buildDate(NamedLabel(IDC_BUILD_DATE, this)) {
  QLabel* icon = NamedLabel(IDC_ICON, this);
  icon->setPixmap(DokkaIcon(IDR_MAINFRAME).pixmap(32, 32));
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(m_version, 0, 1);
  layout->addWidget(m_buildDate, 1, 1);
  layout->addWidget(m_rights, 2, 1);
  layout->addWidget(line, 3, 0, 1, 2);
  layout->addWidget(buttons, 4, 0, 1, 2, Qt::AlignHCenter);
  layout->setColumnMinimumWidth(1, 220);
  OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
  ApplyDisplayLanguage();
  setWindowTitle(LangText(IDS_ABOUT_DOKKA));
  m_version->setText(LangText(IDS_VERSION));
  m_buildDate->setText(LangText(IDS_BUILD_DATE) + QString::fromLatin1(kBuildDate));
  m_rights->setText(LangText(IDS_RIGHTS_NOTICE));
  findChild<QPushButton*>(QStringLiteral("1"))->setText(LangText(IDS_OK));
}

void CAboutDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (parentWidget() && parentWidget()->isVisible()) return;
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect place = frameGeometry();
  place.moveCenter(screen->availableGeometry().center());
  move(place.topLeft());
}
