/*
 * Splits the selected track and its compared tracks into laps by the stored mode, and shows them
 * in a list, in the tables and beside one of two maps. Hub messages lead to SetTrack, which either
 * marks the update as pending or fills the list, selects an entry and feeds the active map and the
 * tables; showEvent picks up a pending update. The buttons change stored options, compared tracks
 * or ignored flags and then refresh what depends on them. The tables fetch their laps back through
 * CurrentLaps, so the list must be filled and an entry selected before they are shown.
 */
#include "velorit/ui/lapanalysis/CLapAnalysisWorkAreaDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "velorit/ui/health/CHtmlInfoPane.h"
#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/ui/lapanalysis/CSelectIgnoreDlg.h"
#include "velorit/ui/dialogs/CSelectTrackDlg.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "LangText.h"
#include "velorit/LapAnalysisStrings.h"
#include "velorit/ui/lapanalysis/LapInfoExport.h"
#include "velorit/ui/lapanalysis/LapInfoPublisher.h"
#include "velorit/ProfileStrings.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritShellStrings.h"
#include "WaitCursor.h"
#include "duUnits.h"
#include "utText.h"
#include "velorit/VeloritStrings.h"

namespace {

// Used for the painted banner and for the top margin of the layout, which is 90 + 4 = 94, so the
// controls start below the picture.
constexpr int kBannerHeight = 90;
constexpr int kLeftColumnWidth = 200;

// The pointer leads into the string's own buffer and is valid only while that string lives
// unchanged, so callers keep the text in a local first.
const char16_t* Utf16(const QString& text) { return reinterpret_cast<const char16_t*>(text.utf16()); }

// The lap's label in the lap list, which carries no "(best)".
QString ListText(const CSportLapValue& lap, size_t trackIndex, bool byLapPoints) {
  // The best mark is cut off by its length, which relies on LapLabel putting it at the very end:
  // with a mark of 7 characters, a label of 12 keeps its first 5.
  const std::u16string label = LapLabel(lap, trackIndex, byLapPoints, u"_");
  return QString::fromStdU16String(lap.IsBest() ? label.substr(0, label.size() - LapString(IDS_LAP_BEST).size())
                                                : label);
}

}  // namespace

CLapAnalysisWorkAreaDlg::CLapAnalysisWorkAreaDlg(const LapAnalysisVariant_S& variant, std::function<int()> activePage,
                                                 QWidget* parent)
    : QWidget(parent),
      m_variant(variant),
      m_activePage(std::move(activePage)),
      m_bannerStrip(variant.bannerStrip),
      m_bannerTitle(variant.bannerTitle) {
  // The hub gets this object as a plain pointer, so the destructor has to unregister the id kept
  // here.
  m_listener = GetAppMsgHub().Register(&CLapAnalysisWorkAreaDlg::OnHubMessage, this);
  // chosen goes in as the preselection and is overwritten only after OK, so Cancel leaves the
  // caller's list as it was.
  selectTracks = [this](const std::vector<CSportTrack*>& tracks, std::vector<CSportTrack*>& chosen) {
    CSelectTrackDlg dialog(&tracks, false, this);
    dialog.SetPromptId(IDS_SELECT_TRACKS_TO_COMPARE);
    dialog.SetPreselection(&chosen);
    if (dialog.exec() != QDialog::Accepted) return false;
    chosen = dialog.CheckedTracks();
    return true;
  };
  selectIgnored = [](const QStringList& texts, std::vector<bool>& flags) {
    CSelectIgnoreDlg dialog(texts, flags);
    if (dialog.exec() != QDialog::Accepted) return false;
    flags = dialog.GetIgnoreFlags();
    return true;
  };
  exportCells = [](const std::vector<CExportExcelCell>& cells) {
    ExportCellsToExcel(cells, utWString_C(CSportDB::Instance().GetWorkspaceFolder()));
  };
  // The layout comes first, since the calls after it write into its widgets. The widget is not
  // visible yet, so SetTrack only sets the pending flag, and the first show with the page active
  // does the real fill.
  BuildLayout();
  SetTrack(nullptr, false);
  ReloadTexts();
  UpdateOptionControls();
}

