/*
 * Lets the user pick one of three lap point types and edit a latitude and longitude, which the
 * getters then hand back. The stored position is the reference: FormatCoordinates writes it into
 * the two edits, ReadCoordinates parses the edits back into it, and a format switch is a read
 * followed by a format. A read that fails leaves the stored position as it was and only marks the
 * edits.
 */
#include "velorit/ui/lapanalysis/CLapPointTypeSettingDlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "velorit/CRegistrySetting.h"
#include "LangText.h"
#include "velorit/LapAnalysisStrings.h"
#include "velorit/ui/lapanalysis/LapPointCoordinates.h"
#include "velorit/MapPageStrings.h"
#include "velorit/ProfileStrings.h"
#include "velorit/VeloritStrings.h"
#include "duGeoAngle.h"

namespace {

constexpr const char* kInvalidStyle = "QLineEdit { background: #ffd0d0; }";

}  // namespace

CLapPointTypeSettingDlg::CLapPointTypeSettingDlg(double latitude, double longitude, QWidget* parent)
    : QDialog(parent),
      m_typeLabel(new QLabel(this)),
      m_dms(new QRadioButton(QStringLiteral("Degrees, Minutes, Seconds"))),
      m_degrees(new QRadioButton(QStringLiteral("Degrees"))),
      m_latEdit(new QLineEdit),
      m_lonEdit(new QLineEdit),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)),
      m_latitude(latitude),
      m_longitude(longitude) {
  // The type radios and the format radios get a QButtonGroup each, so that picking a format cannot
  // untick a type.
  auto* typeGroup = new QButtonGroup(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_typeLabel);
  for (int32_t type = 0; type < 3; ++type) {
    m_types[type] = new QRadioButton(this);
    typeGroup->addButton(m_types[type], type);
    layout->addWidget(m_types[type]);
    // clicked is emitted for a user's click but not for setChecked, so UpdateControls can tick a
    // radio without coming back into OnPointType.
    connect(m_types[type], &QRadioButton::clicked, this, [this, type] { OnPointType(type); });
  }
  auto* box = new QGroupBox(QStringLiteral("Lat/Lon:"), this);
  auto* grid = new QGridLayout(box);
  auto* formats = new QHBoxLayout;
  formats->addWidget(m_dms);
  formats->addWidget(m_degrees);
  formats->addStretch();
  grid->addLayout(formats, 0, 0, 1, 2);
  grid->addWidget(new QLabel(LangText(IDS_LATITUDE)), 1, 0);
  grid->addWidget(m_latEdit, 1, 1);
  grid->addWidget(new QLabel(LangText(IDS_LONGITUDE)), 2, 0);
  grid->addWidget(m_lonEdit, 2, 1);
  layout->addWidget(box);
  auto* formatGroup = new QButtonGroup(this);
  formatGroup->addButton(m_dms);
  formatGroup->addButton(m_degrees);
  connect(m_dms, &QRadioButton::clicked, this, [this] { OnFormat(true); });
  connect(m_degrees, &QRadioButton::clicked, this, [this] { OnFormat(false); });
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  layout->addLayout(buttons);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &CLapPointTypeSettingDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  for (QLineEdit* edit : {m_latEdit, m_lonEdit}) {
    // textEdited fires for typing but not for setText, so the mark goes as soon as the user edits;
    // FormatCoordinates, which uses setText, clears the marks itself.
    connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setStyleSheet(QString()); });
  }
  setMinimumWidth(420);
  // Both calls index m_types, so they must follow the loop that fills it.
  ReloadTexts();
  UpdateControls();
}

void CLapPointTypeSettingDlg::ReloadTexts() {
  setWindowTitle(LangText(IDS_LAP_POINT_TYPE_SETTING));
  m_typeLabel->setText(LangText(IDS_LAP_POINT_TYPE));
  m_types[0]->setText(LangText(IDS_LAP_START_AND_FINISH));
  m_types[1]->setText(LangText(IDS_LAP_START));
  m_types[2]->setText(LangText(IDS_LAP_FINISH));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

void CLapPointTypeSettingDlg::UpdateControls() {
  m_types[m_type]->setChecked(true);
  // A unit of 0 selects degrees-minutes-seconds, other values decimal degrees. The radio is ticked
  // before FormatCoordinates runs, because that reads the format from m_dms.
  const bool dms = CRegistrySetting::g_GetLatLongUnit() == 0;
  (dms ? m_dms : m_degrees)->setChecked(true);
  FormatCoordinates();
}

void CLapPointTypeSettingDlg::FormatCoordinates() {
  const bool dms = m_dms->isChecked();
  m_latEdit->setText(FormatLapCoordinate(m_latitude, duGeoAngle_C::kLatitude, dms));
  m_lonEdit->setText(FormatLapCoordinate(m_longitude, duGeoAngle_C::kLongitude, dms));
  m_latEdit->setStyleSheet(QString());
  m_lonEdit->setStyleSheet(QString());
}

bool CLapPointTypeSettingDlg::ReadCoordinates() {
  const std::optional<double> latitude = ReadLapCoordinate(m_latEdit->text(), duGeoAngle_C::kLatitude);
  const std::optional<double> longitude = ReadLapCoordinate(m_lonEdit->text(), duGeoAngle_C::kLongitude);
  // Both edits are marked or cleared before the test, so two bad texts show two marks. Focus then
  // goes to latitude if it failed, otherwise to longitude.
  m_latEdit->setStyleSheet(latitude ? QString() : QString::fromLatin1(kInvalidStyle));
  m_lonEdit->setStyleSheet(longitude ? QString() : QString::fromLatin1(kInvalidStyle));
  if (!latitude || !longitude) {
    (latitude ? m_lonEdit : m_latEdit)->setFocus();
    return false;
  }
  // Stored only once both have parsed; a good latitude beside a bad longitude changes nothing.
  m_latitude = *latitude;
  m_longitude = *longitude;
  return true;
}

void CLapPointTypeSettingDlg::OnPointType(int32_t type) {
  m_type = type;
  UpdateControls();
}

// The clicked radio is already ticked when this runs. Clicking Degrees (dms false) over an
// unreadable text therefore ticks m_dms again, and setChecked sends no new clicked.
void CLapPointTypeSettingDlg::OnFormat(bool dms) {
  // A text that cannot be read stays as typed, marked, in the old form.
  if (!ReadCoordinates()) {
    (dms ? m_degrees : m_dms)->setChecked(true);
    return;
  }
  (dms ? m_dms : m_degrees)->setChecked(true);
  FormatCoordinates();
}

void CLapPointTypeSettingDlg::accept() {
  if (ReadCoordinates()) QDialog::accept();
}
