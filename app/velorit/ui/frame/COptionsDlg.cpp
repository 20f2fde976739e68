/*
 * Runs the options dialog, whose settings take effect at two different moments. Language and map
 * engine are written and broadcast as soon as the user picks them, while units, track gap and
 * workspace folder wait for accept. A changed workspace calls for a restart: pending edits are
 * stored first, then the new location is written, and last the launcher starts the next instance.
 * SetTexts serves both the constructor and a language change while the dialog is open.
 */
#include "velorit/ui/frame/COptionsDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

#include "velorit/ui/frame/BrowseForFolder.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "LangText.h"
#include "velorit/ui/frame/RestartProtocol.h"
#include "SavedWindowPlace.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritShellStrings.h"
#include "velorit/VeloritStrings.h"
#include "WaitCursor.h"
#include "XMessageBox.h"
#include "velorit/ui/commands/toolCmdObj.h"

namespace {

// The dialog registers with the hub to get a sender id for its broadcasts, not to listen, so
// incoming messages are dropped here.
int32_t IgnoreMessage(int32_t, int32_t, utHubParam_C, void*) { return 0; }

// Holds the launcher in a static so that SetRestartLauncher can replace it. The default one
// returns false if no new instance could be started; on success it does not return, as _Exit ends
// the process at once, without running destructors or exit handlers.
std::function<bool()>& RestartLauncher() {
  static std::function<bool()> launcher = [] {
    if (!RestartApplication()) return false;
    // Settings and sport database are written already; the new instance takes over at once.
    std::_Exit(0);
  };
  return launcher;
}

// Passes a bare pointer without a length, relying on utf16() to end the text with a null
// character.
utWString_C Wide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

// The first row doubles as the fallback: a language without a row here, such as 1049, shows as
// English in the box.
const COptionsDlg::Language_S COptionsDlg::kLanguages[8] = {
    {1033, "English"},
    {1028, "正體中文 / Traditional Chinese"},
    {1043, "Nederlands / Dutch (Netherlands)"},
    {1036, "Français / French (France)"},
    {1031, "Deutsch / German (Germany)"},
    {1040, "Italiano / Italian (Italy)"},
    {1041, "日本語 / Japanese"},
    {3082, "español / Spanish"},
};

// The launcher must not be empty: accept calls it untested, and an empty std::function throws.
void COptionsDlg::SetRestartLauncher(std::function<bool()> launcher) { RestartLauncher() = std::move(launcher); }

// A stored language wins; 0 means none was chosen yet and the desktop's language decides. Stored 0
// on a German desktop gives 1031, stored 1041 gives 1041 on whatever desktop. The result may be an
// id that kLanguages lacks, which the constructor copes with.
uint16_t COptionsDlg::LanguageToSelect(uint16_t stored, QLocale::Language desktop) {
  if (stored != 0) return stored;
  switch (desktop) {
    case QLocale::Chinese: return 1028;
    case QLocale::Czech: return 1029;
    case QLocale::German: return 1031;
    case QLocale::Spanish: return 3082;
    case QLocale::French: return 1036;
    case QLocale::Italian: return 1040;
    case QLocale::Japanese: return 1041;
    case QLocale::Korean: return 1042;
    case QLocale::Dutch: return 1043;
    case QLocale::Russian: return 1049;
    case QLocale::Thai: return 1054;
    default: return 1033;
  }
}

// " 15 " gives 15. An empty text, "0", "-3", "1.5" or a number too large for int gives the current
// value back.
int32_t COptionsDlg::TrackGapMinutes(const QString& text, int32_t current) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  // Wayfarn splits downloads by this gap: a text that is no gap keeps the stored one.
  return ok && value >= 1 ? value : current;
}

// Builds the controls, fills them from the stored settings and connects the signals last, so
// filling the dialog does not set off its own handlers.
COptionsDlg::COptionsDlg(QWidget* parent)
    : QDialog(parent),
      m_units(this, {IDS_UNIT_AND_COORDINATION, IDS_DISTANCE_UNIT, IDS_METRIC, IDS_IMPERIAL, IDS_NAUTICAL, IDS_LAT_LONG,
                     IDS_DEGREES_MINUTES_SECONDS, IDS_DEGREES, IDS_TRACK, IDS_SEPARATE_TRACKS, IDS_MINUTES}) {
  setObjectName(QStringLiteral("COptionsDlg"));
  m_hubId = GetAppMsgHub().Register(IgnoreMessage, this);
  auto* layout = new QGridLayout(this);

  layout->addWidget(m_units.UnitGroup(), 0, 0, 1, 3);
  layout->addWidget(m_units.TrackGroup(), 1, 0, 1, 3);

  m_languageGroup = new QGroupBox(this);
  auto* language = new QGridLayout(m_languageGroup);
  m_languageLabel = new QLabel(m_languageGroup);
  m_language = new QComboBox(m_languageGroup);
  language->addWidget(m_languageLabel, 0, 0);
  language->addWidget(m_language, 0, 1, 1, 2);
  auto* engineLabel = new QLabel(LangText(IDS_MAP_ENGINE), m_languageGroup);
  m_chrome = new QRadioButton(QStringLiteral("Chrome"), m_languageGroup);
  m_explorer = new QRadioButton(QStringLiteral("Internet Explorer"), m_languageGroup);
  language->addWidget(engineLabel, 1, 0);
  language->addWidget(m_chrome, 1, 1);
  language->addWidget(m_explorer, 1, 2);
  language->setColumnStretch(2, 1);
  layout->addWidget(m_languageGroup, 2, 0, 1, 3);

  m_workspaceLabel = new QLabel(this);
  m_workspace = new QLineEdit(this);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setFixedWidth(32);
  layout->addWidget(m_workspaceLabel, 3, 0);
  layout->addWidget(m_workspace, 3, 1);
  layout->addWidget(browse, 3, 2);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line, 4, 0, 1, 3);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QDialogButtonBox::Ok);
  m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
  layout->addWidget(buttons, 5, 0, 1, 3);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(4, 1);

  m_units.Show(CRegistrySetting::g_GetDistanceUnit(), CRegistrySetting::g_GetLatLongUnit(),
               CRegistrySetting::g_GetSeparateTrackMinute());
  m_chrome->setChecked(CRegistrySetting::g_GetGoogleMapEngine() == 0);
  m_explorer->setChecked(CRegistrySetting::g_GetGoogleMapEngine() == 1);
  const uint16_t selected = LanguageToSelect(CRegistrySetting::g_GetDisplayLanguage(), QLocale().language());
  for (const Language_S& row : kLanguages) m_language->addItem(QString::fromUtf8(row.text), row.id);
  // findData gives -1 for a language not in the list; max turns that into row 0. This preselection
  // is display only and is not written to the settings.
  m_language->setCurrentIndex(std::max(0, m_language->findData(selected)));
  m_workspace->setText(LangQString(CRegistrySetting::g_GetWorkspaceLocation()));
  SetTexts();

  connect(m_language, &QComboBox::activated, this, &COptionsDlg::OnLanguageChosen);
  connect(m_chrome, &QRadioButton::clicked, this, [this] { OnEngineClicked(0); });
  connect(m_explorer, &QRadioButton::clicked, this, [this] { OnEngineClicked(1); });
  connect(browse, &QPushButton::clicked, this, &COptionsDlg::OnBrowse);
  connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
  new SavedWindowPlace(this, u"COptionsDlg");
}

