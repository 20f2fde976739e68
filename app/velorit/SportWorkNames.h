#pragma once

#include "WorkingCopy.h"

// How Velorit's offer of unsaved work names what it offers: the sport project as the user's
// activities, and its records as activities, users, equipment and daily records, in the display
// language.
void NameSportWork(UnsavedWorkPrompts_S& prompts);
// The track files beside the sport project, as the offer names them.
CompanionNoun_S SportCompanionNoun();
