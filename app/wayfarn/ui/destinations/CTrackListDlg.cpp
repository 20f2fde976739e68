/*
 * Keeps a grid, a property table and a time slider on the same track, replays that track on a
 * timer and removes the selected ones. Most changes come in over the hub: OnHub() passes them to
 * OnHubMessage(), which rebuilds the rows with Refresh() or moves the widgets to a track with
 * SelectTrack(). While another tab is in front, Refresh() only sets m_refreshPending, and a focus
 * event or the tab change makes up for it. The rows and the slider hold pointers into the open
 * trip, so its closing clears them at once, without that delay.
 */
#include "wayfarn/ui/destinations/CTrackListDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "CPhotoManager.h"
#include "wayfarn/ui/destinations/CTrackObjGridListWnd.h"
#include "wayfarn/ui/destinations/CTrackPropGridWnd.h"
#include "wayfarn/ui/destinations/CTrackSlider.h"
#include "DeleteQuestion.h"
#include "wayfarn/DriftStateTable.h"
#include "LangText.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkProject.h"

namespace {

// OnTick() hands the list index itself to the replay as the speed, so the order of this table
// matters, and kNormalSpeed has to stay the index of IDS_NORMAL.
constexpr uint32_t kSpeeds[] = {IDS_VERY_FAST, IDS_FAST, IDS_NORMAL, IDS_SLOW, IDS_VERY_SLOW};
constexpr int kNormalSpeed = 2;

// The cast relies on QString storing 16-bit units; utf16() supplies the terminating zero that the
// pointer needs.
utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

// Null without an active project as well as for a project without tracks; callers pass that on to
// SelectTrack(), which accepts it.
vrkLine_C* FirstTrack() {
  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  if (!project) return nullptr;
  utList_C<vrkLine_C*> lines;
  project->GetLines(lines, nullptr, true);
  return lines.GetHeadOrNull();
}

}  // namespace

CTrackListDlg::CTrackListDlg(QWidget* parent) : QWidget(parent) {
  m_listenerId = GetPrjMsgHub().Register(&CTrackListDlg::OnHub, this);
  m_grid = new CTrackObjGridListWnd(this);
  m_remove = new QPushButton(this);
  m_remove->setIcon(QIcon::fromTheme(QStringLiteral("edit-delete"), style()->standardIcon(QStyle::SP_TrashIcon)));
  m_play = new QPushButton(this);
  m_speed = new QComboBox(this);
  m_slider = new CTrackSlider(this);
  m_time = new QLabel(this);
  m_slideShow = new QCheckBox(this);
  m_caption = new QLabel(this);
  m_properties = new CTrackPropGridWnd(this);
  m_timer = new QTimer(this);
  m_timer->setInterval(kTickMs);
  setFocusPolicy(Qt::StrongFocus);

  // The grid takes the growth; the controls keep their size along the bottom, the slider
  // stretches, the remove button keeps to the right.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_grid, 1);
  auto* buttons = new QHBoxLayout;
  m_play->setFixedWidth(85);
  m_speed->setFixedWidth(110);
  buttons->addWidget(m_play);
  buttons->addWidget(m_speed);
  buttons->addStretch(1);
  buttons->addWidget(m_remove);
  layout->addLayout(buttons);
  m_slider->setRange(0, TrackTimeScale::kRangeMax);
  m_slider->setTickInterval(250);
  m_slider->setTickPosition(QSlider::TicksBelow);
  m_slider->SetTimeLabel(m_time);
  layout->addWidget(m_slider);
  layout->addWidget(m_time);
  layout->addWidget(m_slideShow);
  layout->addWidget(m_caption);
  m_properties->setFixedHeight(m_properties->verticalHeader()->defaultSectionSize() * CTrackPropGridWnd::kRowCount + 4);
  layout->addWidget(m_properties);

  connect(m_play, &QPushButton::clicked, this, &CTrackListDlg::OnPlay);
  connect(m_remove, &QPushButton::clicked, this, &CTrackListDlg::OnRemove);
  connect(m_timer, &QTimer::timeout, this, &CTrackListDlg::OnTick);
  // This serves every change of the value whose signal is not blocked. OnTick() blocks it and does
  // the same two steps itself.
  connect(m_slider, &QSlider::valueChanged, this, [this] {
    m_slider->UpdateTimeLabel();
    m_slider->BroadcastPosition();
  });
  connect(m_grid, &CTrackObjGridListWnd::selectedRowsChanged, this, &CTrackListDlg::UpdateRemoveButton);
  m_confirm = [this](const QString& text) {
    return AskDefaultNo(this, kWayfarnAppName, ToWide(text));
  };

  FillSpeeds();
  // Has to come before Relocalize(), which refills the list and restores whatever index it finds.
  m_speed->setCurrentIndex(kNormalSpeed);
  // Fills the rows directly and not through Refresh(), so m_refreshPending keeps its initial true
  // and the page is built again when it first gets the focus or becomes the current tab, unless a
  // Refresh() ran before.
  m_grid->Rebuild();
  m_properties->ShowTrack(m_grid->GetFocusedTrack());
  Relocalize();
  UpdateRemoveButton();
  UpdatePlayControls();
}

