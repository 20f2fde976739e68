#pragma once

#include "wayfarn/ui/shell/CCheckListDlg.h"

// "Select Destination Items": the given items with check boxes; OK only while one is ticked.
class CSelectDestItemDlg : public CCheckListDlg {
  Q_OBJECT

 public:
  CSelectDestItemDlg(const QStringList& items, QWidget* parent = nullptr);
};