COptionsDlg::~COptionsDlg() { GetAppMsgHub().Unregister(m_hubId); }

void COptionsDlg::SetTexts() {
  setWindowTitle(LangText(IDS_OPTIONS));
  m_units.SetTexts();
  m_languageGroup->setTitle(LangText(IDS_DISPLAY_LANGUAGE));
  m_languageLabel->setText(LangText(IDS_PREFERRED_LANGUAGE));
  m_workspaceLabel->setText(LangText(IDS_WORKSPACE));
  m_ok->setText(LangText(IDS_OK));
  m_cancel->setText(LangText(IDS_CANCEL));
}

// Applies and stores the language at once, not in accept. The string language has to change before
// the frame and the dialog reload their texts, and the broadcast comes last for the remaining
// listeners. A negative row keeps the language and just reloads.
void COptionsDlg::OnLanguageChosen(int row) {
  uint16_t language = CRegistrySetting::g_GetDisplayLanguage();
  if (row >= 0) {
    language = static_cast<uint16_t>(m_language->itemData(row).toUInt());
    SetLangStringLanguage(language);
    CRegistrySetting::g_SetDisplayLanguage(language);
  }
  // With a parent that is not the frame, this step is skipped and the rest still runs.
  if (auto* frame = dynamic_cast<CMainFrame*>(parentWidget())) frame->ReloadLanguage();
  SetTexts();
  GetAppMsgHub().Broadcast(m_hubId, kAppHubLanguageChanged, language);
}

// 0 stands for Chrome and 1 for Internet Explorer, as in the constructor. The setting is written
// before the broadcast, so a listener that reads it gets the new engine.
void COptionsDlg::OnEngineClicked(int engine) {
  m_chrome->setChecked(engine == 0);
  m_explorer->setChecked(engine == 1);
  CRegistrySetting::g_SetGoogleMapEngine(engine);
  GetAppMsgHub().Broadcast(m_hubId, kAppHubMapEngineChanged);
}

// The field changes only if a folder was chosen. The new path has no effect until accept.
void COptionsDlg::OnBrowse() {
  QString folder;
  if (BrowseForFolder(folder, LangText(IDS_SELECT_FOLDER), this, QString(), m_workspace->text())) {
    m_workspace->setText(folder);
  }
}

// The options are applied first, whatever becomes of the workspace. The dialog can therefore stay
// open, after a failed store or restart, with the new units already in force.
void COptionsDlg::accept() {
  ToolOptions_S options;
  options.distanceUnit = m_units.DistanceUnit();
  options.latLongFormat = m_units.LatLongUnit();
  // Taken from the settings, not from the box: a real choice was stored by OnLanguageChosen, while
  // a mere preselection from the desktop must not be saved as one.
  options.displayLanguage = CRegistrySetting::g_GetDisplayLanguage();
  options.separateTrackMinutes =
      TrackGapMinutes(TrackGapEdit()->text(), CRegistrySetting::g_GetSeparateTrackMinute());
  toolCmdObj_C::Instance().ToolOptions(options);

  const QString workspace = m_workspace->text();
  // An exact text comparison, so even an added trailing slash counts as a new workspace and leads
  // to the restart.
  if (workspace == LangQString(CRegistrySetting::g_GetWorkspaceLocation())) {
    QDialog::accept();
    return;
  }
  // Work that could not be stored keeps the program on its workspace, with its working copy, and
  // the dialog open.
  if (!StoreConfirmedEdit(this)) return;
  {
    WaitCursor wait;
    XMessageBox(this, LoadLangString(IDS_WORKSPACE_CHANGED_RESTART).GetStr(), u"Velorit",
                XMB::kOk | XMB::kIconInformation);
    // Must be written before the launcher runs, since the default launcher ends this process and
    // the new instance has to find the location.
    CRegistrySetting::g_SetWorkspaceLocation(Wide(workspace));
  }
  // Another restart still pending keeps the dialog open.
  if (RestartLauncher()()) QDialog::accept();
}
