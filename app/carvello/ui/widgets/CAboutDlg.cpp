/*
 * Builds a dialog with a picture, version, build date and rights line above a single OK button.
 * The constructor does all the work: it creates the widgets as children of the dialog, which
 * deletes them with itself, and lays them out in a two-column grid. The version and build date
 * labels are kept as members, and their texts are set last.
 */
#include "carvello/ui/widgets/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "carvello/CarvelloStrings.h"
#include "LangText.h"
#include "carvello/ui/widgets/PlannerArtwork.h"

namespace {

// The build date as month abbreviation, day and year.
constexpr const char* kBuildDate = __DATE__;

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_version(new QLabel(this)), m_buildDate(new QLabel(this)) {
  m_version->setObjectName(QStringLiteral("1007"));
  m_buildDate->setObjectName(QStringLiteral("1010"));
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("1006"));
  picture->setPixmap(PlannerPicture());
  auto* rights = new QLabel(LangText(IDS_ABOUT_LINE), this);
  rights->setObjectName(QStringLiteral("1011"));
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("1008"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
  buttons->button(QDialogButtonBox::Ok)->setText(LangText(IDS_OK));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  // The picture spans the three text rows on the left, and the line and button below span both
  // columns.
  layout->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
  layout->addWidget(m_version, 0, 1);
  layout->addWidget(m_buildDate, 1, 1);
  layout->addWidget(rights, 2, 1);
  layout->addWidget(line, 3, 0, 1, 2);
  layout->addWidget(buttons, 4, 0, 1, 2, Qt::AlignHCenter);
  layout->setColumnMinimumWidth(1, 240);

  setWindowTitle(QStringLiteral("%1 %2").arg(LangText(IDS_ABOUT), LangText(IDS_APP_TITLE)));
  m_version->setText(LangText(IDS_VERSION));
  // The date is the day this source file was compiled, so a build that recompiles only other files
  // leaves it unchanged.
  m_buildDate->setText(LangText(IDS_BUILD_DATE) + QString::fromLatin1(kBuildDate));
}
