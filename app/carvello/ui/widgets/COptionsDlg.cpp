/*
 * Fills the dialog from the stored settings and writes choices back along two paths. Unit and
 * coordinate form wait in m_unit and m_latLong until accept() stores them, so Cancel drops them. A
 * map engine click or a language change goes straight to the settings and the hub, and Cancel does
 * not undo it. The signals are connected after the controls are filled, so opening the dialog
 * stores and announces nothing.
 */
#include "carvello/ui/widgets/COptionsDlg.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "LangText.h"
#include "carvello/ui/widgets/PairedRadios.h"
#include "carvello/PlannerLanguage.h"
#include "SavedWindowPlace.h"

namespace {

struct LanguageRow {
  uint16_t id;
  const char16_t* text;
};

// The id becomes the item's data, which OnLanguageChanged reads back, so what is stored does not
// depend on the row order. The first row is also the selection for an unlisted language.
constexpr LanguageRow kLanguages[] = {
    {kLangEnglishUs, u"English"},
    {kLangChineseTaiwan, u"\u6B63\u9AD4\u4E2D\u6587 / Traditional Chinese"},
};

QRadioButton* Radio(int id, QWidget* parent) {
  auto* radio = new QRadioButton(parent);
  radio->setObjectName(QString::number(id));
  // Otherwise Qt would itself uncheck radios under the same parent. With it off, a click on a
  // checked radio unchecks it, which the press handlers put right through ShowOnRadios.
  radio->setAutoExclusive(false);
  return radio;
}

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent)
    : QDialog(parent),
      m_unitGroup(new QGroupBox(this)),
      m_unitLabel(new QLabel(this)),
      m_unitList(new QComboBox(this)),
      m_latLongLabel(new QLabel(this)),
      m_dms(Radio(1139, this)),
      m_degrees(Radio(1140, this)),
      m_languageGroup(new QGroupBox(this)),
      m_languageLabel(new QLabel(this)),
      m_languageList(new QComboBox(this)),
      m_engineLabel(new QLabel(this)),
      m_chrome(Radio(1023, this)),
      m_explorer(Radio(1024, this)),
      m_ok(new QPushButton(this)),
      m_cancel(new QPushButton(this)) {
  m_listenerId = GetPrjMsgHub().Register([](int32_t, int32_t, utHubParam_C, void*) -> int32_t { return 0; }, nullptr);
  m_unitList->setObjectName(QStringLiteral("1138"));
  m_languageList->setObjectName(QStringLiteral("1232"));
  m_ok->setObjectName(QStringLiteral("1"));
  m_cancel->setObjectName(QStringLiteral("2"));
  m_ok->setDefault(true);
  m_chrome->setText(QStringLiteral("Chrome"));
  m_explorer->setText(QStringLiteral("Internet Explorer"));

  auto* unitGrid = new QGridLayout(m_unitGroup);
  unitGrid->addWidget(m_unitLabel, 0, 0);
  unitGrid->addWidget(m_unitList, 0, 1, 1, 2);
  unitGrid->addWidget(m_latLongLabel, 1, 0);
  unitGrid->addWidget(m_dms, 1, 1);
  unitGrid->addWidget(m_degrees, 1, 2);
  unitGrid->setColumnStretch(2, 1);
  auto* languageGrid = new QGridLayout(m_languageGroup);
  languageGrid->addWidget(m_languageLabel, 0, 0);
  languageGrid->addWidget(m_languageList, 0, 1);
  languageGrid->setColumnStretch(1, 1);
  auto* engineRow = new QHBoxLayout;
  engineRow->addWidget(m_engineLabel);
  engineRow->addWidget(m_chrome);
  engineRow->addWidget(m_explorer);
  engineRow->addStretch();
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("1002"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_unitGroup);
  layout->addWidget(m_languageGroup);
  layout->addLayout(engineRow);
  layout->addStretch();
  layout->addWidget(line);
  layout->addLayout(buttons);
  setMinimumWidth(420);
  new SavedWindowPlace(this, u"COptionsDlg");

  // Both items must exist before SetTexts runs: it names them by index, and setItemText does
  // nothing for an index that is missing.
  m_unitList->addItem(QString(), 0);
  m_unitList->addItem(QString(), 1);
  m_unit = CRegistrySetting::g_GetDistanceUnit();
  // A stored unit other than 0 or 1 shows as no selection; m_unit keeps it, and OK writes it back
  // unless the user picks a unit.
  m_unitList->setCurrentIndex(m_unit == 0 || m_unit == 1 ? m_unit : -1);
  m_latLong = CRegistrySetting::g_GetLatLongUnit();
  ShowOnRadios(m_latLong, m_dms, m_degrees);
  m_engine = CRegistrySetting::g_GetGoogleMapEngine();
  ShowOnRadios(m_engine, m_chrome, m_explorer);

  uint16_t language = CRegistrySetting::g_GetDisplayLanguage();
  // The system's language replaces a stored 0 for the selection only; the setting stays 0 until
  // the user changes the row.
  if (language == 0) language = PlannerLanguageOf(QLocale::system());
  int selected = 0;
  for (const LanguageRow& row : kLanguages) {
    // count() is the index this row is about to get: 1 for Traditional Chinese, as English is
    // already in. With no match, selected stays 0.
    if (row.id == language) selected = m_languageList->count();
    m_languageList->addItem(QString::fromUtf16(row.text), row.id);
  }
  m_languageList->setCurrentIndex(selected);
  SetTexts();

  connect(m_unitList, &QComboBox::currentIndexChanged, this, [this](int index) { m_unit = index; });
  connect(m_dms, &QRadioButton::clicked, this, [this] { OnLatLongPressed(m_dms); });
  connect(m_degrees, &QRadioButton::clicked, this, [this] { OnLatLongPressed(m_degrees); });
  connect(m_chrome, &QRadioButton::clicked, this, [this] { OnEnginePressed(m_chrome); });
  connect(m_explorer, &QRadioButton::clicked, this, [this] { OnEnginePressed(m_explorer); });
  // Connected after the filling because the first addItem on an empty combo box makes item 0
  // current, which would overwrite the stored language.
  connect(m_languageList, &QComboBox::currentIndexChanged, this, &COptionsDlg::OnLanguageChanged);
  connect(m_ok, &QPushButton::clicked, this, &COptionsDlg::accept);
  connect(m_cancel, &QPushButton::clicked, this, &COptionsDlg::reject);
}

