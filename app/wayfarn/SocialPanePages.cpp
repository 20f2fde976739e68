/*
 * Builds the HTML of the social panes as strings, piece by piece. The upload page and the page of
 * uploaded trips share their head, engine line and body end, and differ in content policy, scripts
 * and variables. Values are escaped for the place they stand in as they are appended, while the
 * fixed text around them goes in as it is. SecureOrigin cuts the web root down to what the policy
 * of the uploaded trips page can name. NextPageName and PageFolder supply a file name and a folder
 * for a page, and nothing here writes the file.
 */
#include "wayfarn/SocialPanePages.h"

#include <QTemporaryDir>
#include <QUrl>

#include "wayfarn/FacebookWebConfig.h"
#include "wayfarn/WayfarnStrings.h"
#include "RunTempDir.h"
#include "wayfarn/TripMgr.h"
#include "vrkPageEscape.h"
#include "vrkPagePolicy.h"

namespace SocialPanePages {

namespace {

// Has to be the first thing in the page, since browsers choose their layout mode from it.
constexpr char16_t kDocType[] =
    u"<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Strict//EN'  "
    u"'http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd'> \n";

// Only the value is escaped, so start must open the quoted JavaScript string and end must close
// it.
void AppendJs(std::u16string& page, const char16_t* start, const std::u16string& value, const char16_t* end) {
  page += start;
  vrkPageEscape::AppendJsString(page, value.c_str());
  page += end;
}

// As with AppendJs, the quotes around the attribute belong to start and end.
void AppendLink(std::u16string& page, const char16_t* start, const std::u16string& address, const char16_t* end) {
  page += start;
  vrkPageEscape::AppendUrlAttr(page, address.c_str());
  page += end;
}

std::u16string FileAddress(const std::u16string& path) {
  return QUrl::fromLocalFile(QString::fromStdU16String(path)).toString(QUrl::FullyEncoded).toStdU16String();
}

void AppendHead(std::u16string& page, const std::u16string& fbmlNamespace) {
  page += kDocType;
  page += u"<html xmlns='http://www.w3.org/1999/xhtml' xmlns:fb='";
  vrkPageEscape::AppendHtmlAttr(page, fbmlNamespace.c_str());
  page += u"'> \n<head>\n";
}

// Every engine number other than 0 is reported to the scripts as IE.
void AppendEngine(std::u16string& page, int32_t engine) {
  page += engine == 0 ? u"gBrowserEngine = 'CHROME'; \n" : u"gBrowserEngine = 'IE'; \n";
}

// The assignment runs while the body is being parsed, so showContextMenu must already be defined
// by a script loaded in the head.
void AppendBodyEnd(std::u16string& page) {
  page += u"<script type='text/javascript'> \n\t//<![CDATA[ \n\t\tdocument.oncontextmenu=showContextMenu; \n"
          u"\t//]]> \n</script> \n";
  page += u"<div style='visibility: hidden; width: 0px; height: 0px'>\n"
          u"<form id='appCmdForm' name='appCmdForm' method='POST' enctype='text/plain' action='' "
          u"accept-charset='UTF-8' >  \n\t<div id='appData' visible='false'></div>  \n</form></div>\n"
          u"</body>\n</html>\n";
}

}  // namespace

std::u16string UploadPage(const std::u16string& progDir, int32_t engine) {
  std::u16string page;
  AppendHead(page, u"http://www.facebook.com/2008/fbml");
  // A policy in a meta element governs only what follows it, so it stands before the links and
  // scripts. Kinds of loading not named here, such as script connections, fall under default-src
  // 'none'. Inline scripts have to stay allowed for the variables and the context menu statement.
  page += u"<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; script-src file: "
          u"'unsafe-inline'; style-src file: 'unsafe-inline'; img-src file:\"/> \n";
  AppendLink(page, u"<link rel='stylesheet' type='text/css' href='",
             FileAddress(progDir + u"web/js/facebook/oxFacebookUI.css"), u"'/> \n");
  AppendLink(page, u"<script type='text/javascript' src='", FileAddress(progDir + u"web/js/facebook/oxFacebookUI.js"),
             u"'></script> \n");
  page += u"<script type='text/javascript'> \n//<![CDATA[ \n";
  // The script file above runs before these variables are set, so it can use them only in code
  // that runs later.
  AppendJs(page, u"var gvoProdPath = '", progDir, u"'; \n");
  AppendEngine(page, engine);
  page += u"//]]> \n</script> \n</head>\n<body>\n<div id='fi-form'></div> \n<div id='fb-root'></div>\n";
  AppendBodyEnd(page);
  return page;
}

std::u16string UnreachablePage(const std::u16string& address, int errorCode) {
  struct Reason {
    int code;
    WayfarnStringId text;
  };
  // The engine's network error codes the user can do something about.
  static constexpr Reason kReasons[] = {
      {-21, IDS_NET_CHANGED},      {-102, IDS_NET_REFUSED},     {-105, IDS_NET_NAME_NOT_FOUND},
      {-106, IDS_NET_DISCONNECTED}, {-109, IDS_NET_UNREACHABLE}, {-118, IDS_NET_TIMED_OUT},
  };
  // The text with the bare number is the fallback: -105 is replaced by its own message below,
  // while a code not in the table, such as -200, keeps this one.
  utWString_C reason = FormatLangString(LoadLangString(IDS_NET_ERROR_CODE).GetStr(), {errorCode});
  for (const Reason& known : kReasons)
    if (known.code == errorCode) reason = LoadLangString(known.text);
  // An address from which no host can be read is shown whole instead.
  const QString host = QUrl(QString::fromStdU16String(address)).host();
  // The result is copied within this statement because the temporary string behind c_str() ends
  // with it.
  const std::u16string said = FormatLangString(LoadLangString(IDS_FB_DID_NOT_ANSWER).GetStr(),
                                               {(host.isEmpty() ? address : host.toStdU16String()).c_str(), reason})
                                  .GetStr();
  const utWString_C title = LoadLangString(IDS_FB_UNREACHABLE_TITLE);
  std::u16string page = u"<html><head>" + vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kNone) + u"<title>";
  vrkPageEscape::AppendHtmlText(page, title.GetStr());
  page += u"</title></head><body><h1>";
  vrkPageEscape::AppendHtmlText(page, title.GetStr());
  page += u"</h1><p>";
  vrkPageEscape::AppendHtmlText(page, said.c_str());
  page += u"</p><p>";
  vrkPageEscape::AppendHtmlText(page, LoadLangString(IDS_FB_UNREACHABLE_HINT).GetStr());
  page += u"</p></body></html>";
  return page;
}

