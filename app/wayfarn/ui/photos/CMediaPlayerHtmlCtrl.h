#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>

class CMediaFile;
class CMediaPropDlg;
class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QSlider;
class QToolButton;
class QVBoxLayout;
class QVideoWidget;

// The player of the media properties page: a video view over a media player with play, pause and
// stop buttons and a position slider. A loaded item does not start by itself. The player's
// signals become the reports of MediaStatusCommand.h, all handled by OnStatusCommand: the media's
// size and duration go to the owner's grid and place the start and end markers on the map page,
// the play position (every 100 ms while playing, and after a seek) moves the map's position
// marker (hub code 14 from sender -1). Without an audio device the player has no audio output: it
// says so when Play is pressed, plays a video without its sound and does not start a sound alone.
class CMediaPlayerHtmlCtrl : public QWidget {
  Q_OBJECT

 public:
  // Shows (show set, start and end latitude and longitude) or hides the start and end markers of
  // the filmed stretch on the map page.
  using MarkerHook = std::function<void(bool show, double startLat, double startLon, double endLat, double endLon)>;

  explicit CMediaPlayerHtmlCtrl(CMediaPropDlg* owner, QWidget* parent = nullptr);
  ~CMediaPlayerHtmlCtrl() override;

  // No media; the remembered path is forgotten, so the next item is loaded again.
  void ShowEmptyPage();
  // Loads the item unless its path is the one loaded last (in the whole run).
  void ShowMedia(CMediaFile* item);
  // Full screen while an item plays or is paused.
  void SetFullScreen();
  // Handles a report; false for a text that is not one.
  bool OnStatusCommand(const QString& text);

  static void SetMarkerHook(MarkerHook hook);
  // Whether the system has an audio output device (the media devices' list, unless set here).
  using AudioCheck = std::function<bool()>;
  static void SetAudioCheck(AudioCheck check);
  // The media player and its video view, made with the first item or the first Play; null before.
  QMediaPlayer* Player() const { return m_player; }
  QVideoWidget* Video() const { return m_video; }
  QToolButton* PlayButton() const { return m_play; }
  QSlider* PositionSlider() const { return m_position; }
  QLabel* Notice() const { return m_notice; }
  CMediaFile* Media() const { return m_media; }

 private:
  void MakePlayer();
  void Report(const std::u16string& text);
  void ReportMediaInfo();
  void MoveMarker(const std::u16string& seconds);
  void ShowMarkers(const std::u16string& seconds);
  void OnSeek(int positionMs);
  void OnPlay();

  CMediaPropDlg* m_owner;
  QVBoxLayout* m_layout;
  QMediaPlayer* m_player = nullptr;
  QAudioOutput* m_audio = nullptr;
  QVideoWidget* m_video = nullptr;
  QToolButton* m_play;
  QToolButton* m_pause;
  QToolButton* m_stop;
  QSlider* m_position;
  QLabel* m_time;
  QLabel* m_notice;
  QTimer m_timer;
  CMediaFile* m_media = nullptr;
  bool m_infoReported = false;
};
