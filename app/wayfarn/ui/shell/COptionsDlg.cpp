/*
 * Builds the options form in its constructor, fills it from the stored settings and gathers it
 * back into one record when the user confirms. Two settings take a shorter path: a click on a map
 * engine or a pick in the language list is written at once, so Cancel does not take it back. The
 * other values live only in the widgets until accept() passes the result of Options() to the
 * command object. LoadTexts() sets the captions and runs again after a language change, so the
 * widgets it touches must exist before its first call.
 */
#include "wayfarn/ui/shell/COptionsDlg.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "wayfarn/CRegistrySetting.h"
#include "CTimeZoneList.h"
#include "DesktopLanguage.h"
#include "wayfarn/ui/shell/DisplayLanguages.h"
#include "LangText.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "utProgramHubs.h"

namespace {

// Drops whatever it receives: the dialog registers it to get a hub id, which it then gives as the
// sender of its own message.
int32_t IgnoreHub(int32_t, int32_t, utHubParam_C, void*) { return 0; }

// Only a pointer is passed on, so the length comes from the zero that utf16() guarantees at the
// end.
utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

// _wtoi rules: optional sign and leading digits, 0 without them.
int32_t LeadingNumber(const QString& text) { return ToWide(text).ToInt(); }

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent)
    : QDialog(parent),
      m_units(this, {IDS_UNIT_AND_COORDINATION, IDS_DISTANCE_UNIT, IDS_METRIC, IDS_IMPERIAL, IDS_NAUTICAL, IDS_LAT_LONG,
                     IDS_DMS, IDS_DEGREES, IDS_TRACK, IDS_SEPARATE_TRACKS, IDS_MINUTES}),
      m_photoGroup(new QGroupBox(this)),
      m_photoZoneLabel(new QLabel(this)),
      m_photoZone(new QComboBox(this)),
      m_photoDaylight(new QCheckBox(this)),
      m_maxDiffLabel(new QLabel(this)),
      m_maxDiff(new QLineEdit(this)),
      m_maxDiffUnit(new QLabel(this)),
      m_groupLabel(new QLabel(this)),
      m_group(new QLineEdit(this)),
      m_groupUnit(new QLabel(this)),
      m_mapGroup(new QGroupBox(this)),
      m_china(new QCheckBox(this)),
      m_chrome(new QRadioButton(this)),
      m_explorer(new QRadioButton(this)),
      m_languageGroup(new QGroupBox(this)),
      m_languageLabel(new QLabel(this)),
      m_language(new QComboBox(this)) {
  m_hubId = GetPrjMsgHub().Register(&IgnoreHub, this);
  auto* layout = new QVBoxLayout(this);

  layout->addWidget(m_units.UnitGroup());
  layout->addWidget(m_units.TrackGroup());

  auto* photo = new QGridLayout(m_photoGroup);
  photo->addWidget(m_photoZoneLabel, 0, 0);
  photo->addWidget(m_photoZone, 0, 1, 1, 2);
  photo->addWidget(m_photoDaylight, 1, 1, 1, 2);
  photo->addWidget(m_maxDiffLabel, 2, 0);
  photo->addWidget(m_maxDiff, 2, 1);
  photo->addWidget(m_maxDiffUnit, 2, 2);
  photo->addWidget(m_groupLabel, 3, 0);
  photo->addWidget(m_group, 3, 1);
  photo->addWidget(m_groupUnit, 3, 2);
  photo->setColumnStretch(1, 1);
  layout->addWidget(m_photoGroup);

  auto* map = new QGridLayout(m_mapGroup);
  map->addWidget(m_china, 0, 0, 1, 3);
  map->addWidget(new QLabel(LangText(IDS_MAP_ENGINE), this), 1, 0);
  map->addWidget(m_chrome, 1, 1);
  map->addWidget(m_explorer, 1, 2);
  map->setColumnStretch(2, 1);
  auto* engine = new QButtonGroup(this);
  engine->addButton(m_chrome);
  engine->addButton(m_explorer);
  layout->addWidget(m_mapGroup);

  auto* language = new QGridLayout(m_languageGroup);
  language->addWidget(m_languageLabel, 0, 0);
  language->addWidget(m_language, 0, 1);
  language->setColumnStretch(1, 1);
  layout->addWidget(m_languageGroup);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  // The buttons get a role but no text here. The role decides whether a click raises accepted or
  // rejected, and LoadTexts() fills in the captions.
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  m_cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
  layout->addWidget(buttons);

  // Values.
  m_units.Show(CRegistrySetting::g_GetDistanceUnit(), CRegistrySetting::g_GetLatLongUnit(),
               CRegistrySetting::g_GetSeparateTrackMinute());
  // Only 0 and 1 match a button; with another stored value both stay unchecked until the user
  // clicks one.
  const int32_t mapEngine = CRegistrySetting::g_GetGoogleMapEngine();
  m_chrome->setChecked(mapEngine == 0);
  m_explorer->setChecked(mapEngine == 1);

  // Each row shows the display name but carries the standard name as its data, and the data is
  // what the stored zone is matched against and what Options() reads back.
  for (const TimeZoneEntry* entry : CTimeZoneList::Loaded().DisplayOrder())
    m_photoZone->addItem(entry->displayName, entry->standardName);
  // The stored zone exactly; none selected when the list lacks it.
  m_photoZone->setCurrentIndex(m_photoZone->findData(LangQString(CRegistrySetting::g_GetPresetPhotoTimeZone())));
  // The opened list is at least 450 pixels wide, however narrow the box itself is.
  m_photoZone->view()->setMinimumWidth(450);
  m_photoDaylight->setChecked(CRegistrySetting::g_GetPhotoDaylightSaving());
  m_maxDiff->setText(QString::number(CRegistrySetting::g_GetMaxDiffPhotoTime()));
  m_group->setText(QString::number(CRegistrySetting::g_GetGroupPhotoDistance()));

  uint16_t displayLanguage = CRegistrySetting::g_GetDisplayLanguage();
  // A stored 0 counts as no choice, and the system's language is shown instead. Only the local
  // value changes, so the setting stays 0 until the user picks a language.
  if (displayLanguage == 0) displayLanguage = PrimaryLanguageId(QLocale::system().language());
  for (const DisplayLanguage_S& row : kDisplayLanguages) m_language->addItem(QString::fromUtf16(row.name), row.id);
  // findData() gives -1 for a language without a row; max() turns that into 0, so the first row is
  // shown instead of an empty box.
  m_language->setCurrentIndex(std::max(0, m_language->findData(displayLanguage)));
  m_china->setChecked(CRegistrySetting::g_GetUseChinaGoogleMap());
  LoadTexts();

  // clicked and activated follow user actions, not setChecked() or setCurrentIndex(), so filling
  // the form does not write settings or send messages.
  connect(m_chrome, &QRadioButton::clicked, this, [this](bool on) {
    if (on) OnEngineClicked(0);
  });
  connect(m_explorer, &QRadioButton::clicked, this, [this](bool on) {
    if (on) OnEngineClicked(1);
  });
  connect(m_language, &QComboBox::activated, this, &COptionsDlg::OnLanguagePicked);
  // Comes after LoadTexts() so that the height hint takes the real captions into account.
  resize(520, sizeHint().height());
}

