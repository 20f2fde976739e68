#pragma once

#include "velorit/ui/widgets/PlainPageDlg.h"

// The workout page: no controls, a white background.
class CWorkoutPageDlg : public PlainPageDlg {
 public:
  using PlainPageDlg::PlainPageDlg;
};
