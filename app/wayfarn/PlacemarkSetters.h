#pragma once

#include "utWString.h"

struct vrkObj_C;

// Setters of one property of a placemark of the open trip; each tells whether anything changed,
// so that the caller tells the views only then. Without an open trip, or for an object that is
// no POI, nothing is stored and the result is false.

// An empty name, or the name the placemark has (case-sensitive), changes nothing.
bool SetPlacemarkName(vrkObj_C* object, const utWString_C& name);
// The description is the value of the first "Description" definition of the POI's own type,
// made on first use (not for an empty text); the same text again changes nothing. A POI without
// a type, or a store that refuses the definition or the value, stores nothing.
bool SetPlacemarkDescription(vrkObj_C* object, const utWString_C& text);
// The icon of the placemark's style (made when it has none); an empty name keeps the icon and
// still counts as done.
bool SetPlacemarkIcon(vrkObj_C* object, const utWString_C& iconName);