// The hub was given this dialog's address, so the entry has to go before the object does.
COptionsDlg::~COptionsDlg() { GetPrjMsgHub().Unregister(m_hubId); }

void COptionsDlg::LoadTexts() {
  setWindowTitle(LangText(IDS_OPTIONS));
  m_units.SetTexts();
  m_photoGroup->setTitle(LangText(IDS_PHOTO));
  m_photoZoneLabel->setText(LangText(IDS_PHOTO_TIME_ZONE));
  m_photoDaylight->setText(LangText(IDS_DAYLIGHT_SAVING));
  m_maxDiffLabel->setText(LangText(IDS_MAX_PHOTO_DIFF));
  m_maxDiffUnit->setText(LangText(IDS_MINUTES));
  m_groupLabel->setText(LangText(IDS_GROUP_PHOTOS));
  m_groupUnit->setText(LangText(IDS_METERS));
  m_mapGroup->setTitle(LangText(IDS_GOOGLE_MAP));
  m_china->setText(LangText(IDS_CHINA_GOOGLE_MAP));
  // Both engines are the program's own web view; no browser of another system is named.
  m_chrome->setText(LangText(IDS_ENGINE_BUILT_IN));
  m_explorer->setText(LangText(IDS_ENGINE_COMPATIBLE));
  m_languageGroup->setTitle(LangText(IDS_DISPLAY_LANGUAGE));
  m_languageLabel->setText(LangText(IDS_PREFERRED_LANGUAGE));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

// The setting is written before the message goes out, so a receiver that reads it in response
// finds the new engine.
void COptionsDlg::OnEngineClicked(int32_t engine) {
  CRegistrySetting::g_SetGoogleMapEngine(engine);
  MapEngineChangedMsg::Send(m_hubId);
}

void COptionsDlg::OnLanguagePicked(int index) {
  if (index < 0) return;
  const auto language = static_cast<uint16_t>(m_language->itemData(index).toUInt());
  // The string language must change first: LoadTexts() and the slots connected to languageChanged
  // fetch their texts after it and would otherwise get the old ones.
  SetLangStringLanguage(language);
  CRegistrySetting::g_SetDisplayLanguage(language);
  emit languageChanged();
  LoadTexts();
}

OptionsParam_S COptionsDlg::Options() const {
  OptionsParam_S options;
  options.distanceUnit = m_units.DistanceUnit();
  options.latLongUnit = m_units.LatLongUnit();
  // The fields are read as typed: "15 min" gives 15, and an empty field gives 0.
  options.separateTrackMinutes = LeadingNumber(SeparateEdit()->text());
  options.maxPhotoDiffTime = LeadingNumber(m_maxDiff->text());
  options.groupPhotoDistance = LeadingNumber(m_group->text());
  // Without a selected zone the stored one stays.
  options.photoTimeZone = m_photoZone->currentIndex() >= 0 ? ToWide(m_photoZone->currentData().toString())
                                                           : CRegistrySetting::g_GetPresetPhotoTimeZone();
  options.photoDaylightSaving = m_photoDaylight->isChecked();
  options.chinaGoogleMap = m_china->isChecked();
  // Taken from the setting, not from the box: a pick has already been stored, and without one the
  // box may show the system's language while the setting is still 0.
  options.displayLanguage = CRegistrySetting::g_GetDisplayLanguage();
  return options;
}

// The options are handed over before the base class closes the dialog, so a caller that sees
// Accepted need not pass them on itself.
void COptionsDlg::accept() {
  toolCmdObj_C::Instance().ApplyOptions(Options());
  QDialog::accept();
}
