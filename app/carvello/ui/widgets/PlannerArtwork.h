#pragma once

#include <QIcon>
#include <QPixmap>
#include <vector>

// The planner's own pictures, drawn in code: the program's picture and icon and the 13 images of
// 16 x 16 pixels of the project tree (0 root, 2 plan, 3 placemark, 4 route, 5 along-road route,
// 6 published plan, 7 placemark on a route, 10 published plan with changes; the others unused).
QPixmap PlannerPicture();
QIcon PlannerIcon();
const std::vector<QIcon>& PrjTreeImages();
