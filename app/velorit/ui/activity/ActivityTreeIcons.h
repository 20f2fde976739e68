#pragma once

#include <QIcon>

// The pictures of the activity tree, 16 pixels square, by their place in the tree's picture
// strip: 0 the user (root), 2 a folder (sport type and month), 9 an activity; other indexes give
// the activity's picture.
QIcon ActivityTreeIcon(int index);

inline constexpr int kActivityRootIcon = 0;
inline constexpr int kActivityFolderIcon = 2;
inline constexpr int kActivityItemIcon = 9;
