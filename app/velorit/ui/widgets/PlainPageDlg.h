#pragma once

#include <QWidget>

// A page dialog with no controls that paints itself white. The frame holds the comparison and the
// route plan pages as such objects without giving them a page.
class PlainPageDlg : public QWidget {
 public:
  explicit PlainPageDlg(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class CComparisonPageDlg : public PlainPageDlg {
 public:
  using PlainPageDlg::PlainPageDlg;
};

class CRoutePlanPageDlg : public PlainPageDlg {
 public:
  using PlainPageDlg::PlainPageDlg;
};
