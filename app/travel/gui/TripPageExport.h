#pragma once

#include "MapPageWriter.h"

struct TripPageRequest_S;

// A trip page writer whose photo copying shows the progress window "Preparing photo list..." with
// Cancel; browser shows a written preview (none: files only).
MapPageWriter MakeTripPageWriter(MapPageWriter::Navigate_F browser = {});
// The page writer of "exportHtml", under the wait cursor: the folder form beside the chosen file
// (the request's folder and prefix, else the file's folder and name without its suffix), or one MHT
// file packed from a preview whose folder is removed afterwards.
bool WriteTripPage(const TripPageRequest_S& request);