CTrackListDlg::~CTrackListDlg() { GetPrjMsgHub().Unregister(m_listenerId); }

void CTrackListDlg::FillSpeeds() {
  for (uint32_t id : kSpeeds) m_speed->addItem(LangText(id));
}

void CTrackListDlg::Relocalize() {
  m_grid->RetitleColumns();
  m_properties->RetitleRows();
  m_caption->setText(LangText(IDS_TRACK_PROPERTIES));
  m_remove->setToolTip(LangText(IDS_REMOVE_SELECTED));
  m_play->setText(LangText(IsPlaying() ? IDS_STOP : IDS_PLAY));
  m_time->setText(LangText(IDS_TIME_LABEL));
  m_slideShow->setText(LangText(IDS_PHOTO_SLIDE_SHOW));
  const int chosen = m_speed->currentIndex();
  m_speed->clear();
  FillSpeeds();
  m_speed->setCurrentIndex(chosen);
}

bool CTrackListDlg::IsPlaying() const { return m_timer->isActive(); }

// Sends no selection message: FocusTrack() moves the grid's row quietly, so answering
// kHubTrackSelected with this call does not start another round. A null line goes to the slider
// and the properties but leaves the grid's row where it is.
void CTrackListDlg::SelectTrack(vrkLine_C* line) {
  m_slider->SetTrack(line);
  m_grid->FocusTrack(line);
  m_properties->ShowTrack(line);
  UpdatePlayControls();
  UpdateRemoveButton();
}

// Without force the rebuild waits while another tab is in front. A page that was never given a tab
// container rebuilds at once.
void CTrackListDlg::Refresh(bool force) {
  if (!force && m_container && m_container->currentIndex() != m_index) {
    m_refreshPending = true;
    return;
  }
  // The rebuilt grid keeps the focused track (a unit or time-zone change must not lose it); rows
  // that were stale keep the track chosen meanwhile.
  const vrkLine_C* focused = m_grid->GetFocusedTrack() ? m_grid->GetFocusedTrack() : m_slider->GetTrack();
  m_grid->Rebuild();
  m_grid->FocusTrack(focused);
  // Read back instead of reusing the old pointer, because a track that has left the trip finds no
  // row. The slider and the properties then get what the grid really has in focus, null included.
  vrkLine_C* line = m_grid->GetFocusedTrack();
  m_properties->ShowTrack(line);
  m_slider->SetTrack(line);
  UpdatePlayControls();
  UpdateRemoveButton();
  m_refreshPending = false;
}

void CTrackListDlg::SetTabContainer(QTabWidget* container, int index) {
  m_container = container;
  m_index = index;
  // A page made current by the program gets no focus event while its window is not active.
  connect(container, &QTabWidget::currentChanged, this, [this](int current) {
    if (current == m_index && m_refreshPending) Refresh(true);
  });
}

void CTrackListDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (m_refreshPending) Refresh(true);
}

void CTrackListDlg::UpdatePlayControls() {
  const bool on = m_grid->GetFocusedTrack() && !m_globeMode;
  // The casts give the braced list one element type; the different widget pointers alone would not
  // let it be deduced.
  for (QWidget* control : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_slider),
                           static_cast<QWidget*>(m_speed), static_cast<QWidget*>(m_time),
                           static_cast<QWidget*>(m_slideShow)}) {
    control->setEnabled(on);
  }
}

void CTrackListDlg::UpdateRemoveButton() { m_remove->setEnabled(m_grid->selectionModel()->hasSelection()); }

void CTrackListDlg::SetGlobeMode(bool on) {
  m_globeMode = on;
  UpdatePlayControls();
}

void CTrackListDlg::Stop() {
  m_timer->stop();
  m_play->setText(LangText(IDS_PLAY));
}

void CTrackListDlg::OnPlay() {
  if (IsPlaying()) {
    Stop();
    return;
  }
  // The first timeout comes from the event loop, kTickMs later, so m_replay.Start() below still
  // runs before any tick.
  m_timer->start();
  m_play->setText(LangText(IDS_STOP));
  m_replay.Start();
}

