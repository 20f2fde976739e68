#pragma once

#include <QRadioButton>
#include <cstdint>

// Shows a setting of two values on its two radio buttons: 0 checks the first, 1 the second, any
// other value changes neither. The buttons are not auto-exclusive, so both may stay clear.
inline void ShowOnRadios(int32_t value, QRadioButton* first, QRadioButton* second) {
  if (value != 0 && value != 1) return;
  first->setChecked(value == 0);
  second->setChecked(value == 1);
}
