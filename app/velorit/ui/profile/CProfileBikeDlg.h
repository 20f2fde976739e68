#pragma once

#include <QWidget>

class QPushButton;

// Page 1 of the profile page's container, kept as a placeholder: a bicycle's name field with
// "Remove Bike" and "Apply Change", which do nothing. The user tree never selects it.
class CProfileBikeDlg : public QWidget {
 public:
  explicit CProfileBikeDlg(QWidget* parent = nullptr);

  // Refreshes the page; it shows nothing of the object.
  void SetBicycle(void* bicycle);
};
