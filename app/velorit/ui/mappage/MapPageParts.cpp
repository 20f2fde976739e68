/*
 * Fills the head and body parts of the two map pages with scripts, style sheets, statements and
 * HTML. The program's own page embeds its scripts and links its style sheets under the install
 * folder. The exported page refers to most files by relative address in its resource folder and
 * embeds the rest from the install folder. Both add the same block of globals after their script
 * files and before the statement that sets the load handler.
 */
#include "velorit/ui/mappage/MapPageParts.h"

#include <QUrl>

#include "MapPageStrings.h"
#include "utJsonValue.h"
#include "vrkPageEscape.h"

namespace {

using MapPageStrings::FileAddress;
using MapPageStrings::JsString;
using MapPageStrings::Wide;

// The statements both pages end their head with, between the option object and the start-up.
void AddPageGlobals(HtmlPageParts_S& head, const utJsonValue_C& options, const QString& productPath, bool china) {
  head.AddStatement(u"gvoInitOption", &options);
  // The path stands inside a quoted script literal, which an apostrophe in a folder name would
  // end, hence the pass through JsString.
  head.AddStatement(Wide(QStringLiteral("gvsProductPath = '") + JsString(productPath) + QStringLiteral("';")));
  head.AddStatement(u"gvnPoiType = 9;");
  head.AddStatement(u"gvnLineType = 11;");
  // When the setting is off the name is left out altogether, not set to false.
  if (china) head.AddStatement(u"gvbChinaMap = true;");
}

// The lead must end inside an open src=' attribute, because the closing quote and bracket are
// appended here.
void AppendImage(std::u16string& html, const char16_t* lead, const QString& path) {
  html += lead;
  vrkPageEscape::AppendUrlAttr(html, path.toStdU16String().c_str());
  html += u"'>\n";
}


}  // namespace

QString MapPageContentPolicy(const QString& tileUrl) {
  QString images = QStringLiteral("file: data:");
  const QUrl tiles(tileUrl);
  // A tile address with another scheme or without a host adds nothing, so images then load only
  // from files and data URIs.
  if ((tiles.scheme() == QLatin1String("http") || tiles.scheme() == QLatin1String("https")) && !tiles.host().isEmpty()) {
    // The placeholders of the address are no part of its origin.
    images += u' ' + tiles.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                    QUrl::RemoveUserInfo)
                         .toString(QUrl::FullyEncoded);
  }
  // default-src 'none' refuses every kind of load that has no entry of its own, such as fetches,
  // frames and fonts. Inline scripts need 'unsafe-inline' because the embedded scripts and the
  // statements are part of the page text.
  return QStringLiteral("default-src 'none'; script-src file: 'unsafe-inline'; style-src file: 'unsafe-inline'; "
                        "img-src ") +
         images;
}

