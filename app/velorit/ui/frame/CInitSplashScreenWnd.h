#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The splash picture shown while start-up finishes: a frameless window centred on the work area
// of the owner's screen, with an optional status line near its bottom. It ignores close requests
// and clicks; start-up destroys it when it is done.
class CInitSplashScreenWnd : public QWidget {
 public:
  // Shows the window at once and paints it before returning.
  explicit CInitSplashScreenWnd(QWidget* owner);

  // Starts decoding the picture (about 10 ms) on a thread of its own; the next splash takes it.
  static void PrepareArtwork();

  // A changed text is stored and painted at once.
  void SetStatusText(const QString& text);
  QString StatusText() const { return m_status; }
  // Hides the window.
  void DestroyWindow();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPixmap m_picture;
  QString m_status = QStringLiteral("Initializing ...");
};
