/*
 * Lets the user pick a from and a to date and tick health fields, then has the active user's data
 * for them exported into the workspace folder. OK checks for a user, then for the length of the
 * period, and passes the ticks on in box order. A refused export shows a message and leaves the
 * dialog open; otherwise the dialog closes as accepted, and the path of the report can be read
 * afterwards.
 */
#include "velorit/ui/health/CWeightCtrlExportSelFieldDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "velorit/CSportDB.h"
#include "XMessageBox.h"
#include "velorit/VeloritStrings.h"
#include "LangText.h"
#include "velorit/StatisticsStrings.h"

namespace {

// The position is the field's index: box i takes caption i and sets flag i of the export, so the
// order must match the one ExportHealthData reads.
constexpr const char* kFieldCaptions[] = {"Weight",       "Body Fat",       "Calories Intake", "Workout Calories",
                                          "Workout Time", "Blood Pressure", "Waist",           "Heart Rate"};

CSportDate DateOf(const QDateEdit* edit) {
  const QDate d = edit->date();
  return CSportDate(d.year(), d.month(), d.day());
}

}  // namespace

CWeightCtrlExportSelFieldDlg::CWeightCtrlExportSelFieldDlg(QWidget* parent)
    : QDialog(parent), m_from(new QDateEdit(QDate::currentDate(), this)), m_to(new QDateEdit(QDate::currentDate(), this)) {
  setWindowTitle(QStringLiteral("Dialog"));
  auto* grid = new QGridLayout(this);
  for (QDateEdit* e : {m_from, m_to}) {
    e->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    e->setCalendarPopup(true);
  }
  grid->addWidget(new QLabel(LangText(IDS_FROM_COLON), this), 0, 0);
  grid->addWidget(m_from, 0, 1);
  grid->addWidget(new QLabel(LangText(IDS_TO_COLON), this), 0, 2);
  grid->addWidget(m_to, 0, 3);
  auto* group = new QGroupBox(LangText(IDS_SELECT_FIELDS_TO_EXPORT), this);
  auto* boxes = new QGridLayout(group);
  for (int i = 0; i < CSportUser::kHealthFields; ++i) {
    m_fields[i] = new QCheckBox(QString::fromLatin1(kFieldCaptions[i]), group);
    m_fields[i]->setChecked(true);
    // Two boxes to a row: index 5, Blood Pressure, lands in row 2, column 1.
    boxes->addWidget(m_fields[i], i / 2, i % 2);
  }
  grid->addWidget(group, 1, 0, 1, 4);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 2, 0, 1, 4);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnClickedOk(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CSportDateSpan CWeightCtrlExportSelFieldDlg::Period() const { return CSportDateSpan(DateOf(m_from), DateOf(m_to)); }

void CWeightCtrlExportSelFieldDlg::OnClickedOk() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) {
    XMessageBox(this, LoadLangString(IDS_NO_USER_TO_REPORT).GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
    return;
  }
  const CSportDateSpan span = Period();
  // Both end days count, hence the + 1: the same date twice is a period of 1 day.
  if (span.GetEnd().GetDayNumber() - span.GetStart().GetDayNumber() + 1 > kMostDays) {
    XMessageBox(this, LoadLangString(IDS_PERIOD_TOO_LONG).GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
    return;
  }
  bool fields[CSportUser::kHealthFields];
  for (int i = 0; i < CSportUser::kHealthFields; ++i) fields[i] = m_fields[i]->isChecked();
  // Cleared first so that a path from an earlier OK cannot remain if this export sets none.
  m_written = utWString_C();
  user->ExportHealthData(span, fields, utWString_C(CSportDB::Instance().GetWorkspaceFolder()), &m_written);
  accept();
}