CLapAnalysisWorkAreaDlg::~CLapAnalysisWorkAreaDlg() { GetAppMsgHub().Unregister(m_listener); }

void CLapAnalysisWorkAreaDlg::SetTextColour(QWidget* widget) const {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, m_variant.optionText);
  widget->setPalette(palette);
}

QWidget* CLapAnalysisWorkAreaDlg::BuildOptions() {
  m_options = new QGroupBox(this);
  auto* grid = new QGridLayout(m_options);
  for (int mode = 0; mode < 3; ++mode) {
    m_modes[mode] = new QRadioButton(m_options);
    // clicked is emitted for the user's click and not for setChecked, so UpdateOptionControls can
    // set the radios without coming back into OnMode. mode is captured by value because the loop
    // variable is gone by the time of the click.
    connect(m_modes[mode], &QRadioButton::clicked, this, [this, mode] { OnMode(mode); });
  }
  m_distEdit = new QLineEdit(m_options);
  m_distUnit = new QLabel(m_options);
  m_timeEdit = new QLineEdit(m_options);
  m_timeUnit = new QLabel(QStringLiteral("min"), m_options);
  // The text of the third option is a label of its own because a radio button does not wrap its
  // text; m_modes[2] itself stays without text.
  m_pointsLabel = new QLabel(m_options);
  m_pointsLabel->setWordWrap(true);
  grid->addWidget(m_modes[0], 0, 0, 1, 3);
  grid->addWidget(m_distEdit, 1, 1);
  grid->addWidget(m_distUnit, 1, 2);
  grid->addWidget(m_modes[1], 2, 0, 1, 3);
  grid->addWidget(m_timeEdit, 3, 1);
  grid->addWidget(m_timeUnit, 3, 2);
  grid->addWidget(m_modes[2], 4, 0, Qt::AlignTop);
  grid->addWidget(m_pointsLabel, 4, 1, 1, 2);
  // The empty first column indents the two edit fields below their radio buttons, which span all
  // three columns.
  grid->setColumnMinimumWidth(0, 16);
  grid->setColumnStretch(2, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{m_options, m_modes[0], m_modes[1], m_modes[2], m_distUnit,
                                                     m_timeUnit, m_pointsLabel}) {
    SetTextColour(w);
  }
  return m_options;
}

