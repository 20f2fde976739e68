/*
 * Collects a time shift and the photos it applies to, without changing a photo itself. The
 * constructor fills the widgets from the member defaults and the manager's camera list. Clicks on
 * the sign and scope buttons go into the members at once and the Sync methods bring the buttons in
 * line, while the number fields and the camera are read only in accept. GetShift then packs the
 * members, so it has the typed values only after OK.
 */
#include "wayfarn/ui/photos/CShiftPhotoTimeDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <vector>

#include "CPhotoManager.h"
#include "LangText.h"
#include "SavedWindowPlace.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

constexpr uint32_t kUnitTexts[4] = {IDS_DAYS, IDS_HOURS, IDS_MINUTES, IDS_SECONDS};
// The order must match the scope values: a button's index here is stored in m_nApplyTo and later
// cast to PhotoShiftScope.
constexpr uint32_t kScopeTexts[3] = {IDS_ALL_PHOTOS, IDS_SELECTED_PHOTOS, IDS_BY_CAMERA};

utWString_C Wide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

CShiftPhotoTimeDlg::CShiftPhotoTimeDlg(QWidget* parent)
    : QDialog(parent), m_plus(new QRadioButton(QStringLiteral("+"), this)),
      m_minus(new QRadioButton(QStringLiteral("-"), this)), m_scopeBox(new QGroupBox(this)),
      m_camera(new QComboBox(this)), m_ok(new QPushButton(this)), m_cancel(new QPushButton(this)) {
  // The sign buttons and the scope buttons (children of their group box) are two exclusive groups.
  // The signs get a group of their own: as the dialog's children alone, the scope buttons below
  // them counted into their group, and a click on the checked sign turned it off.
  auto* signGroup = new QButtonGroup(this);
  signGroup->addButton(m_plus);
  signGroup->addButton(m_minus);
  auto* signs = new QVBoxLayout;
  signs->addWidget(m_plus);
  signs->addWidget(m_minus);
  auto* span = new QHBoxLayout;
  span->addLayout(signs);
  auto* validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), this);
  for (int i = 0; i < 4; ++i) {
    m_fields[i] = new QLineEdit(this);
    m_fields[i]->setValidator(validator);
    m_fields[i]->setMaxLength(kFieldDigits);
    // Room for seven digits and a small margin, one digit more than the field accepts.
    m_fields[i]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 8);
    m_units[i] = new QLabel(this);
    span->addWidget(m_fields[i]);
    span->addWidget(m_units[i]);
  }
  span->addStretch(1);

  auto* scopeLayout = new QGridLayout(m_scopeBox);
  for (int i = 0; i < 3; ++i) {
    m_scopes[i] = new QRadioButton(m_scopeBox);
    scopeLayout->addWidget(m_scopes[i], i, 0);
    // The index is captured by value because the lambda runs long after the loop has ended.
    connect(m_scopes[i], &QRadioButton::clicked, this, [this, i] {
      m_nApplyTo = i;
      SyncScopeButtons();
    });
  }
  m_camera->setParent(m_scopeBox);
  m_camera->setMinimumWidth(190);
  // Row 2 is that of the last scope button, so the list stands beside the choice it belongs to.
  scopeLayout->addWidget(m_camera, 2, 1);
  scopeLayout->setColumnStretch(1, 1);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  m_ok->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(span);
  layout->addWidget(m_scopeBox);
  layout->addWidget(line);
  layout->addLayout(buttons);

  // Uses clicked, which setChecked does not emit, so the sync inside the handler cannot call it
  // again.
  connect(m_plus, &QRadioButton::clicked, this, [this] {
    m_bAddTime = m_plus->isChecked();
    SyncSignButtons();
  });
  connect(m_minus, &QRadioButton::clicked, this, [this] {
    m_bAddTime = !m_minus->isChecked();
    SyncSignButtons();
  });
  connect(m_ok, &QPushButton::clicked, this, &CShiftPhotoTimeDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &CShiftPhotoTimeDlg::reject);

  new SavedWindowPlace(this, u"CShiftPhotoTimeDlg");
  UpdateLocalizedTexts();
  const int32_t values[4] = {m_nDays, m_nHours, m_nMinutes, m_nSeconds};
  for (int i = 0; i < 4; ++i) m_fields[i]->setText(QString::number(values[i]));
  std::vector<std::u16string> cameras;
  // Read once, when the dialog is built; without cameras the list stays empty and accept leaves
  // m_strCamera as it is.
  CPhotoManager::GetInstance().ListCameras(cameras);
  for (const std::u16string& camera : cameras) m_camera->addItem(QString::fromStdU16String(camera));
  if (m_camera->count() > 0) m_camera->setCurrentIndex(0);
  SyncSignButtons();
  SyncScopeButtons();
}

void CShiftPhotoTimeDlg::UpdateLocalizedTexts() {
  setWindowTitle(LangText(IDS_PHOTO_SHIFTING));
  for (int i = 0; i < 4; ++i) m_units[i]->setText(LangText(kUnitTexts[i]));
  m_scopeBox->setTitle(LangText(IDS_APPLY_PHOTOS));
  for (int i = 0; i < 3; ++i) m_scopes[i]->setText(LangText(kScopeTexts[i]));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

// Checking one button is enough, since the exclusive group turns the other off.
void CShiftPhotoTimeDlg::SyncSignButtons() {
  (m_bAddTime ? m_plus : m_minus)->setChecked(true);
}

void CShiftPhotoTimeDlg::SyncScopeButtons() {
  // m_nApplyTo is a public member, so its range is checked before it serves as an index; a value
  // outside it leaves the buttons alone.
  if (m_nApplyTo < kShiftAllPhotos || m_nApplyTo > kShiftByCamera) return;
  m_scopes[m_nApplyTo]->setChecked(true);
  m_camera->setEnabled(m_nApplyTo == kShiftByCamera);
}

// Copies the fields into the members before closing, so that GetShift works after exec returns.
// Cancel skips this and keeps the old numbers.
void CShiftPhotoTimeDlg::accept() {
  int32_t* values[4] = {&m_nDays, &m_nHours, &m_nMinutes, &m_nSeconds};
  // At most six digits can be typed, so the largest value, 999999, fits an int32_t.
  for (int i = 0; i < 4; ++i) *values[i] = Wide(m_fields[i]->text()).ToInt();
  if (m_nApplyTo == kShiftByCamera && m_camera->currentIndex() >= 0) m_strCamera = Wide(m_camera->currentText());
  QDialog::accept();
}

// The direction travels apart from the amounts: two hours earlier is later = false with hours = 2,
// not -2.
PhotoShift_S CShiftPhotoTimeDlg::GetShift() const {
  PhotoShift_S shift;
  shift.scope = static_cast<PhotoShiftScope>(m_nApplyTo);
  shift.cameraName = m_strCamera;
  shift.later = m_bAddTime;
  shift.days = m_nDays;
  shift.hours = m_nHours;
  shift.minutes = m_nMinutes;
  shift.seconds = m_nSeconds;
  return shift;
}
