/*
 * Builds an HTML page whose inline script passes markers, lines and options to the map script as
 * global variables. The constructor writes the head and leaves that script block open, the marker
 * and line methods add their arrays inside it, and Finish adds the options, closes the block and
 * saves. One array must be ended before the next begins. Markers and lines also grow the bounds
 * that Finish writes, so they have to be added before it. A failed append clears m_ok, and Finish
 * then saves nothing.
 */
#include "vrkMapPageWriter.h"

#include "utProgramFolder.h"
#include "vrkLanguage.h"
#include "vrkPageEscape.h"
#include "vrkPageTexts.h"

using namespace vrkPageEscape;
using vrkPageText::AppendFixed;
using vrkPageText::AppendInt;

namespace {

// Hosts of the outside map script, by map kind.
constexpr const char16_t* kDefaultMapHost = u"https://maps.google.com";
constexpr const char16_t* kKoreanMapHost = u"https://maps.google.co.kr";
constexpr const char16_t* kRussianMapHost = u"https://maps.google.ru";

constexpr const char16_t* kDefaultIconFolder = u"web/js/imgctrl/images/";
constexpr int32_t kPoiType = 9;
constexpr int32_t kLineType = 11;

const char16_t* Flag(bool on) { return on ? u"true" : u"false"; }

}  // namespace

// Only a reference to the options is kept, so they must outlive the writer. Map kind, key and
// language are read right here and must be set beforehand; the icons and most flags are read in
// Finish.
vrkMapPageWriter_C::vrkMapPageWriter_C(MapPageOption_S& options)
    : m_options(options), m_programFolder(utGetProgramFolder()) {
  WriteHead();
}

void vrkMapPageWriter_C::Line(const std::u16string& text) {
  // The page is saved with CR LF line ends; the text holds LF only.
  m_ok = m_page.AppendLine(text.c_str(), static_cast<int>(text.size())) && m_ok;
}