void CLapAnalysisWorkAreaDlg::BuildLayout() {
  m_ignore = new QPushButton(LangText(IDS_IGNORE_LAP), this);
  m_comparison = new QPushButton(this);
  m_update = new QPushButton(this);
  m_selectLabel = new QLabel(this);
  m_selectLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetTextColour(m_selectLabel);
  m_lapList = new QComboBox(this);
  m_export = new QPushButton(QIcon::fromTheme(QStringLiteral("x-office-spreadsheet")), QString(), this);
  m_export->setMinimumHeight(40);
  connect(m_update, &QPushButton::clicked, this, &CLapAnalysisWorkAreaDlg::OnUpdateLapInfo);
  connect(m_comparison, &QPushButton::clicked, this, &CLapAnalysisWorkAreaDlg::OnComparison);
  connect(m_ignore, &QPushButton::clicked, this, &CLapAnalysisWorkAreaDlg::OnIgnoreLap);
  connect(m_export, &QPushButton::clicked, this, &CLapAnalysisWorkAreaDlg::OnExportLapInfo);
  // activated comes only from the user's choice. Clearing, filling and setCurrentIndex do not emit
  // it, so a fill does not run OnSelectLap halfway.
  connect(m_lapList, &QComboBox::activated, this, &CLapAnalysisWorkAreaDlg::OnSelectLap);

  auto* left = new QVBoxLayout;
  left->addWidget(BuildOptions());
  left->addWidget(m_update);
  left->addStretch(1);
  auto* select = new QHBoxLayout;
  select->addWidget(m_selectLabel);
  select->addWidget(m_lapList, 1);
  left->addLayout(select);
  left->addWidget(m_ignore);
  left->addWidget(m_comparison);
  left->addWidget(m_export);

  auto* right = new QSplitter(Qt::Vertical, this);
  right->setChildrenCollapsible(false);
  m_maps = new CTabPageWnds(right);
  // With the strip hidden the user has no tabs to click; the maps are changed through the two
  // callbacks, which also keep m_activeMap in step.
  m_maps->SetStripVisible(false);
  m_offlineMap = new CMainAreaMapWnd(true, m_maps);
  m_offlineMap->SetAlternateLapIcons(m_variant.lapPointIcons);
  m_offlineMap->SetBackgroundColor(m_variant.mapBackground);
  m_maps->addTab(m_offlineMap, LangText(IDS_OFFLINE_MAP_TAB));
  m_offlineMap->SetLapPageCallback([this] { OnSwitchToGoogleMap(); });
  CreateGoogleMapPage(false);
  m_tables = new CTabPageWnds(right);
  m_tables->SetStripVisible(false);
  m_lapPane = m_variant.makeLapPane(m_tables);
  m_lapInfo = std::make_unique<LapInfoPublisher>(m_lapPane, *m_variant.look);
  // The publisher asks here each time it needs laps. For the current track CurrentLaps also sets
  // the reference lap again; another track gets its plain set without the chosen lap.
  m_lapInfo->SetLapSource([this](CSportTrack* track) { return track == m_track ? CurrentLaps() : LapTrackSet_S::Of(track); });
  m_tables->addTab(m_lapPane, QString::fromUtf16(m_lapPane->GetCaption()));
  right->addWidget(m_maps);
  right->addWidget(m_tables);
  // The splitter shares out its room in proportion to these numbers, so the maps and the tables
  // start with equal heights.
  right->setSizes({1, 1});

  auto* body = new QHBoxLayout;
  auto* leftColumn = new QWidget(this);
  leftColumn->setFixedWidth(kLeftColumnWidth);
  leftColumn->setLayout(left);
  left->setContentsMargins(0, 0, 0, 0);
  body->addWidget(leftColumn);
  body->addWidget(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, kBannerHeight + 4, 4, 4);
  layout->addLayout(body);
}

void CLapAnalysisWorkAreaDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_variant.background);
  const QRect banner(0, 0, width(), kBannerHeight);
  // The strip is repeated over the full width and the title is drawn on top of it at the left, so
  // this order matters. A picture that did not load is left out.
  if (!m_bannerStrip.isNull()) painter.drawTiledPixmap(banner, m_bannerStrip);
  if (!m_bannerTitle.isNull()) painter.drawPixmap(QPoint(0, 0), m_bannerTitle);
}

void CLapAnalysisWorkAreaDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunPendingUpdate();
}

void CLapAnalysisWorkAreaDlg::RunPendingUpdate() {
  // A page shown for the first time gets its layout after the show: the maps fit the track once
  // they have their sizes.
  QTimer::singleShot(0, this, [this] {
    // Tested when the timer fires and not at the show: another call may have done the update by
    // then, and if the page is not active the flag stays set for a later show. With this as
    // context, Qt drops the call when the widget is destroyed first.
    if (m_pending && IsPageActive()) SetTrack(m_track, true);
  });
}

void CLapAnalysisWorkAreaDlg::ReloadTexts() {
  m_options->setTitle(LangText(IDS_OPTIONS));
  m_modes[0]->setText(LangText(IDS_LAP_BY_DISTANCE));
  m_modes[1]->setText(LangText(IDS_LAP_BY_TIME));
  m_pointsLabel->setText(LangText(IDS_LAP_BY_LAP_POINTS));
  m_comparison->setText(LangText(IDS_LAP_COMPARISON));
  m_update->setText(LangText(m_variant.updateText));
  m_selectLabel->setText(LangText(IDS_LAP_SELECT));
  m_export->setText(LangText(m_variant.exportText));
}

