#pragma once

#include <vector>

#include "duGeometry.h"

class vrkLayoutHost_C;
struct vrkLine_C;

// Takes a page's edit of a line: `shown` is the line's whole path as the page now draws it, in the
// page's positions (shifted by the China map offset when `chinaOffset`). The page was sent the
// line's path points (vrkPageText::IsPathPoint); each of those that comes back at its place stays
// as it is, with its height, time and record. Between two points that stayed, a stretch whose
// path points came back as many but moved keeps its records (and times) at the new places; a
// stretch of another count loses its old points and gets new ones without a time. Hidden points
// stay where their stretch did not change. A moved or new point takes the ground's height from
// the elevation tiles held now, else it has none (kUnsetCoordinate).
void ApplyLineEdit(vrkLayoutHost_C* project, vrkLine_C* line, const std::vector<duCoordinate_C>& shown,
                   bool chinaOffset);