void CTrackListDlg::OnTick() {
  const std::vector<std::unique_ptr<CPhoto>>& photos = CPhotoManager::GetInstance().Photos();
  // The replay works with photo numbers only. The callback turns a number into a slider position
  // through the photo's corrected time, and the numbers that come back index the same photos list.
  const TrackReplay::Tick_S tick =
      m_replay.Tick(m_speed->currentIndex(), m_slideShow->isChecked(), m_slider->value(),
                    static_cast<int32_t>(photos.size()), [&](int32_t photo) {
                      return m_slider->TimeToPos(static_cast<int64_t>(photos[static_cast<size_t>(photo)]->GetCorrectedTime()));
                    });
  // A negative showPhoto or balloon means there is nothing to send. Only balloon value 1 carries a
  // photo; the other values send a null pointer.
  if (tick.showPhoto >= 0) PhotoPickedMsg::Send(m_listenerId, photos[static_cast<size_t>(tick.showPhoto)].get());
  if (tick.balloon >= 0) {
    PhotoBalloon_S balloon{static_cast<uint8_t>(tick.balloon),
                           tick.balloon == 1 ? photos[static_cast<size_t>(tick.balloonPhoto)].get() : nullptr};
    PhotoBalloonMsg::Send(m_listenerId, balloon);
  }
  // A tick may serve the photos alone; the slider, its label and the sent position then stay as
  // they are.
  if (!tick.move) return;
  {
    // The slider's own notification would send the position twice.
    const QSignalBlocker quiet(m_slider);
    // When Step() returns false the replay ends, yet the label and the position are still updated
    // below. OnTick() is public and can run without the timer, hence the test for playing.
    if (!m_slider->Step(tick.step) && IsPlaying()) Stop();
  }
  m_slider->UpdateTimeLabel();
  m_slider->BroadcastPosition();
}

void CTrackListDlg::OnRemove() {
  std::vector<vrkLine_C*> tracks;
  if (m_grid->GetSelectedTracks(tracks) == 0) return;
  std::vector<utWString_C> names;
  for (const vrkLine_C* line : tracks) names.emplace_back(vrkLine::GetName(line) ? vrkLine::GetName(line) : u"");
  if (!m_confirm(LangQString(DeleteQuestionText(IDS_DELETE_SELECTION, names)))) return;
  // The empty selection goes out before the first deletion, while a line pointer that a listener
  // still holds is valid.
  utHubSelection_S none{nullptr, 1};
  TrackSelectedMsg::Send(m_listenerId, none);
  for (vrkLine_C* line : tracks) {
    // The id is read first because the line must not be touched after DeleteLine(); the message
    // carries this id and a null object. The loop walks its own copy of the pointers, so a rebuild
    // of the grid between two deletions does not disturb it.
    const int32_t id = line->GetID();
    DeleteLine(line, false);
    utHubObjectChange_S change{kTripLineRemoved, nullptr, id};
    ObjectChangedMsg::Send(m_listenerId, change);
  }
  Refresh(false);
}

int32_t CTrackListDlg::OnHub(int32_t, int32_t code, utHubParam_C param, void* user) {
  // The grid's own messages come back here too: its focus change selects the track everywhere.
  static_cast<CTrackListDlg*>(user)->OnHubMessage(code, param);
  return 0;
}

void CTrackListDlg::OnHubMessage(int32_t code, utHubParam_C param) {
  // The rows read the drift states again below: they must have forgotten what went stale first.
  DriftStateTable::Instance().Note(code, param);
  switch (code) {
    case kHubTripChanged:
    case kHubContentChanged:
      Refresh(false);
      // If the page is hidden, the refresh above was only noted and the new track may have no row
      // yet. The slider still takes it, and the later Refresh() falls back on the slider's track
      // when the grid has none in focus.
      SelectTrack(FirstTrack());
      return;
    case kPrjHubProjectClosed:
      // The rows point into the trip that closes: they go with it, shown or not, before the next
      // trip's load lets the events run.
      Stop();
      m_grid->Clear();
      m_properties->ShowTrack(nullptr);
      m_slider->SetTrack(nullptr);
      UpdatePlayControls();
      UpdateRemoveButton();
      m_refreshPending = false;
      return;
    case kHubTrackSelected: {
      vrkObj_C* object = TrackSelectedMsg::Read(param).object;
      // Selections of other objects, or of none, leave the page on its current track.
      if (object && object->GetTypeCode() == kVrkLine) SelectTrack(static_cast<vrkLine_C*>(object));
      return;
    }
    case kPrjHubObjectChanged: {
      if (!param) return;
      const utHubObjectChange_S change = ObjectChangedMsg::Read(param);
      if (change.kind == kTripLineRemoved) {
        Refresh(false);
      } else if (change.kind == kTripObjectEdited || change.kind == kTripLineAdded ||
                 change.kind == kTripLineCleaned || change.kind == kTripWayPointMoved) {
        Refresh(false);
        // The cast depends on this test. A change may carry another kind of object or none, and
        // then the track that Refresh() kept stays in focus.
        if (change.object && change.object->GetTypeCode() == kVrkLine) {
          SelectTrack(static_cast<vrkLine_C*>(change.object));
        }
      }
      return;
    }
    case kHubDistanceUnitChanged:
    case kHubTimeZoneChanged:
      Refresh(false);
      return;
    default:
      return;
  }
}
