#pragma once

#include <QWidget>

#include <memory>

class CItineraryWebWnd;

// The itinerary tab's page: holds the itinerary window, makes its engine window when the tab first
// shows, and writes a pending page when it is painted or gets the focus.
class CItineraryDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CItineraryDlg(QWidget* parent = nullptr);
  ~CItineraryDlg() override;

  CItineraryWebWnd& View() { return *m_view; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<CItineraryWebWnd> m_view;
};
