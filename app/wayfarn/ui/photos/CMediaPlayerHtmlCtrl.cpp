/*
 * Drives a Qt media player that is built on first need and turns its signals into text reports.
 * Each report passes through OnStatusCommand, which parses it and updates the owner's grid or the
 * map markers where its kind calls for that. ShowMedia loads a file, Play starts it, and the timer
 * then reports the position until playback pauses or stops. The last loaded path, the marker hook
 * and the audio check are function statics, shared by all instances and not tied to the life of
 * one page.
 */
#include "wayfarn/ui/photos/CMediaPlayerHtmlCtrl.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <string>

#include "CMediaFile.h"
#include "wayfarn/ui/photos/CMediaPropDlg.h"
#include "LangText.h"
#include "wayfarn/MediaStatusCommand.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "utMsgHub.h"

namespace {

// The path of the item loaded last, kept for the whole run.
std::u16string& LoadedPath() {
  static std::u16string path;
  return path;
}

CMediaPlayerHtmlCtrl::MarkerHook& Markers() {
  static CMediaPlayerHtmlCtrl::MarkerHook hook;
  return hook;
}

CMediaPlayerHtmlCtrl::AudioCheck& Audio() {
  static CMediaPlayerHtmlCtrl::AudioCheck check;
  return check;
}

// A check set through SetAudioCheck replaces the question to Qt. MakePlayer asks once, when it
// builds the player.
bool HasAudioDevice() { return Audio() ? Audio()() : !QMediaDevices::audioOutputs().isEmpty(); }

// Debian's Qt plays through its FFmpeg backend unless the user chose another.
void ChooseMediaBackend() {
  // Must run before the first use of Qt Multimedia, which picks its back end once. A variable that
  // is set but empty counts as no choice.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QToolButton* Button(const char* icon, QStyle::StandardPixmap fallback, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(QIcon::fromTheme(QString::fromLatin1(icon), parent->style()->standardIcon(fallback)));
  button->setAutoRaise(true);
  return button;
}

QString TimeText(qint64 ms) { return QString::fromStdU16String(MediaTimeText(ms)); }

}  // namespace

CMediaPlayerHtmlCtrl::CMediaPlayerHtmlCtrl(CMediaPropDlg* owner, QWidget* parent)
    : QWidget(parent), m_owner(owner) {
  m_play = Button("media-playback-start", QStyle::SP_MediaPlay, this);
  m_pause = Button("media-playback-pause", QStyle::SP_MediaPause, this);
  m_stop = Button("media-playback-stop", QStyle::SP_MediaStop, this);
  m_position = new QSlider(Qt::Horizontal, this);
  m_time = new QLabel(TimeText(0), this);
  m_notice = new QLabel(this);
  m_notice->setWordWrap(true);
  m_notice->hide();
  auto* controls = new QHBoxLayout;
  controls->setContentsMargins(0, 0, 0, 0);
  // The casts give the braced list one element type, which the loop needs to deduce it.
  for (QWidget* widget : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_pause), static_cast<QWidget*>(m_stop)})
    controls->addWidget(widget);
  controls->addWidget(m_position, 1);
  controls->addWidget(m_time);
  m_layout = new QVBoxLayout(this);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(2);
  // This stretch must stay at index 0, where MakePlayer swaps it for the video view.
  m_layout->addStretch(1);
  m_layout->addWidget(m_notice);
  m_layout->addLayout(controls);

  m_timer.setInterval(100);
  // Needs no null test: the timer is started only by the player's own state handler, so the player
  // exists by then.
  connect(&m_timer, &QTimer::timeout, this, [this] { Report(PositionReport(m_player->position())); });
  connect(m_play, &QToolButton::clicked, this, &CMediaPlayerHtmlCtrl::OnPlay);
  connect(m_pause, &QToolButton::clicked, this, [this] {
    if (m_player) m_player->pause();
  });
  connect(m_stop, &QToolButton::clicked, this, [this] {
    if (m_player) m_player->stop();
  });
  // sliderMoved comes only from the user's drag, not from setValue, so the position updates of a
  // playing item do not turn into seeks.
  connect(m_position, &QSlider::sliderMoved, this, &CMediaPlayerHtmlCtrl::OnSeek);
}

