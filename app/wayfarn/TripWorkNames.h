#pragma once

#include "WorkingCopy.h"

// How Wayfarn's offer of unsaved work names what it offers: a trip by its name, and its records
// as placemarks, tracks, photos and media files, in the display language.
void NameTripWork(UnsavedWorkPrompts_S& prompts);
