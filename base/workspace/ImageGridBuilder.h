#pragma once

#include "ImageGridWriter.h"
#include "utWString.h"

// Converts a project of the older layout, whose pictures lie as plain files in its "image" folder,
// into the current one: one grid folder per picture under "imagegrid", named after the picture
// file with its extension (ImageGridWriter). The grids are built in a staging folder that then
// replaces any existing "imagegrid" in one move, so a failure leaves the project as it was. Pictures
// stay in "image": the caller removes them only when the result says every one was converted;
// files of no picture format and pictures no installed decoder reads are counted, never lost.
// To convert without touching the project's own "imagegrid", use ImageGridWriter::ConvertFolder
// with a folder of the caller's choice and the kScaleToFit rule.
ImageFolderConversion_S BuildImageGrid(const utWString_C& projectFolder);
