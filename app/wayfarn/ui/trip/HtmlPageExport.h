#pragma once

#include <QString>
#include <vector>

#include "utList.h"

class CPhoto;
struct vrkLine_C;

// The two HTML forms in which the exports write a trip's map page: the page with its resource folder
// beside it, or one MHT file.
namespace HtmlPageExport {

// The save-file filter ("description(patterns)|patterns||") and the default suffixes of a form.
QString Filter(bool singleFile);
QString Suffixes(bool singleFile);
// Writes the page of the tracks and photos at path through the project command exportHtml; the
// folder form takes the file's folder and its name without the suffix. True when it was written.
bool Write(bool singleFile, const QString& path, const utList_C<vrkLine_C*>& tracks,
           const std::vector<CPhoto*>& photos, int photoSize);

}  // namespace HtmlPageExport
