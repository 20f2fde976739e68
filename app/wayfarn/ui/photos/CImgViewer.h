#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <thread>

class CPhoto;

// Paints the photo manager's current photo, whatever it is at paint time: scaled to fit with its
// shape kept, centred on the background colour and framed by a white border. Without a current
// photo, or with one that cannot be decoded, only the background shows. A photo whose picture is
// not decoded yet shows the background until a worker of the viewer has decoded it.
class CImgViewer : public QWidget {
  Q_OBJECT

 public:
  explicit CImgViewer(QWidget* parent = nullptr);
  // Waits for a decode under way.
  ~CImgViewer() override;

  void SetBackColor(const QColor& color) { m_clrBack = color; }
  // Repaints with the then current photo.
  void Redraw() { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Decodes the photo's picture into the photo cache on the worker and paints again once it is
  // there; while a decode is under way, its end paints again, which asks for the then current one.
  void DecodeLater(const CPhoto& photo);
  // On this thread, while a decode runs: its end, once the worker has set it.
  void TakeDecodeEnd();

  QColor m_clrBack;
  std::thread m_decoder;
  bool m_decoding = false;
  // Set by the worker: 1 when it decoded the picture, 2 when it could not; 0 while it runs. The
  // worker posts no event: the end is looked for between this thread's events.
  std::atomic<int> m_decodeEnd{0};
  QTimer m_decodeWatch;
};
