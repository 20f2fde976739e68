#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// The borderless start-up picture with one line of text near its bottom, centred on the screen of
// its parent; it cannot be moved, sized or closed by the user.
class CInitSplashScreenWnd : public QWidget {
  Q_OBJECT

 public:
  explicit CInitSplashScreenWnd(QWidget* parent);

  // Repaints at once when the text changes while shown.
  void SetText(const QString& text);
  QString Text() const { return m_text; }
  int PaintCount() const { return m_paints; }
  // Wayfarn's own start-up picture.
  static QPixmap Artwork();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QPixmap m_picture;
  QString m_text = QStringLiteral("Initializing ...");
  int m_paints = 0;
};
