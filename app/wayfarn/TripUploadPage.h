#pragma once

#include <QLocale>

#include <cstdint>
#include <string>
#include <vector>

#include "utJsonValue.h"
#include "utList.h"

class CPhoto;
struct FacebookWebConfig_S;
struct HtmlPageParts_S;
struct vrkLine_C;

// The stand-alone trip map page that the maker's web application hosts after a social upload:
// every script, style sheet and image is an address under the web application, and the page
// carries a summary of the uploaded tracks.
namespace TripUploadPage {

// "/js/gmap/stbl/" and the language script of a map language index ("EN.js" outside 0 .. 11).
std::u16string LangScriptPath(int32_t languageIndex);

// One summary object per track, in list order, with distances, speeds and heights in the distance
// system (0 metric, 1 imperial, 2 nautical) and the ends as local date and time (display bias in
// minutes).
utJsonValue_C TrackSummary(const utList_C<vrkLine_C*>& lines, int32_t distanceSystem, int32_t biasMinutes,
                           const QLocale& locale);

// The start view: zoom, centre and bounds of the trip when it has data, else zoom 2 at 45/10 with
// the bounds unset (-5000).
struct View_S {
  bool hasData = false;
  int32_t zoomLevel = 2;
  double centerLat = 45.0;
  double centerLon = 10.0;
  double minLon = -5000.0;
  double minLat = -5000.0;
  double maxLat = -5000.0;
  double maxLon = -5000.0;
};
utJsonValue_C InitOption(const View_S& view);

// The style sheets, scripts and statements of the page's head.
void FillHead(HtmlPageParts_S& head, const FacebookWebConfig_S& config, int32_t languageIndex,
              const utJsonValue_C& option, const utJsonValue_C& summary);

// Writes the page of the open trip with the chosen tracks and the placemarks of the chosen photos;
// false when no page was written.
bool Write(const std::u16string& path, const FacebookWebConfig_S& config, utList_C<vrkLine_C*>& lines,
           const std::vector<CPhoto*>& photos);

}  // namespace TripUploadPage
