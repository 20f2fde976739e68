#pragma once

#include <string>

#include "vrkObj.h"

class vrkProject_C;

// Marks of the photo binding on POIs, kept as text values under the Place Mark type: "autobind"
// for a POI the binding made, "manualbind" for one a photo was bound to by hand. A mark is set when
// its text is "1".
bool IsAutoBound(const vrkPOI_C* poi);
bool IsManualBound(const vrkPOI_C* poi);
// Set the text to "1"; the definition is made under the type when missing.
void SetAutoBind(vrkProject_C* project, vrkType_C* placeMarkType, const vrkPOI_C* poi);
void MarkManualBind(vrkProject_C* project, vrkType_C* placeMarkType, const vrkPOI_C* poi);

// The POI's "Description" text and setting it (only where the definition exists).
std::u16string GetPOIDescription(const vrkPOI_C* poi, const vrkType_C* placeMarkType);
void SetPOIDescription(vrkProject_C* project, const vrkType_C* placeMarkType, const vrkPOI_C* poi,
                       const std::u16string& text);