COptionsDlg::~COptionsDlg() { GetPrjMsgHub().Unregister(m_listenerId); }

void COptionsDlg::SetTexts() {
  setWindowTitle(LangText(IDS_OPTIONS));
  m_unitGroup->setTitle(LangText(IDS_UNIT_GROUP));
  m_unitLabel->setText(LangText(IDS_DISTANCE_UNIT));
  m_unitList->setItemText(0, LangText(IDS_METRIC));
  m_unitList->setItemText(1, LangText(IDS_IMPERIAL));
  m_latLongLabel->setText(LangText(IDS_LATLONG));
  m_dms->setText(LangText(IDS_DMS));
  m_degrees->setText(LangText(IDS_DEGREES));
  m_languageGroup->setTitle(LangText(IDS_DISPLAY_LANGUAGE));
  m_languageLabel->setText(LangText(IDS_PREFERRED_LANGUAGE));
  m_engineLabel->setText(LangText(IDS_MAP_ENGINE));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

// The click has already toggled the radio. If it is now checked, its value is taken (0 for m_dms,
// 1 for m_degrees); if it was checked before, m_latLong stays and the radio is checked again.
void COptionsDlg::OnLatLongPressed(QRadioButton* pressed) {
  if (pressed->isChecked()) m_latLong = pressed == m_dms ? 0 : 1;
  ShowOnRadios(m_latLong, m_dms, m_degrees);
}

void COptionsDlg::OnEnginePressed(QRadioButton* pressed) {
  if (pressed->isChecked()) m_engine = pressed == m_chrome ? 0 : 1;
  ShowOnRadios(m_engine, m_chrome, m_explorer);
  CRegistrySetting::g_SetGoogleMapEngine(m_engine);
  GetPrjMsgHub().Broadcast(m_listenerId, kHubMapEngineChanged);
}

void COptionsDlg::OnLanguageChanged(int row) {
  // With no row selected (-1) the stored language is kept and broadcast, and the texts are still
  // refreshed.
  uint16_t language = CRegistrySetting::g_GetDisplayLanguage();
  if (row >= 0) {
    language = static_cast<uint16_t>(m_languageList->itemData(row).toUInt());
    // Has to precede the calls below that fetch the texts again, or they would still come in the
    // previous language.
    SetLangStringLanguage(language);
    CRegistrySetting::g_SetDisplayLanguage(language);
  }
  if (CMainFrame* frame = CCarvelloApp::Instance().MainFrame()) frame->ResetLocalizedResources();
  SetTexts();
  GetPrjMsgHub().Broadcast(m_listenerId, kHubLanguageChanged, language);
}

void COptionsDlg::accept() {
  CRegistrySetting::g_SetDistanceUnit(m_unit);
  CRegistrySetting::g_SetLatLongUnit(m_latLong);
  // Read back so that listeners get the unit as the settings report it. The broadcast follows each
  // OK, changed or not, and CPlannerGraphWnd::OnHub switches its units on it.
  int32_t unit = CRegistrySetting::g_GetDistanceUnit();
  GetPrjMsgHub().Broadcast(m_listenerId, kHubDistanceUnitChanged, unit);
  QDialog::accept();
}