void vrkMapPageWriter_C::WriteHead() {
  Line(
      u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  "
      u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
  Line(u"<!-- saved from url=(0014)about:internet -->");
  Line(u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">");
  Line(u"<head>");
  Line(u"<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>");
  Line(u"<title></title>");
  // Without a program folder the page gets none of the program's style sheets and scripts, only
  // the outside map script.
  const bool withFolder = !m_programFolder.empty();
  // The two helpers below write their tag only when AppendUrlAttr returns true, so a refused path
  // leaves out the whole tag.
  auto programFile = [this](const char16_t* file, std::u16string& out) {
    return AppendUrlAttr(out, (m_programFolder + file).c_str());
  };
  auto styleSheet = [&](const char16_t* file, const char16_t* media) {
    std::u16string href;
    if (programFile(file, href))
      Line(u"<link href=\"" + href + u"\" rel=\"stylesheet\" type=\"text/css\"" + media + u" />");
  };
  auto script = [&](const std::u16string& file) {
    std::u16string src;
    if (programFile(file.c_str(), src))
      Line(u"<script src=\"" + src + u"\" type=\"text/javascript\"></script>");
  };
  if (withFolder) {
    styleSheet(u"web/js/imgctrl/lytebox.css", u" media=\"screen\"");
    styleSheet(u"web/css/oxgmapview.css", u"");
  }
  const uint8_t kind = m_options.mapKind;
  // Any kind other than the two listed counts as default, the China map (2) included, and only the
  // default host gets the version parameter.
  const bool defaultHost = kind != MapPageOption_S::kKoreanHost && kind != MapPageOption_S::kRussianHost;
  std::u16string api = kind == MapPageOption_S::kKoreanHost
                           ? kKoreanMapHost
                           : (kind == MapPageOption_S::kRussianHost ? kRussianMapHost : kDefaultMapHost);
  // The address stands in an attribute, so each & is written as &amp; and the browser turns it
  // back.
  api += u"/maps?file=api&amp;oe=ISO-8859-1";
  if (defaultHost) api += u"&amp;v=2.140";
  if (!m_options.mapKey.IsEmpty()) {
    api += u"&amp;key=";
    AppendUrlQueryValue(api, m_options.mapKey.GetStr());
  }
  Line(u"<script src=\"" + api + u"\" type=\"text/javascript\"></script>");
  if (withFolder) {
    // An index outside the table gives null and falls back to the first name: 12 loads EN.js.
    const char16_t* language = LanguageName(m_options.language);
    script(u"web/js/gmap/tlabel2.js");
    script(u"web/js/imgctrl/lytebox.js");
    script(std::u16string(u"web/js/gmap/stbl/") + (language ? language : LanguageName(0)) + u".js");
    script(u"web/js/gmap/oxgmapview.js");
  }
  Line(u"<script type=\"text/javascript\">");
  // CDATA lets the script hold < and & unescaped in XHTML, and the slashes hide the marker from
  // the script itself.
  Line(u"//<![CDATA[");
  if (withFolder) {
    std::u16string path = u"    gvsProductPath = \"";
    // A backslash in a Windows path would otherwise start an escape sequence in the script string.
    AppendJsString(path, m_programFolder.c_str());
    Line(path + u"\";");
  }
  if (m_options.IsChinaMap()) Line(u"    gvbChinaMap = true;");
  std::u16string types = u"    gvnPoiType = ";
  AppendInt(types, kPoiType);
  Line(types + u";");
  types = u"    gvnLineType = ";
  AppendInt(types, kLineType);
  Line(types + u";");
}

void vrkMapPageWriter_C::BeginMarkers() {
  m_markers = 0;
  Line(u"    gvoaMarkers = [");
}

void vrkMapPageWriter_C::AddMarker(double lon, double lat, const utWString_C& marker) {
  // The comma goes before each marker but the first, as older browsers count a comma after the
  // last one as an extra element. The counter restarts in BeginMarkers.
  if (m_markers++ > 0) Line(u",");
  // The marker text is inserted unchanged, so the caller must pass a finished, already escaped
  // script object.
  m_ok = m_page.Append(marker.GetStr(), marker.GetLength()) && m_ok;
  m_bounds.AddPoint(lon, lat);
}

void vrkMapPageWriter_C::EndMarkers() { Line(u"    ];"); }

void vrkMapPageWriter_C::BeginLines() {
  m_lines = 0;
  Line(u"    gvoaLines = [");
}

void vrkMapPageWriter_C::WriteLineObject(const vrkJsLine_S& line) {
  std::u16string text;
  if (m_lines++ > 0) text += u',';
  vrkPageText::AppendJsLine(text, line);
  m_ok = m_page.Append(text.c_str(), static_cast<int>(text.size())) && m_ok;
  const duCoordinate_C& min = line.box.GetMin();
  const duCoordinate_C& max = line.box.GetMax();
  // A box with a corner that cannot be drawn stays out of the bounds, though its line object is
  // still written. Two opposite corners are enough to cover the whole box.
  if (vrkPageText::IsDrawable(min) && vrkPageText::IsDrawable(max)) {
    m_bounds.AddPoint(min.GetLon(), min.GetLat());
    m_bounds.AddPoint(max.GetLon(), max.GetLat());
  }
}

void vrkMapPageWriter_C::EndLines() {
  Line(u"");
  Line(u"    ];");
}

// Fills gaps in the caller's own icon structure, so the defaults remain there after the page is
// written. Size and anchor are replaced only together with an empty file name: a width of 48
// without a name becomes the default size, while a named icon keeps its numbers, even 0.
void vrkMapPageWriter_C::WriteIconOption(std::u16string& out, MapIconOption_S& icon,
                                         const char16_t* defaultName, int32_t size, int32_t anchorX,
                                         int32_t anchorY) {
  if (icon.relPath.IsEmpty()) icon.relPath.Assign(kDefaultIconFolder);
  if (icon.fileName.IsEmpty()) {
    icon.fileName.Assign(defaultName);
    icon.width = icon.height = size;
    icon.anchorX = anchorX;
    icon.anchorY = anchorY;
  }
  out += u"{'relPath':'";
  AppendJsString(out, icon.relPath.GetStr());
  out += u"','fileName':'";
  AppendJsString(out, icon.fileName.GetStr());
  out += u"','width':";
  AppendInt(out, icon.width);
  out += u",'height':";
  AppendInt(out, icon.height);
  out += u",'anchorX':";
  AppendInt(out, icon.anchorX);
  out += u",'anchorY':";
  AppendInt(out, icon.anchorY);
  out += u'}';
}

void vrkMapPageWriter_C::WriteOptions() {
  const MapPageOption_S& o = m_options;
  if (o.balloonOnFocus == 1) Line(u"    gvbBullonOnfocus = true;");
  if (o.currentPOIId > 0) {
    std::u16string text = u"    gvnCurPOIID = ";
    AppendInt(text, o.currentPOIId);
    Line(text + u";");
  }
  std::u16string text = u"    gvoInitOption = { 'mapType':";
  AppendInt(text, o.mapType);
  text += u",'mapBigControl':";
  // The masked bit converts to bool, so 2 becomes true: displayFlags 2 gives the big control
  // without the overview, 3 gives both.
  text += Flag(o.displayFlags & 2);
  text += u",'mapOverview':";
  text += Flag(o.displayFlags & 1);
  text += u",'callByReload':";
  text += Flag(o.callByReload == 1);
  text += u",'zoomLevel':";
  AppendInt(text, o.zoomLevel);
  // The bounds are read at this point, so they cover just the markers and lines added so far.
  const std::pair<const char16_t*, double> numbers[] = {
      {u",'startLat':", o.startLat},
      {u",'startLon':", o.startLon},
      {u",'minLat':", m_bounds.GetMin().GetLat()},
      {u",'minLon':", m_bounds.GetMin().GetLon()},
      {u",'maxLat':", m_bounds.GetMax().GetLat()},
      {u",'maxLon':", m_bounds.GetMax().GetLon()},
  };
  for (const auto& [key, value] : numbers) {
    text += key;
    AppendFixed(text, value);
  }
  // Both branches end with a comma because the 'poiCmd' key after them brings none.
  if (o.toolBar == 1) {
    text += u",'tBar': {'funcReload':";
    text += Flag(o.funcReload == 1);
    text += u",'funcSlideShow':";
    text += Flag(o.funcSlideShow == 1);
    text += u",'funcAddPOI':";
    text += Flag(o.funcAddPOI == 1);
    text += u"},";
  } else {
    text += u",'tBar':null,";
  }
  text += u"'poiCmd': {'funcEdit':";
  text += Flag(o.poiCmdEdit == 1);
  text += u",'funcSaveAsTarget':";
  text += Flag(o.poiCmdSaveAsTarget == 1);
  text += u"},'sBar':";
  text += Flag(o.statusBar == 1);
  text += u",'iconPosOpt': ";
  // Passed through m_options, since o is const and the call may fill in the icon.
  WriteIconOption(text, m_options.positionIcon, u"locate.png", 32, 24, 25);
  text += u",'iconLineOpt': ";
  WriteIconOption(text, m_options.lineFlagIcon, u"line_flag.png", 32, 12, 28);
  text += u",'iconMinimapPoiOpt': ";
  WriteIconOption(text, m_options.miniMapPOIIcon, u"line_start.png", 16, 8, 8);
  Line(text + u" };");
  Line(u"    window.onload = mapMain;");
  // If the outside script did not load, GUnload does not exist and naming it would raise a script
  // error.
  Line(u"    if (typeof(GMap2) != 'undefined') window.onunload = GUnload;");
}

// Call it once, as the last step: another call would append the options and the body again.
bool vrkMapPageWriter_C::Finish(const char16_t* path) {
  // Comes first because the script block opened in the head is still open and the options belong
  // inside it.
  WriteOptions();
  Line(u"//]]>");
  Line(u"</script>");
  Line(u"</head>");
  Line(u"  <body>");
  Line(u"<script type=\"text/javascript\">");
  Line(u"//<![CDATA[");
  // Runs while the body is being parsed, thus before mapMain, which waits for the load event.
  Line(u"initLayout();");
  Line(u"//]]>");
  Line(u"</script>");
  Line(u"  </body>");
  m_ok = m_page.Append(u"</html>") && m_ok;
  return m_ok && m_page.SaveToFile(path, 3);
}