// Writes the stored settings back into the controls, so text typed but not yet taken over by
// OnUpdateLapInfo is lost here, for example when the user clicks another mode.
void CLapAnalysisWorkAreaDlg::UpdateOptionControls() {
  const int32_t mode = CRegistrySetting::g_GetLapAnalysisMode();
  duUnits_C& units = duUnits_C::Instance();
  // duUnits_C is one shared instance, so the unit is set right before formatting. The stored
  // distance is in kilometres and is shown in the user's unit.
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  utWString_C number, unit;
  units.FormatDistance(CRegistrySetting::g_GetLapAnalysisByDistValue(), number, unit, false);
  m_distEdit->setText(LangQString(number));
  m_distUnit->setText(LangQString(unit));
  m_timeEdit->setText(QString::number(CRegistrySetting::g_GetLapAnalysisByTimeValue()));
  // With mode 1 only the second radio is checked and only the time field is enabled; with mode 2
  // both fields are disabled.
  for (int m = 0; m < 3; ++m) m_modes[m]->setChecked(m == mode);
  m_distEdit->setEnabled(mode == 0);
  m_distUnit->setEnabled(mode == 0);
  m_timeEdit->setEnabled(mode == 1);
  m_timeUnit->setEnabled(mode == 1);
}

// Only stores the mode. The laps in the list and the tables stay as they are until the next fill.
void CLapAnalysisWorkAreaDlg::OnMode(int32_t mode) {
  CRegistrySetting::g_SetLapAnalysisMode(mode);
  UpdateOptionControls();
}

// Without a function the page counts as inactive, so an unforced SetTrack then always waits.
bool CLapAnalysisWorkAreaDlg::IsPageActive() const { return m_activePage && m_activePage() == m_variant.pageId; }

// Runs once while the layout is built, when there is no track to show, and again after a change of
// the map engine, when the new window has to be given the current track.
void CLapAnalysisWorkAreaDlg::CreateGoogleMapPage(bool showTrack) {
  // The control deletes its old window when it makes the new one.
  if (m_webWindow) m_maps->removeTab(m_maps->indexOf(m_webWindow));
  m_webWindow = m_webMap.Create(CRegistrySetting::g_GetGoogleMapEngine(), m_maps);
  if (m_webWindow) m_maps->addTab(m_webWindow, LangText(IDS_GOOGLE_MAP_TAB));
  m_webMap.SetEnableEditMap(true);
  m_webMap.SetEnableEarthView(false);
  m_webMap.SetEnableGraphMarker(false);
  if (m_variant.skiMapOption)
    m_webMap.SetEnableSkiLapAnalysis(true);
  else
    m_webMap.SetEnableLapAnalysis(true);
  m_webMap.SetMapType(1);
  m_webMap.SetShowOfflineBtn(true);
  m_webMap.SetOfflineMapCallback([this] { OnSwitchToOfflineMap(); });
  // Removing the old tab may have made the offline map current, so the web map is brought to the
  // front again if it was the active one.
  if (m_activeMap == 1 && m_webWindow) m_maps->setCurrentWidget(m_webWindow);
  if (showTrack) m_webMap.ShowObject(m_track);
}

void CLapAnalysisWorkAreaDlg::OnSwitchToOfflineMap() {
  m_activeMap = 0;
  m_maps->setCurrentWidget(m_offlineMap);
  // SetTrack feeds only the active map, so this one may still hold an earlier track and is given
  // the current one on every switch. OnSwitchToGoogleMap does the same for the web map.
  m_offlineMap->SetTrack(m_track, true);
}

void CLapAnalysisWorkAreaDlg::OnSwitchToGoogleMap() {
  m_activeMap = 1;
  if (m_webWindow) m_maps->setCurrentWidget(m_webWindow);
  m_webMap.ShowObject(m_track);
}