QString RelativePageAddress(const QString& path) {
  // "My Ride.files/a" becomes "My%20Ride.files/a". A '#' or '?' in a name is encoded too and so
  // stays part of the path; the result is pure ASCII, so Latin-1 loses nothing.
  return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

void FillLiveMapPageParts(const LiveMapPageParts_S& p, const utJsonValue_C& options, HtmlPageParts_S& head) {
  const QString web = p.productPath + QStringLiteral("web/");
  head.contentPolicy = Wide(MapPageContentPolicy(p.tileUrl));
  head.AddScriptFile(Wide(p.initScript), true);
  head.AddScriptFile(Wide(web + QStringLiteral("js/gmap/stbl/") + p.languageScript), true);
  // Embedded, the scripts need no fetch each before the map can start.
  for (const char* script : {"lib/leaflet/leaflet.js", "js/map.js", "js/pageLiteral.js", "js/pageCommand.js",
                             "js/imgctrl/lytebox.js", "slider/js/range.js", "slider/js/timer.js",
                             "slider/js/slider.js", "js/gmapV3/gmapviewV3.js"})
    head.AddScriptFile(Wide(web + QLatin1String(script)), true);
  for (const char* sheet : {"lib/leaflet/leaflet.css", "js/imgctrl/lytebox.css", "slider/css/luna/luna.css",
                            "css/gmapviewV3.css"})
    head.AddStyleSheet(Wide(FileAddress(web + QLatin1String(sheet))), false);
  AddPageGlobals(head, options, FileAddress(p.productPath), p.chinaMap);
  head.AddStatement(u"gApJsCtrl = true;");
  // Only engine 1 is announced as 'IE'; 0 and every other number give 'CHROME'.
  head.AddStatement(p.engine == 1 ? u"gBrowserEngine = 'IE'; \n" : u"gBrowserEngine = 'CHROME'; \n");
  // The browser runs the handler after the whole page has loaded, when the embedded scripts and
  // the globals exist. An exception from either call reaches expose() only while gEchoError is
  // set.
  head.AddStatement(
      u"window.onload = function() { try { initLayout(); mapMain(); } catch(e){ if(gEchoError){expose(e, "
      u"'popup');} } };");
}

// Each entry begins with a slash because it is appended straight to the page folder, which does
// not end in one.
const std::vector<const char16_t*>& ExportMapPagePictures() {
  static const std::vector<const char16_t*> pictures{
      u"/web/js/imgctrl/images/add_poi.png",      u"/web/js/imgctrl/images/arrow_location.png",
      u"/web/js/imgctrl/images/camera.png",       u"/web/js/imgctrl/images/destination.png",
      u"/web/js/imgctrl/images/inout.png",        u"/web/js/imgctrl/images/line_end.png",
      u"/web/js/imgctrl/images/line_flag.png",    u"/web/js/imgctrl/images/line_start.png",
      u"/web/js/imgctrl/images/locate.png",       u"/web/js/imgctrl/images/media.png",
      u"/web/js/imgctrl/images/push_to_log.png",  u"/web/js/imgctrl/images/refresh.png",
      u"/web/js/imgctrl/images/select.png",       u"/web/js/imgctrl/images/show.png",
      u"/web/js/imgctrl/images/user_create.png",  u"/web/js/imgctrl/images/scenic_area1.png",
      u"/web/js/imgctrl/images/zoo2.png",         u"/web/slider/play.png",
      u"/web/slider/pause.png",
  };
  return pictures;
}

void FillExportMapPageParts(const ExportMapPageParts_S& p, const utJsonValue_C& options, HtmlPageParts_S& head,
                            HtmlPageParts_S& body) {
  // Encoded for the addresses put together here; the pictures in the body start from the unencoded
  // p.pageFolder and go through AppendUrlAttr instead.
  const QString folder = RelativePageAddress(p.pageFolder);
  const QString program = p.programFolder + QStringLiteral("web/");
  auto referenced = [&](const char* inside) { return Wide(folder + QStringLiteral("/web/") + QLatin1String(inside)); };
  auto embedded = [&](const char* inside) { return Wide(program + QLatin1String(inside)); };
  if (p.withPolicy) head.contentPolicy = Wide(MapPageContentPolicy(p.tileUrl));

  for (const char* script : {"lib/leaflet/leaflet.js", "js/map.js", "js/pageLiteral.js"})
    head.AddScriptFile(referenced(script), false);
  head.AddScriptFile(Wide(program + QStringLiteral("js/gmap/stbl/") + p.languageScript), true);
  // The single-file form embeds this script and, further down, takes a different lytebox style
  // sheet, also embedded; the other form refers to both in the resource folder.
  if (p.singleFile)
    head.AddScriptFile(embedded("js/imgctrl/lytebox.js"), true);
  else
    head.AddScriptFile(referenced("js/imgctrl/lytebox.js"), false);
  for (const char* script : {"slider/js/range.js", "slider/js/timer.js", "slider/js/slider.js"})
    head.AddScriptFile(referenced(script), false);
  head.AddScriptFile(embedded("js/gmapV3/gmapviewV3.js"), true);

  head.AddStyleSheet(referenced("lib/leaflet/leaflet.css"), false);
  if (p.singleFile)
    head.AddStyleSheet(embedded("js/imgctrl/lytebox_preview.css"), true);
  else
    head.AddStyleSheet(referenced("js/imgctrl/lytebox.css"), false);
  head.AddStyleSheet(referenced("slider/css/luna/luna.css"), false);
  head.AddStyleSheet(embedded("css/gmapviewV3.css"), true);

  // The live page passes a folder that ends in "/", so the slash is added here to give the global
  // the same form.
  AddPageGlobals(head, options, folder + u'/', p.chinaMap);
  head.AddStatement(u"gApJsCtrl = false;");
  head.AddStatement(u"window.onload = mapMain;");

  // The layout is set up by a statement of the body, so the load handler above runs mapMain alone,
  // whereas the program's own page does both in its handler.
  body.AddStatement(u"initLayout();");
  std::u16string html = MapPageStrings::kBlockedContentAdvice;
  // Only the single-file form names its pictures in img elements, most of them hidden, so that the
  // markup itself refers to them and not just the scripts.
  if (p.singleFile) {
    for (const char16_t* picture : ExportMapPagePictures())
      AppendImage(html, u"<img style='display:none;' src='", p.pageFolder + QString::fromStdU16String(picture));
    AppendImage(html, u"<img src='", p.pageFolder + QStringLiteral("/web/js/imgctrl/images/blocked.png"));
    AppendImage(html, u"<img style='display:none;' src='", p.pageFolder + QStringLiteral("/kestav_logo.png"));
    // Each id has two pictures, the first visible and the second hidden: id 7 gives t7.jpg and
    // p7.jpg. An id listed twice gives its elements twice.
    for (const int32_t id : p.photoPointIds) {
      AppendImage(html, u"<img  src='", p.pageFolder + QStringLiteral("/t%1.jpg").arg(id));
      AppendImage(html, u"<img style='display:none;' src='", p.pageFolder + QStringLiteral("/p%1.jpg").arg(id));
    }
  }
  if (!html.empty()) body.SetHtml(utWString_C(html.c_str()));
}
