#pragma once

#include "utWString.h"

// Wayfarn's trace log "debug.log": each text becomes one line (UTF-8, line feed), written at once
// so that a run that dies still leaves its last steps. Without an open log nothing is written.
void OpenTravelTraceLog(const utWString_C& path);
void CloseTravelTraceLog();
void TravelTrace(const char16_t* text);
