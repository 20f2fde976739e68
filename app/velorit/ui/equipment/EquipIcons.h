#pragma once

#include <QIcon>
#include <QPixmap>

#include "velorit/EquipmentState.h"

// The pictures of the equipment windows, drawn here: the grids' state envelopes, the tree's
// three images and the alarm's envelope.

// The 16-pixel envelope of a grid state (grey, red, orange); a null icon for none.
QIcon EquipStateIcon(EquipIcon_E state);

enum EquipTreeImage_E : int { kTreeImageUser = 0, kTreeImageFolder = 2, kTreeImageShortcut = 9 };
// The 16-pixel images of the tree: a person before a house, a closed folder, a shortcut arrow.
QIcon EquipTreeIcon(EquipTreeImage_E image);

// The 32-pixel envelope with an exclamation mark of the alarm dialog.
QPixmap EquipAlarmPicture();