void CLapAnalysisWorkAreaDlg::SetTrack(CSportTrack* track, bool force) {
  // Stored before the test below, so several changes while hidden end in one update for the latest
  // track.
  m_track = track;
  // A page not shown yet has no layout: its maps would fit the track into no room.
  if (!force && (!IsPageActive() || !isVisible())) {
    m_pending = true;
    return;
  }
  // The fill rebuilds the laps and the selection sets the chosen lap; the map and the tables come
  // after both, because the tables read that choice through CurrentLaps.
  SelectEntry(FillLapList());
  if (m_activeMap == 0)
    m_offlineMap->SetTrack(track, true);
  else
    m_webMap.ShowObject(track);
  m_lapInfo->ShowLapInfo(track);
  m_pending = false;
  UpdateOptionControls();
}

// Keeps the choice as a track pointer and a lap position, since a lap pointer would not survive
// the next fill. A negative index or no track clears the choice.
void CLapAnalysisWorkAreaDlg::SelectEntry(int index) {
  m_lapList->setCurrentIndex(index);
  m_chosenTrack = nullptr;
  if (!m_track || index < 0) return;
  // The entry's data is (track index, lap position): QPoint(1, 2) is the third lap of the first
  // compared track.
  const QPoint entry = m_lapList->itemData(index).toPoint();
  m_chosenTrack = m_listTracks[static_cast<size_t>(entry.x())];
  m_chosenLap = static_cast<size_t>(entry.y());
}

int CLapAnalysisWorkAreaDlg::FillLapList() {
  WaitCursor wait;
  m_lapList->clear();
  m_listTracks.clear();
  if (!m_track) return -1;
  m_listTracks.push_back(m_track);
  for (CSportTrack* other : m_track->GetComparisonTracks()) m_listTracks.push_back(other);
  int index = -1;
  for (size_t t = 0; t < m_listTracks.size(); ++t) {
    const int best = AddTrackLaps(m_listTracks[t], t);
    // A later track with a best lap wins over an earlier one. If the current track has 4 laps with
    // the second best and C1 has 3 with the first best, the indexes are 1 and then 4, and 4 is
    // returned.
    if (best != -1) index = best;
  }
  return index;
}

// Rebuilds the track's laps by the stored mode and appends them to the list. Returns the list
// index of its best lap, or -1 if it has none or there is no analysis.
int CLapAnalysisWorkAreaDlg::AddTrackLaps(CSportTrack* track, size_t trackIndex) {
  CSportLapAnalysis* analysis = track ? track->GetLapAnalysis() : nullptr;
  if (!analysis) return -1;
  const int32_t mode = CRegistrySetting::g_GetLapAnalysisMode();
  if (mode == 0)
    analysis->ByDistance(CRegistrySetting::g_GetLapAnalysisByDistValue());
  else if (mode == 1)
    analysis->ByTime(CRegistrySetting::g_GetLapAnalysisByTimeValue());
  else if (mode == 2)
    analysis->ByLapPoints();
  int result = -1;
  const auto& laps = analysis->GetLaps();
  for (size_t i = 0; i < laps.size(); ++i) {
    m_lapList->addItem(ListText(*laps[i], trackIndex, mode == 2),
                       QPoint(static_cast<int>(trackIndex), static_cast<int>(i)));
    // Counted over the whole list and not within the track, so entries of earlier tracks are
    // included.
    if (laps[i]->IsBest()) result = m_lapList->count() - 1;
  }
  return result;
}

void CLapAnalysisWorkAreaDlg::RelabelLapList() {
  const bool byLapPoints = CRegistrySetting::g_GetLapAnalysisMode() == 2;
  for (int index = 0; index < m_lapList->count(); ++index) {
    const QPoint entry = m_lapList->itemData(index).toPoint();
    const CSportLapValue* lap = LapOf({static_cast<size_t>(entry.x()), static_cast<size_t>(entry.y())});
    // Only the text is replaced; the entry's data and the current selection stay, so the chosen
    // lap is not affected.
    if (lap) m_lapList->setItemText(index, ListText(*lap, static_cast<size_t>(entry.x()), byLapPoints));
  }
}

