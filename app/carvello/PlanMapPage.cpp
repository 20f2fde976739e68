/*
 * Builds the texts that the program and its map page exchange: the HTML file, its start options,
 * the table of device numbers, and the parts of a command sent back. MapPageText joins the pieces
 * in the order the browser needs them: policy, language, styles, scripts, start values, and a body
 * that ends by calling initLayout. Product path and tile texts pass through an escape that fits
 * the place they are written to. The only state kept between calls is the counter of page file
 * names.
 */
#include "carvello/PlanMapPage.h"

#include <QLocale>
#include <QString>
#include <QUrl>

#include <array>
#include <memory>

#include "carvello/CPlanProject.h"
#include "carvello/CRegistrySetting.h"
#include "MapPageJson.h"
#include "carvello/PlanDeviceLabels.h"
#include "carvello/PlannerLanguage.h"
#include "utJsonValue.h"
#include "vrkObj.h"
#include "vrkPageEscape.h"
#include "vrkProjExportHtml.h"

namespace {

// `id` is matched against the display language, `code` is written to the page as gvoGMapLang, and
// `script` names a file in js/carvello/stbl.
struct PageLanguage {
  uint16_t id;
  const char16_t* code;
  const char16_t* script;
};

// The position in the table is the page language index, and entry 0 is the fallback. The array
// size must match the entries: a spare one would hold null texts.
constexpr std::array<PageLanguage, 12> kLanguages{{
    {0, u"en", u"EN.js"},
    {2052, u"zh-CN", u"SimplifiedChinese.js"},
    {1028, u"zh-TW", u"TraditionalChinese.js"},
    {1043, u"nl", u"Dutch.js"},
    {1036, u"fr", u"French.js"},
    {1031, u"de", u"German.js"},
    {1040, u"it", u"Italian.js"},
    {1041, u"ja", u"Japanese.js"},
    {1046, u"pt", u"Portuguese.js"},
    {1049, u"ru", u"Russian.js"},
    {3082, u"es", u"Spanish.js"},
    {1042, u"ko", u"Korean.js"},
}};

const PageLanguage& LanguageAt(int32_t index) {
  // The test is made on the signed index before the cast, so -1 falls back to entry 0 instead of
  // turning into a huge position.
  return index >= 0 && index < static_cast<int32_t>(kLanguages.size()) ? kLanguages[static_cast<size_t>(index)]
                                                                        : kLanguages[0];
}

std::u16string Units(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

// A file of the program's web folder as a quoted attribute value.
std::u16string WebFile(const MapPageSources_S& sources, const char16_t* inside) {
  // Nothing is put between the parts, so productPath has to end in "/", as MapProductPath leaves
  // it.
  std::u16string path = Units(sources.productPath) + u"web/" + inside;
  std::u16string out;
  vrkPageEscape::AppendUrlAttr(out, path.c_str());
  return out;
}

// A script of the program's web folder written into the page: embedded, the scripts need no fetch
// each before the map can start.
std::u16string ScriptBlock(const MapPageSources_S& sources, const std::u16string& inside) {
  std::u16string block = u"<script type='text/javascript'>\n";
  vrkProjExportHtml_C::CopyFileText(block, (Units(sources.productPath) + u"web/" + inside).c_str());
  return block + u"</script> \n";
}

std::u16string StyleLine(const MapPageSources_S& sources, const char16_t* inside) {
  return u"<link rel='stylesheet' type='text/css' href='" + WebFile(sources, inside) + u"'/> \n";
}

// The escaped text comes without quotes; the callers put it between single quotes.
std::u16string JsString(const utWString_C& text) {
  std::u16string out;
  vrkPageEscape::AppendJsString(out, text.GetStr());
  return out;
}

// Scheme, host and port of the tile address, for the page's image sources; empty when the
// address is no http(s) address.
std::u16string TileOrigin(const utWString_C& tileUrl) {
  const QUrl url(QString::fromStdU16String(Units(tileUrl)));
  // QUrl holds the scheme in lower case, so an address typed with "HTTPS" passes too.
  if (!url.isValid() || url.host().isEmpty() ||
      (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
    return {};
  // FullyEncoded gives an international host name in its ASCII form, as the page's policy needs
  // it. The port is added only when the address names one: 8080 adds ":8080", while port() is -1
  // without one.
  QString origin = url.scheme() + QStringLiteral("://") + url.host(QUrl::FullyEncoded);
  if (url.port() != -1) origin += u':' + QString::number(url.port());
  return origin.toStdU16String();
}

}  // namespace

int32_t PageLanguageIndexOf(uint16_t languageId) {
  // Starts at 1 because entry 0 is the answer for no match. 1036 gives 4, and 0 or an unlisted id
  // gives 0.
  for (size_t i = 1; i < kLanguages.size(); ++i)
    if (kLanguages[i].id == languageId) return static_cast<int32_t>(i);
  return 0;
}

int32_t GetPageLanguageIndex() {
  uint16_t language = CRegistrySetting::g_GetDisplayLanguage();
  if (language == 0) language = PlannerLanguageOf(QLocale::system());
  return PageLanguageIndexOf(language);
}

const char16_t* PageLanguageCode(int32_t index) { return LanguageAt(index).code; }
const char16_t* GetPageLanguageCode() { return PageLanguageCode(GetPageLanguageIndex()); }
const char16_t* PageStringTableScript(int32_t index) { return LanguageAt(index).script; }

utWString_C MapInitOptionJson() {
  using namespace MapPageJson;
  utJsonValue_C options(utJsonValue_C::TypeObject);
  options.ObjectSet(u"callByReload", Bool(false));
  options.ObjectSet(u"fitToTrack", Bool(true));
  options.ObjectSet(u"iconPosOpt", Icon(u"web/js/imgctrl/images/", u"locate.png", 32, 32, 24, 25));
  // The planner's page keeps the small zoom control, unlike the other programs' start (SetMapStart).
  options.ObjectSet(u"mapLargeControl", Bool(false));
  options.ObjectSet(u"mapOverview", Bool(true));
  options.ObjectSet(u"mapType", Int(0));
  for (const char16_t* bound : {u"maxLat", u"maxLon", u"minLat", u"minLon"}) options.ObjectSet(bound, Number(-5000.0));
  SetWorldView(options);
  return options.ToText();
}

utWString_C MapProductPath(const utWString_C& installFolder) {
  utWString_C path(installFolder);
  path.ReplaceAll(u"\\", u"/");
  // Backslashes are already turned, so a folder that ended in one gets no second slash. The length
  // is tested first, as an empty text has no last character; it becomes "/".
  if (path.GetLength() == 0 || path.GetStr()[path.GetLength() - 1] != u'/') path.Append(u'/');
  return path;
}

utWString_C NextMapPageFileName() {
  static int32_t counter = 0;
  utWString_C name;
  Format(name, u"GMapTempFile%d.htm", counter);
  // After number 4 comes 0 again, so the sixth call repeats the first name and at most five such
  // files exist in a folder. The counter has no lock: calls must not overlap.
  if (++counter > 4) counter = 0;
  return name;
}

std::u16string MapPageText(const MapPageSources_S& s) {
  std::u16string page;
  page += u"<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Strict//EN'  "
          u"'http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd'> \n";
  page += u"<html xmlns='http://www.w3.org/1999/xhtml' xmlns:v='urn:schemas-microsoft-com:vml'> \n<head>\n";
  // Our files, inline blocks and handlers may run; images come from files and the tile server.
  page += u"<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; "
          u"script-src file: 'unsafe-inline'; style-src file: 'unsafe-inline'; img-src file: data:";
  // The origin is added while the content attribute is still open; the next piece closes it.
  // Without an http(s) tile address the policy admits pictures from files and data only.
  const std::u16string origin = TileOrigin(s.tileUrl);
  if (!origin.empty()) page += u" " + origin;
  page += u"\"/> \n";
  page += u"<meta charset='utf-8'/> \n";
  page += u"<script type='text/javascript'>\n";
  // Set before the embedded scripts, so they can read it while they load.
  page += u"var gvoGMapLang = '" + std::u16string(PageLanguageCode(s.languageIndex)) + u"';\n";
  page += u"</script>\n";
  page += StyleLine(s, u"lib/leaflet/leaflet.css");
  page += StyleLine(s, u"js/carvello/carvello.css");
  // Inline scripts run in the order they stand, so the library and the string table are defined
  // before the page's own scripts run. Keep that order.
  page += ScriptBlock(s, u"lib/leaflet/leaflet.js");
  page += ScriptBlock(s, u"js/carvello/stbl/" + std::u16string(PageStringTableScript(s.languageIndex)));
  page += ScriptBlock(s, u"js/map.js");
  page += ScriptBlock(s, u"js/pageLiteral.js");
  page += ScriptBlock(s, u"js/pageCommand.js");
  page += ScriptBlock(s, u"js/carvello/carvello.js");
  // These values are assigned after the scripts above have run. Script code that needs them has to
  // wait for a later call, such as initLayout at the end of the body.
  page += u"<script type='text/javascript'> \n//<![CDATA[ \n";
  page += u"\tgvsProductPath = '" + JsString(s.productPath) + u"'; \n";
  // The JSON goes in without quotes and is read as an object literal.
  page += u"\tgvoInitOption = " + Units(MapInitOptionJson()) + u";\n";
  page += u"var gvoExtJSPath = 'extJS-3.0.3';\n";
  page += u"\tgvsTileUrl = '" + JsString(s.tileUrl) + u"'; \n";
  page += u"\tgvsTileAttribution = '" + JsString(s.tileAttribution) + u"'; \n";
  // For an engine other than 0 and 1, gBrowserEngine is not set here.
  if (s.engine == 0) page += u"gBrowserEngine = 'CHROME'; \n";
  if (s.engine == 1) page += u"gBrowserEngine = 'IE'; \n";
  page += u"//]]> \n</script> \n</head>\n<body>\n";
  page += u"<div id='gMap' style='width:100%; height:100%'></div> \n";
  page += u"<div id='editor_toolbar'> \n\t<table cellSpacing=0 cellPadding=0 border=0><tr> \n";
  // Each tool is its element's id and the call its click makes. The hover handlers are derived
  // from the id: "hand_b" calls hand_b_mouse_over() and hand_b_mouse_out(), so a new tool needs
  // two script functions named that way.
  static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 7> kTools{{
      {u"hand_b", u"stopEditing()"},
      {u"placemark_b", u"placeMarker()"},
      {u"line_b", u"startLine()"},
      {u"route_b", u"startRoute()"},
      {u"back_b", u"back2LastPnt()"},
      {u"finish_editing_b", u"finishEditing()"},
      {u"cancel_editing_b", u"cancelEditing()"},
  }};
  for (const auto& [id, click] : kTools) {
    const std::u16string name(id);
    page += u"\t<td><div id='" + name + u"' onclick='" + click + u"' onMouseover='" + name +
            u"_mouse_over()' onMouseout='" + name + u"_mouse_out()' /></td> \n";
  }
  page += u"\t</tr></table></div>\n";
  page += u"<div id='dhtmltooltip'></div>\n";
  page += u"<form id='appCmdForm' name='appCmdForm' method='POST' enctype='text/plain' action='' "
          u"accept-charset='UTF-8' >  \n";
  page += u"\t<div id='appData' visible='false'></div>  \n";
  page += u"\t<div style='visibility: hidden; width: 0px; height: 0px'></div>  \n";
  page += u"</form>  \n";
  // Stands at the end of the body so that the map and toolbar elements exist when initLayout runs.
  page += u"<script type='text/javascript'> \n\t//<![CDATA[ \n\t\tinitLayout(); \n"
          u"\t\tdocument.onmousemove=positiontip; \n\t//]]> \n</script> \n</body>\n</html>\n";
  return page;
}

utWString_C PlanMappingTableJson(CPlanProject& project) {
  // The rows follow the order of m_placeMarks, so a pending sort is done first. The numbering must
  // come before the labels and the routes' first and last numbers are read.
  if (project.m_bSortPlaceMarks) project.SortPlaceMarks();
  project.NumberDevicePoints();
  utJsonValue_C table(utJsonValue_C::TypeObject);
  auto placeMarks = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (const auto& placeMark : project.m_placeMarks) {
    auto row = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
    // A placemark without a stored POI gets ID 0, as does a route without a line below.
    row->ObjectSet(u"id", MapPageJson::Int(placeMark->m_pPOI ? placeMark->m_pPOI->GetID() : 0));
    row->ObjectSet(u"value", MapPageJson::Text(GetPlaceMarkDeviceLabel(placeMark.get(), false)));
    placeMarks->ArrayAppend(std::move(row));
  }
  auto routes = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (const auto& route : project.m_routes) {
    auto row = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
    row->ObjectSet(u"end", MapPageJson::Int(route->m_nLastDeviceNo));
    row->ObjectSet(u"id", MapPageJson::Int(route->m_pLine ? route->m_pLine->GetID() : 0));
    row->ObjectSet(u"start", MapPageJson::Int(route->m_nFirstDeviceNo));
    routes->ArrayAppend(std::move(row));
  }
  table.ObjectSet(u"placemarkAry", std::move(placeMarks));
  table.ObjectSet(u"planRouteAry", std::move(routes));
  return table.ToText();
}

// "cmd:move:1:2" gives "cmd", "move" and "1:2": colons after the second belong to the argument.
// Missing parts stay empty, and a text without a colon is all lead.
PageCommand_S SplitPageCommand(const std::u16string& text) {
  PageCommand_S command;
  const size_t first = text.find(u':');
  command.lead = text.substr(0, first);
  if (first == std::u16string::npos) return command;
  const size_t second = text.find(u':', first + 1);
  // In "cmd:move:1:2" the colons stand at 3 and 8, so the name is the 8 - 3 - 1 = 4 characters
  // from 4.
  command.name = text.substr(first + 1, second == std::u16string::npos ? std::u16string::npos : second - first - 1);
  if (second != std::u16string::npos) command.argument = text.substr(second + 1);
  return command;
}
