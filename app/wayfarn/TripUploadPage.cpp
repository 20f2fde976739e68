/*
 * Gathers the data of a trip map page and hands it to the HTML exporter. Write collects the
 * markers and file records of the photos, takes the start view from the map zoom model and the
 * project's bounding box, and has InitOption and TrackSummary turn view and tracks into JSON
 * values. FillHead then puts style sheets, scripts and these values into the exporter's head,
 * which has to happen before Export runs. The small helpers at the top wrap plain values as JSON
 * nodes, whose ownership moves into the object they are set on.
 */
#include "wayfarn/TripUploadPage.h"

#include <memory>

#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/FacebookWebConfig.h"
#include "wayfarn/LineStatistics.h"
#include "wayfarn/MapLanguage.h"
#include "MapPageLanguage.h"
#include "MapZoomModel.h"
#include "ProjExportOption.h"
#include "SportPointTable.h"
#include "wayfarn/TrackRowText.h"
#include "wayfarn/TripMgr.h"
#include "duGeometry.h"
#include "duUnits.h"
#include "vrkObj.h"
#include "vrkPageEscape.h"
#include "vrkProjExportHtml.h"
#include "vrkProject.h"

namespace TripUploadPage {

namespace {

std::unique_ptr<utJsonValue_C> Text(const std::u16string& value) {
  return std::make_unique<utJsonValue_C>(value.c_str());
}

std::unique_ptr<utJsonValue_C> Number(double value) { return std::make_unique<utJsonValue_C>(value); }

std::unique_ptr<utJsonValue_C> Whole(int value) { return std::make_unique<utJsonValue_C>(value); }

std::unique_ptr<utJsonValue_C> Flag(bool on) {
  auto value = std::make_unique<utJsonValue_C>();
  value->SetBool(on ? 1 : 0);
  return value;
}

struct IconOption_S {
  const char16_t* key;
  const char16_t* fileName;
  int size;
  int anchorX;
  int anchorY;
};

// One size serves as both width and height, so the icons are square; the anchor is a pixel offset
// within it. locate.png is 32 by 32 with its anchor at 24, 25.
constexpr IconOption_S kIcons[] = {{u"iconPosOpt", u"locate.png", 32, 24, 25},
                                   {u"iconLineOpt", u"line_flag.png", 32, 12, 28},
                                   {u"iconMinimapPoiOpt", u"line_start.png", 16, 8, 8}};

// Sets the number and unit members of one figure.
void SetFigure(utJsonValue_C& object, const char16_t* key, const char16_t* unitKey, const utWString_C& number,
               const utWString_C& unit) {
  // Works on a copy because number is const; only leading spaces go, so "  12.5" is stored as
  // "12.5".
  utWString_C trimmed = number;
  trimmed.TrimLeft(u' ');
  object.ObjectSet(key, Text(trimmed.GetStr()));
  object.ObjectSet(unitKey, Text(unit.GetStr()));
}

void SetDuration(utJsonValue_C& object, const char16_t* key, int64_t span) {
  utWString_C text;
  FormatDuration(span, text);
  object.ObjectSet(key, Text(text.GetStr()));
}

// TimeText takes the time as two 32-bit halves, high half first. The cast to unsigned comes before
// the shift so that no sign bits are drawn in: 0x0000000100000002 is passed as 1 and 2.
QString LocalTime(int64_t time, int32_t biasMinutes, const QLocale& locale) {
  const auto raw = static_cast<uint64_t>(time);
  return TrackRowText::TimeText(static_cast<uint32_t>(raw >> 32), static_cast<uint32_t>(raw), biasMinutes, locale);
}

// A statement "<start>'<value escaped for a script string>';".
void AddTextStatement(HtmlPageParts_S& head, const char16_t* start, const std::u16string& value) {
  // Only the value is escaped. The start is copied as it stands, so it must be script text that
  // ends just before the literal: "gvsProductPath = " with the value "a/" gives gvsProductPath =
  // 'a/';
  std::u16string statement = start;
  statement += u'\'';
  vrkPageEscape::AppendJsString(statement, value.c_str());
  statement += u"';";
  head.AddStatement(statement.c_str());
}

}  // namespace

// The path starts with a slash and names no host; FillHead puts the web application base in front
// of it.
std::u16string LangScriptPath(int32_t languageIndex) {
  return u"/js/gmap/stbl/" + MapPageLanguageScript(languageIndex);
}

utJsonValue_C TrackSummary(const utList_C<vrkLine_C*>& lines, int32_t distanceSystem, int32_t biasMinutes,
                           const QLocale& locale) {
  duUnits_C units;
  units.SetDistanceSystem(distanceSystem);
  utJsonValue_C array(utJsonValue_C::TypeArray);
  for (utListNode_S* position = lines.GetHeadPosition(); position;) {
    // GetNext returns the current track and moves position on, so the loop ends after the last
    // one; an empty list gives an empty array.
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(position);
    const LineStatistics_S stats = CalcLineStatistics(line);
    auto object = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
    object->ObjectSet(u"lineID", Whole(static_cast<int>(line->id)));
    // Both texts are reused as output by every Format call below, so each SetFigure has to come
    // before the next Format call overwrites them.
    utWString_C number, unit;
    units.FormatDistance(stats.lengthKm, number, unit, true);
    SetFigure(*object, u"dist", u"distUnit", number, unit);
    object->ObjectSet(u"startTime", Text(LocalTime(stats.startTime, biasMinutes, locale).toStdU16String()));
    object->ObjectSet(u"endTime", Text(LocalTime(stats.endTime, biasMinutes, locale).toStdU16String()));
    SetDuration(*object, u"totalTime", stats.totalTime);
    SetDuration(*object, u"movingTime", stats.movingTime);
    SetDuration(*object, u"stoppedTime", stats.stoppedTime);
    units.FormatSpeed(stats.averageMovingSpeed, number, unit, 2, false);
    SetFigure(*object, u"avgMovingSpeed", u"avgMovingSpeedUnit", number, unit);
    units.FormatSpeed(stats.maxSpeed, number, unit, 2, false);
    SetFigure(*object, u"maxSpeed", u"maxSpeedUnit", number, unit);
    units.FormatAltitude(stats.totalAscent, number, unit, false);
    SetFigure(*object, u"totalAscent", u"totalAscentUnit", number, unit);
    units.FormatAltitude(stats.totalDescent, number, unit, false);
    SetFigure(*object, u"totalDescent", u"totalDescentUnit", number, unit);
    array.ArrayAppend(std::move(object));
  }
  return array;
}

utJsonValue_C InitOption(const View_S& view) {
  utJsonValue_C option(utJsonValue_C::TypeObject);
  option.ObjectSet(u"mapType", Whole(0));
  option.ObjectSet(u"mapBigControl", Flag(true));
  option.ObjectSet(u"mapOverview", Flag(true));
  option.ObjectSet(u"callByReload", Flag(false));
  if (view.hasData) {
    option.ObjectSet(u"zoomLevel", Whole(view.zoomLevel));
    option.ObjectSet(u"startLat", Number(view.centerLat));
    option.ObjectSet(u"startLon", Number(view.centerLon));
  } else {
    // Without data the zoom and centre in the view are ignored and these fixed values are written;
    // they equal the defaults of View_S and should change together with them.
    option.ObjectSet(u"zoomLevel", Whole(2));
    option.ObjectSet(u"startLat", Whole(45));
    option.ObjectSet(u"startLon", Whole(10));
  }
  // A default View_S supplies the bounds when there is no data, so -5000 is written even if the
  // caller filled in bounds but left hasData false.
  const View_S unset;
  const View_S& bounds = view.hasData ? view : unset;
  option.ObjectSet(u"minLon", Number(bounds.minLon));
  option.ObjectSet(u"minLat", Number(bounds.minLat));
  option.ObjectSet(u"maxLat", Number(bounds.maxLat));
  option.ObjectSet(u"maxLon", Number(bounds.maxLon));
  // Nested objects are filled first and then moved into the option, so nothing can be set through
  // the local pointer afterwards.
  auto toolbar = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  toolbar->ObjectSet(u"funcReload", Flag(false));
  toolbar->ObjectSet(u"funcSlideShow", Flag(true));
  toolbar->ObjectSet(u"funcAddPOI", Flag(false));
  option.ObjectSet(u"tBar", std::move(toolbar));
  auto placemarkCommands = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  placemarkCommands->ObjectSet(u"funcEdit", Flag(false));
  placemarkCommands->ObjectSet(u"funcSaveAsTarget", Flag(false));
  option.ObjectSet(u"poiCmd", std::move(placemarkCommands));
  option.ObjectSet(u"sBar", Flag(false));
  option.ObjectSet(u"ie6Mht", Flag(false));
  for (const IconOption_S& row : kIcons) {
    auto icon = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
    icon->ObjectSet(u"relPath", Text(u"images/"));
    icon->ObjectSet(u"fileName", Text(row.fileName));
    icon->ObjectSet(u"width", Whole(row.size));
    icon->ObjectSet(u"height", Whole(row.size));
    icon->ObjectSet(u"anchorX", Whole(row.anchorX));
    icon->ObjectSet(u"anchorY", Whole(row.anchorY));
    option.ObjectSet(row.key, std::move(icon));
  }
  return option;
}

void FillHead(HtmlPageParts_S& head, const FacebookWebConfig_S& config, int32_t languageIndex,
              const utJsonValue_C& option, const utJsonValue_C& summary) {
  const std::u16string& app = config.webAppBase;
  const std::u16string& ext = config.extJSBase;
  // The temporary list of strings lives until the loop ends, which keeps the reference sheet valid
  // in each round.
  for (const std::u16string& sheet :
       {ext + u"/resources/css/ext-all.css", app + u"/js/imgctrl/lytebox_preview.css", app + u"/slider/css/luna/luna.css",
        app + u"/css/gmapviewV3.css", app + u"/js/webPage/webPage.css"})
    head.AddStyleSheet(sheet.c_str(), false);
  head.AddScriptFile((app + LangScriptPath(languageIndex)).c_str(), false);
  // Ext JS needs its base adapter before ext-all, and the page's own scripts are added after both;
  // keep this order when adding a script.
  head.AddScriptFile((ext + u"/adapter/ext/ext-base.js").c_str(), false);
  head.AddScriptFile((ext + u"/ext-all.js").c_str(), false);
  for (const char16_t* script :
       {u"/js/imgctrl/lytebox.js", u"/slider/js/range.js", u"/slider/js/timer.js", u"/slider/js/slider.js",
        u"/js/gmap/gmapviewV3.js", u"/js/webPage/trackListCtrl.js", u"/js/webPage/playCtrl.js",
        u"/js/webPage/photoList.js", u"/js/webPage/historyView.js", u"/js/webPage/webPage.js"})
    head.AddScriptFile((app + script).c_str(), false);
  head.AddStatement(u"gvoInitOption", &option);
  // The first three text statements assign without var, the other four declare their name. The
  // product and icon paths get a closing slash here, while gvoExtJSPath and gWebServerPath take
  // the configured text unchanged.
  AddTextStatement(head, u"gvsProductPath = ", app + u"/");
  AddTextStatement(head, u"gvoIconImageURLPath = ", app + u"/images/");
  AddTextStatement(head, u"gDefaultTripThumbLink = ", config.defaultTripPicture);
  AddTextStatement(head, u"var gvoExtJSPath = ", ext);
  AddTextStatement(head, u"var gWebServerPath = ", config.webRoot);
  AddTextStatement(head, u"var gBannerLogoImg = ", app + u"/logo/WayfarnLogo.png");
  AddTextStatement(head, u"var gBannerLogoLink = ", config.makerHomePage);
  head.AddStatement(u"var gTrackSummaryDataAry", &summary);
}

bool Write(const std::u16string& path, const FacebookWebConfig_S& config, utList_C<vrkLine_C*>& lines,
           const std::vector<CPhoto*>& photos) {
  ProjExportOption_S options(3);
  options.outputPath = path.c_str();
  options.chinaOffset = CRegistrySetting::g_GetUseChinaGoogleMap() ? 1 : 0;
  options.encodedPath = 0;
  CPhotoManager& manager = CPhotoManager::GetInstance();
  utList_C<vrkPOI_C*> markers;
  manager.GetPhotoObjects(photos, markers);
  utList_C<vrkFile_C*> files;
  // A photo without a file record adds nothing to files, yet it still counts as data below,
  // because that test looks at photos itself.
  for (CPhoto* photo : photos)
    if (photo->GetFileRecord()) files.AddTail(photo->GetFileRecord());

  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  View_S view;
  duGeoRect_C box;
  // One track, marker or photo is enough, but only with an open project. The null test also guards
  // the GetBoundingBox call below, which is reached only when hasData is true.
  view.hasData = project != nullptr && (lines.GetCount() > 0 || markers.GetCount() > 0 || !photos.empty());
  if (view.hasData) {
    const MapZoomModel& zoom = MapZoomModel::Instance();
    view.zoomLevel = zoom.GetZoomLevel();
    view.centerLat = zoom.GetCenterLat();
    view.centerLon = zoom.GetCenterLon();
    // When the project gives no box, the bounds keep their -5000 defaults while zoom and centre
    // still come from the map.
    if (project->GetBoundingBox(box)) {
      view.minLon = box.GetMin().GetLon();
      view.minLat = box.GetMin().GetLat();
      view.maxLat = box.GetMax().GetLat();
      view.maxLon = box.GetMax().GetLon();
    }
  }
  const utJsonValue_C option = InitOption(view);
  // The unit setting, the display time bias and the system locale are read at this moment, so the
  // summary texts are fixed when the page is written.
  const utJsonValue_C summary = TrackSummary(lines, CRegistrySetting::g_GetDistanceUnit(),
                                             manager.GetDisplayTimeBias(), QLocale::system());
  // The exporter receives addresses of the options and lists, and its head those of the two JSON
  // values. All of these are declared before it or belong to the caller, so they outlive it; keep
  // that order.
  vrkProjExportHtml_C exporter(&options, &lines, &markers, &files);
  FillHead(exporter.head, config, GetMapLanguageIndex(),
           option, summary);
  return exporter.Export();
}

}  // namespace TripUploadPage
