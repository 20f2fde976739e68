#pragma once

#include "wayfarn/TripMapPageWriter.h"

struct TripPageRequest_S;

// A trip page writer whose photo copying shows the progress window "Preparing photo list..." with
// Cancel; browser shows a written preview (none: files only).
TripMapPageWriter MakeTripPageWriter(MapPageWriter::Navigate_F browser = {});
// The page writer of "exportHtml", under the wait cursor: the folder form beside the chosen file
// (the request's folder and prefix, else the file's folder and name without its suffix), or one MHT
// file packed from a page whose folder is removed afterwards. False with the failure, none after a
// Cancel.
bool WriteTripPage(const TripPageRequest_S& request, MapPageFailure_S& failure);