std::u16string SecureOrigin(const std::u16string& address) {
  const QUrl url(QString::fromStdU16String(address));
  // QUrl gives the scheme in lower case, so an address written with "HTTPS" passes too.
  if (!url.isValid() || url.scheme() != QStringLiteral("https") || url.host().isEmpty()) return {};
  // A path left in place would narrow the policy to that path, so only the scheme, the host and a
  // given port remain.
  return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
      .toString(QUrl::FullyEncoded)
      .toStdU16String();
}

std::u16string ManagePage(const FacebookWebConfig_S& config, const std::u16string& progDir,
                          const std::u16string& userId, const std::u16string& deleteCaption, int32_t engine) {
  // Without an HTTPS origin the policy lets no script but the page's own statements run.
  std::u16string origin = SecureOrigin(config.webRoot);
  // Browsers ignore 'none' when it stands beside another source, so the inline statements still
  // run, while images, fonts and connections, which have no other source, are refused.
  if (origin.empty()) origin = u"'none'";
  std::u16string page;
  AppendHead(page, u"http://www.facebook.com/2008/fbml");
  page += u"<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; script-src 'unsafe-inline' " +
          origin + u"; style-src 'unsafe-inline' " + origin + u"; img-src " + origin + u"; connect-src " + origin +
          u"; font-src " + origin + u"\"/> \n";
  // Both bases must lie on the origin of webRoot, or the policy above blocks their styles and
  // scripts.
  const std::u16string& ext = config.extJSBase;
  const std::u16string& app = config.webAppBase;
  AppendLink(page, u"<link rel='stylesheet' type='text/css' href='", ext + u"/resources/css/ext-all.css", u"'/> \n");
  AppendLink(page, u"<link rel='stylesheet' type='text/css' href='", app + u"/js/facebook/manageFacebookPrjUI.css",
             u"'/> \n");
  // The order matters because the scripts run in turn: the Ext adapter comes before ext-all, and
  // both come before the extension and the page scripts that build on them.
  for (const std::u16string& script :
       {ext + u"/adapter/ext/ext-base.js", ext + u"/ext-all.js", ext + u"/examples/ux/DataView-more.js",
        app + u"/js/facebook/historyView.js", app + u"/js/facebook/manageFacebookPrjUI.js"})
    AppendLink(page, u"<script type='text/javascript' src='", script, u"'></script> \n");
  page += u"<script type='text/javascript'> \n//<![CDATA[ \n";
  AppendJs(page, u"var gvoProdPath = '", progDir, u"'; \n");
  AppendJs(page, u"var gvoExtJSPath = '", ext, u"';\n");
  AppendJs(page, u"var gWebServerPath = '", config.webRoot, u"';");
  AppendJs(page, u"var gUserID = '", userId, u"';\n");
  AppendJs(page, u"var strCapDelete = '", deleteCaption, u"';\n");
  AppendEngine(page, engine);
  page += u"//]]> \n</script> \n</head>\n<body>\n";
  AppendBodyEnd(page);
  return page;
}

std::u16string NextPageName(const char16_t* stem, int& counter) {
  // The digit is made by adding the counter to '0', so the counter must come in as 0 to 4. At 4
  // the name ends in "4.htm" and the counter returns to 0.
  const std::u16string name = stem + std::u16string(1, static_cast<char16_t>(u'0' + counter)) + u".htm";
  if (++counter > 4) counter = 0;
  return name;
}

std::u16string PageFolder() {
  // Asked anew at each call, so the folder changes when a project is opened or closed.
  utWString_C project = TripMgr::Instance().GetProjectFolder();
  if (!project.IsEmpty()) {
    project.FixTrailingBackslash(0);
    return project.GetStr();
  }
  // Being static, one folder serves all later calls and is removed when the process ends normally.
  // A failure to create it is also kept, and later calls return empty without trying again.
  static QTemporaryDir folder(RunTempDirPattern());
  if (!folder.isValid()) return {};
  return (folder.path() + u'/').toStdU16String();
}

}  // namespace SocialPanePages
