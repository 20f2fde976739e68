#pragma once

class NamedIconList;

// The program's two icon image lists, 16 x 16: the system pool's, rebuilt by the icon dialogs
// after each change, and the open trip's, rebuilt when a trip was created or opened; the map
// windows draw placemarks with the trip's.
NamedIconList& SystemIconList();
NamedIconList& TripIconList();