CSportLapValue* CLapAnalysisWorkAreaDlg::LapOf(const LapEntry_S& entry) const {
  if (entry.track >= m_listTracks.size() || !m_listTracks[entry.track]) return nullptr;
  CSportLapAnalysis* analysis = m_listTracks[entry.track]->GetLapAnalysis();
  // The position may come from before a rebuild that left fewer laps, hence the range test. The
  // analysis owns the lap, so the pointer must not be kept beyond the next rebuild.
  return entry.lap < analysis->GetLaps().size() ? analysis->GetLaps()[entry.lap].get() : nullptr;
}

LapTrackSet_S CLapAnalysisWorkAreaDlg::CurrentLaps() {
  LapTrackSet_S set = LapTrackSet_S::Of(m_track);
  if (!set.analysis) return set;
  // Only the current track's analysis has a chosen lap here; a compared track's reference may
  // point into laps another fill has rebuilt.
  for (const auto& compared : set.compared) compared.analysis->SetRefLap(nullptr);
  CSportLapValue* chosen = nullptr;
  const auto at = std::find(m_listTracks.begin(), m_listTracks.end(), m_chosenTrack);
  // m_track or its compared tracks may have changed since the last fill. The chosen track counts
  // only if it is in the filled list and is still the current or a compared one; the pointer is
  // just compared until that is settled.
  const bool stillListed = m_chosenTrack && at != m_listTracks.end() &&
                           (m_chosenTrack == m_track ||
                            std::count(m_track->GetComparisonTracks().begin(), m_track->GetComparisonTracks().end(),
                                       m_chosenTrack) > 0);
  if (stillListed) chosen = LapOf({static_cast<size_t>(at - m_listTracks.begin()), m_chosenLap});
  // Also called with null, which takes away a reference lap left from an earlier choice.
  set.analysis->SetRefLap(chosen);
  return set;
}

void CLapAnalysisWorkAreaDlg::OnSelectLap(int index) {
  if (!m_track) return;
  SelectEntry(index);
  // No refill is needed: the tables ask CurrentLaps, which turns the new choice into the reference
  // lap.
  m_lapInfo->ShowLapInfo(m_track);
}

// Takes the typed value over into the settings before the fill, because AddTrackLaps reads the
// settings and not the fields. An empty field ends the update with nothing changed.
void CLapAnalysisWorkAreaDlg::OnUpdateLapInfo() {
  const int32_t mode = CRegistrySetting::g_GetLapAnalysisMode();
  if (mode == 0) {
    const QString text = m_distEdit->text();
    if (text.isEmpty()) return;
    double km = utWtof(Utf16(text));
    const int32_t unit = CRegistrySetting::g_GetDistanceUnit();
    // The setting is kept in kilometres, so a length typed in unit 1 or 2 is converted first and
    // any other unit is taken as typed.
    if (unit == 1) km = duUnits_C::MilesToKm(km);
    if (unit == 2) km = duUnits_C::NauticalMilesToKm(km);
    // Kept apart from the stored value: a length of 0 or below would make a lap of every point.
    if (!(km > 0.0)) {
      UpdateOptionControls();
      return;
    }
    CRegistrySetting::g_SetLapAnalysisByDistValue(km);
  } else if (mode == 1) {
    const QString text = m_timeEdit->text();
    if (text.isEmpty()) return;
    // Stored as read, 0 for no number; the analysis counts a duration below 1 as 1 minute.
    CRegistrySetting::g_SetLapAnalysisByTimeValue(utWtoi(Utf16(text)));
  }
  // Reached in the lap point mode as well, which has no value to read. Without a track the list is
  // just emptied and nothing is chosen.
  SelectEntry(FillLapList());
  m_lapInfo->ShowLapInfo(m_track);
}

