#pragma once

#include <QListWidget>

// The list of an icon pool's icons: small icons in list mode, labels edited in place, any number
// selected.
class CIconListCtrl : public QListWidget {
  Q_OBJECT

 public:
  explicit CIconListCtrl(QWidget* parent = nullptr);
};
