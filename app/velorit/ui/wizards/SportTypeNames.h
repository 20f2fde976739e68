#pragma once

#include <QStringList>

// The nine sport types in their number order (0 Cycling ... 7 Car Racing, 8 Other), in the display
// language: the entries of the wizards' sport type lists, whose index is the sport type.
QStringList SportTypeNames();