void CLapAnalysisWorkAreaDlg::OnComparison() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user || !m_track) return;
  CSportTrackFilter filter;
  std::vector<CSportTrack*> tracks;
  utList_C<CSportTrack*> all;
  user->QueryTracks(filter, all, false);
  bool found = false;
  for (utListNode_S* pos = all.GetHeadPosition(); pos;) {
    // GetNext returns the track at pos and moves pos on, which is why the loop has no step of its
    // own.
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
    if (track == m_track)
      found = true;
    else
      tracks.push_back(track);
  }
  // The current track has to be among the active user's tracks; otherwise no choice is offered.
  if (!found) return;
  // A copy, so that the track's own list changes only after OK.
  std::vector<CSportTrack*> chosen = m_track->GetComparisonTracks();
  if (!selectTracks(tracks, chosen)) return;
  m_track->SetComparisonTracks(chosen);
  // Compared tracks add entries to the list, so it is filled again; this also takes over a value
  // typed in the options.
  OnUpdateLapInfo();
}

void CLapAnalysisWorkAreaDlg::OnExportLapInfo() {
  if (!m_track || !m_track->GetLapAnalysis()) return;
  // Set before the cells are made, since other users of the shared instance may have left another
  // unit in it.
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  const std::vector<CExportExcelCell> cells = LapExportCells(CurrentLaps());
  if (!cells.empty()) exportCells(cells);
}

void CLapAnalysisWorkAreaDlg::OnIgnoreLap() {
  CSportLapAnalysis* analysis = m_track ? m_track->GetLapAnalysis() : nullptr;
  // Asks the analysis how its laps were built and not the stored mode, which OnMode can change
  // without a rebuild.
  if (!analysis || analysis->GetMode() != CSportLapAnalysis::kByLapPoints) return;
  QStringList texts;
  std::vector<bool> flags;
  // texts and flags run parallel to the laps: row i stands for lap i, and the flags come back in
  // the same order. Group 1 with counter 3 reads "1 - 3".
  for (const auto& lap : analysis->GetLaps()) {
    texts << QStringLiteral("%1 - %2").arg(lap->GetGroup()).arg(lap->GetLapCounter());
    flags.push_back(lap->IsIgnored());
  }
  if (!selectIgnored(texts, flags)) return;
  const auto& laps = analysis->GetLaps();
  // Bounded by both sizes, since the dialog may hand back a different number of flags than there
  // are laps now.
  for (size_t i = 0; i < laps.size() && i < flags.size(); ++i) laps[i]->SetIgnored(flags[i]);
  // The counters and the best lap follow the ignored laps.
  RelabelLapList();
  m_lapInfo->ShowLapInfo(m_track);
  // The flags are set on the laps by now; they are saved in the track before the edit is stored.
  m_track->SaveIgnoredLaps();
  StoreConfirmedEdit(this);
}

// Static, because the hub calls a plain function and passes back the pointer given at
// registration.
int32_t CLapAnalysisWorkAreaDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* area = static_cast<CLapAnalysisWorkAreaDlg*>(self);
  // A message sent under this area's own id is ignored, as the area has refreshed itself already.
  if (sender == area->m_listener) return 0;
  if (code == kAppHubActivitySelected) {
    auto* track = param.Read(kAppHubActivitySelected);
    // Selecting the same activity again does nothing, which keeps the chosen lap and spares a
    // rebuild.
    if (track != area->m_track) area->SetTrack(track, false);
  } else if (code == kAppHubSportDataChanged) {
    // Anything may have changed (a track file opened again): the laps are those of the activity now.
    const auto* change = param.Get(kAppHubSportDataChanged);
    // Only a change that names no object counts. The track is set again although its pointer is
    // the same, so the laps are rebuilt now or at the next show.
    if (change && change->kind == SportDataChange_S::kChanged && !change->object)
      area->SetTrack(area->m_track, false);
  } else if (code == kAppHubLanguageChanged) {
    area->ReloadTexts();
  } else if (code == kAppHubMapEngineChanged) {
    area->CreateGoogleMapPage(true);
  }
  return 0;
}
