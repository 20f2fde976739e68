#pragma once

#include "WorkingCopy.h"

// How Carvello's offer of unsaved work names what it offers: the workspace project as the user's
// route plans, and its records as plans, routes and placemarks, in the display language.
void NamePlanWork(UnsavedWorkPrompts_S& prompts);