// The media back end, the audio devices and the video view are set up with the first item, not
// with the page.
void CMediaPlayerHtmlCtrl::MakePlayer() {
  // Later calls do nothing, so every path that needs the player may call this first.
  if (m_player) return;
  ChooseMediaBackend();
  m_player = new QMediaPlayer(this);
  // An audio output without a device brings the player down when it plays.
  m_audio = HasAudioDevice() ? new QAudioOutput(this) : nullptr;
  m_video = new QVideoWidget(this);
  if (m_audio) m_player->setAudioOutput(m_audio);
  m_player->setVideoOutput(m_video);
  // The video view takes the place the stretch kept for it.
  delete m_layout->takeAt(0);
  m_layout->insertWidget(0, m_video, 1);
  m_video->show();
  connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
    // The slider counts in milliseconds, so its value is a player position as it stands. An int
    // holds about 24 days of them.
    m_position->setRange(0, static_cast<int>(ms));
  });
  connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
    // While the user drags, playback must not pull the handle away; the time label still follows
    // the player.
    if (!m_position->isSliderDown()) m_position->setValue(static_cast<int>(ms));
    m_time->setText(TimeText(ms));
  });
  connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::LoadedMedia) ReportMediaInfo();
  });
  // A video whose size the loaded media does not tell reports it with its first picture.
  connect(m_video->videoSink(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame&) {
    if (!m_infoReported) ReportMediaInfo();
  });
  connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
    switch (state) {
      case QMediaPlayer::PlayingState:
        // The timer runs in the playing state only. It starts before the play report and stops
        // before the pause and stop reports.
        m_timer.start();
        Report(StateReport(MediaStatusCommand_S::kPlay));
        return;
      case QMediaPlayer::PausedState:
        m_timer.stop();
        Report(StateReport(MediaStatusCommand_S::kPause));
        return;
      case QMediaPlayer::StoppedState:
        m_timer.stop();
        Report(StateReport(MediaStatusCommand_S::kStop));
        return;
    }
  });
}

CMediaPlayerHtmlCtrl::~CMediaPlayerHtmlCtrl() { m_timer.stop(); }

// Replaces the hook for all players; an empty function turns the markers off.
void CMediaPlayerHtmlCtrl::SetMarkerHook(MarkerHook hook) { Markers() = std::move(hook); }

void CMediaPlayerHtmlCtrl::SetAudioCheck(AudioCheck check) { Audio() = std::move(check); }

// Without audio output the notice appears first, and only media with video goes on to play. With
// nothing loaded, hasVideo is false and the call ends there too.
void CMediaPlayerHtmlCtrl::OnPlay() {
  MakePlayer();
  if (m_audio == nullptr) {
    m_notice->setText(LangText(IDS_NO_AUDIO_DEVICE));
    m_notice->show();
    if (!m_player->hasVideo()) return;
  }
  m_player->play();
}

void CMediaPlayerHtmlCtrl::ShowEmptyPage() {
  LoadedPath().clear();
  // Counts as reported, so that a late picture from the old video does not send its size to the
  // cleared grid.
  m_infoReported = true;
  if (!m_player) return;
  m_player->stop();
  m_player->setSource(QUrl());
}

void CMediaPlayerHtmlCtrl::ShowMedia(CMediaFile* item) {
  // Set before the path test, so a new object with the same path still becomes the source of
  // marker positions. A null item changes only this pointer and leaves the loaded file alone.
  m_media = item;
  if (item == nullptr || item->GetPath() == LoadedPath()) return;
  LoadedPath() = item->GetPath();
  // Reset before the source changes, so that the first picture of the new file can still report a
  // missing size.
  m_infoReported = false;
  MakePlayer();
  m_player->stop();
  m_player->setSource(QUrl::fromLocalFile(QString::fromStdU16String(item->GetPath())));
}

