/*
 * Keeps one process-wide document pointer, null until set, and never deletes it.
 */
#include "wayfarn/TravelDocument_V.h"

namespace {
TravelDocument_V* g_document = nullptr;
}  // namespace

TravelDocument_V* GetTravelDocument() { return g_document; }

void SetTravelDocument(TravelDocument_V* document) { g_document = document; }
