#pragma once

#include <cstdint>
#include <vector>

#include "utList.h"

class vrkProject_C;
struct vrkLine_C;
struct vrkWayPoint_C;

// Where a merge joined tracks: the log times at which the later tracks began, kept with the merged
// track in the trip (a hidden text value of its type, times in 100-ns units separated by commas).
// The way from the last point of one piece to the first point of the next was not travelled: it
// adds neither length nor moving time.
namespace TrackPieces {

// The start times the merged track will hold: those the lines hold already and the first log
// time of each line but the earliest; to be taken before the merge.
std::vector<uint64_t> StartsOfMerge(const utList_C<vrkLine_C*>& lines);
// Stores the times with the track (none: removes them); false when the trip refuses.
bool Store(vrkProject_C& project, vrkLine_C* line, const std::vector<uint64_t>& starts);
// The stored times, ascending; none for a track that no merge made.
std::vector<uint64_t> Read(const vrkLine_C* line);
// For each waypoint of the track in line order, whether a piece begins at it: the first point at
// or after a stored time whose point before lies before that time.
std::vector<bool> PieceStartFlags(const vrkLine_C* line);
// SplitLine (vrkLineOps.h), the new second track keeping the first one's piece start times.
bool SplitKeepingPieces(vrkProject_C& project, vrkWayPoint_C* w, vrkLine_C*& second);
// The track's length in km without the ways between its pieces.
double Length(const vrkLine_C* line);

}  // namespace TrackPieces
