#pragma once

#include <cstdint>

class QLineEdit;
class QWidget;

// A health box whose text is no number would be stored as 0: when the box holds text that is no
// number, the user is told what it is not ("\"abc\" is not a weight. ...") and the box gets the
// focus with its text selected; what is the number of the table text that names the box's value.
// True when the box was refused; an empty box passes.
bool RefuseNonNumber(QLineEdit* box, uint32_t what, QWidget* owner);