void CMediaPlayerHtmlCtrl::SetFullScreen() {
  if (!m_player) return;
  const QMediaPlayer::PlaybackState state = m_player->playbackState();
  if (m_player->source().isEmpty() || state == QMediaPlayer::StoppedState) return;
  // Reached only with a source that is playing or paused, so an idle view does not cover the
  // screen.
  m_video->setFullScreen(true);
}

// The report goes through the same text parser as one passed to OnStatusCommand directly, which
// keeps one place for handling both.
void CMediaPlayerHtmlCtrl::Report(const std::u16string& text) { OnStatusCommand(QString::fromStdU16String(text)); }

// Takes the size from the metadata, then from the video sink. It may first run at LoadedMedia,
// find no size, and run again on each picture until one is known. A sound has no size to wait for
// and reports at once with the invalid QSize, -1 by -1.
void CMediaPlayerHtmlCtrl::ReportMediaInfo() {
  QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
  if (!size.isValid()) size = m_video->videoSink()->videoSize();
  // A video waits for its size.
  if (m_player->hasVideo() && !size.isValid()) return;
  m_infoReported = true;
  Report(MediaInfoReport(size.width(), size.height(), m_player->duration()));
}

void CMediaPlayerHtmlCtrl::OnSeek(int positionMs) {
  MakePlayer();
  // Read before setPosition, since the report needs both ends of the jump: a drag from 5000 to
  // 12000 reports 5000 as old and 12000 as new.
  const qint64 old = m_player->position();
  m_player->setPosition(positionMs);
  Report(SeekReport(old, positionMs));
}

// True means the text was a report, not that something changed: play, pause and stop end in the
// default branch and still return true.
bool CMediaPlayerHtmlCtrl::OnStatusCommand(const QString& text) {
  const MediaStatusCommand_S command = ParseMediaStatus(text.toStdU16String());
  switch (command.kind) {
    case MediaStatusCommand_S::kNone:
      return false;
    case MediaStatusCommand_S::kCurrPosition:
    case MediaStatusCommand_S::kPositionChange:
      MoveMarker(command.PositionSeconds());
      return true;
    case MediaStatusCommand_S::kMediaInfo: {
      MediaInfo_S info;
      // Information that cannot be read is still a report, so it is consumed without touching the
      // grid or the markers.
      if (!MediaInfoOf(command, info)) return true;
      if (m_owner != nullptr)
        m_owner->SetMediaInfo(QString::fromStdU16String(info.size), QString::fromStdU16String(info.duration));
      ShowMarkers(info.seconds);
      return true;
    }
    default:
      return true;
  }
}

// Gives up quietly, leaving the marker where it was, when there is no item, the text holds no
// offset or the item has no position for that time.
void CMediaPlayerHtmlCtrl::MoveMarker(const std::u16string& seconds) {
  int64_t offset = 0;
  if (m_media == nullptr || !MediaOffsetOf(seconds, offset)) return;
  utHubPosition_S position;
  if (!m_media->GetPositionAtTime(offset, position.latitude, position.longitude)) return;
  PositionChangedMsg::Send(-1, position);
}

void CMediaPlayerHtmlCtrl::ShowMarkers(const std::u16string& seconds) {
  if (m_media == nullptr || !Markers()) return;
  int64_t end = 0;
  double startLat = 0, startLon = 0, endLat = 0, endLon = 0;
  // Both ends must be found. The chain stops at the first failure, and the markers are then hidden
  // so that those of the item before do not stay on the map.
  const bool found = MediaOffsetOf(seconds, end) && m_media->GetPositionAtTime(0, startLat, startLon) &&
                     m_media->GetPositionAtTime(end, endLat, endLon);
  if (found)
    Markers()(true, startLat, startLon, endLat, endLon);
  else
    Markers()(false, 0, 0, 0, 0);
}
