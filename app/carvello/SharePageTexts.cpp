/*
 * Makes the texts that pass between the program and its sharing page. Portal records and the login
 * state become JSON through small value helpers, and one object builder serves both the list and
 * the single record. The page itself is put together as HTML whose scripts load in a fixed order,
 * under a file name taken from a short rotation. In the other direction, a command text from the
 * page is split into its parts. A probe for unused file names in a temporary folder stands on its
 * own.
 */
#include "carvello/SharePageTexts.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>
#include <system_error>

#include "CTempFolder.h"
#include "carvello/PlanList.h"
#include "carvello/PlanMapPage.h"
#include "utJsonValue.h"
#include "vrkPageEscape.h"

namespace {

std::unique_ptr<utJsonValue_C> Text(const std::u16string& text) {
  return std::make_unique<utJsonValue_C>(text.c_str());
}

// SetInt64 fills a value already made as an integer, so counts reach the page as JSON numbers, not
// as texts.
std::unique_ptr<utJsonValue_C> Integer(int64_t value) {
  auto number = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeInt);
  number->SetInt64(value);
  return number;
}

std::unique_ptr<utJsonValue_C> Bool(bool value) {
  auto literal = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeLiteral);
  literal->SetBool(value ? 1 : 0);
  return literal;
}

std::u16string Units(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

// The folder and "web/" are joined without a separator, so a productPath that lacks its trailing
// slash would run into the next name. The result is escaped for a URL attribute, because
// ScriptLine and StyleLine set it between single quotes.
std::u16string WebFile(const utWString_C& productPath, const std::u16string& inside) {
  const std::u16string path = Units(productPath) + u"web/" + inside;
  std::u16string out;
  vrkPageEscape::AppendUrlAttr(out, path.c_str());
  return out;
}

std::u16string ScriptLine(const utWString_C& productPath, const std::u16string& inside) {
  return u"<script type='text/javascript' src='" + WebFile(productPath, inside) + u"'></script> \n";
}

std::u16string StyleLine(const utWString_C& productPath, const std::u16string& inside) {
  return u"<link rel='stylesheet' type='text/css' href='" + WebFile(productPath, inside) + u"'> \n";
}

}  // namespace

// The day is taken after the change to local time, so second 0 reads as 1 January 1970 in London
// winter time zones at UTC, but as 31 December 1969 anywhere west of it.
std::u16string ShareDateText(int64_t secondsSince1970) {
  const QDate date = QDateTime::fromSecsSinceEpoch(secondsSince1970).toLocalTime().date();
  return QLocale::system().toString(date, QLocale::ShortFormat).toStdU16String();
}

namespace {

// A portal record as the page's project object.
std::unique_ptr<utJsonValue_C> ProjectObject(const CShareAPI::CProject& p) {
  auto item = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  item->ObjectSet(u"projectID", Text(p.id));
  item->ObjectSet(u"projectAuthor", Text(p.author));
  item->ObjectSet(u"projectName", Text(p.name));
  item->ObjectSet(u"description", Text(p.description));
  item->ObjectSet(u"tags", Text(p.tags));
  item->ObjectSet(u"projectIconLink", Text(p.iconAddress));
  item->ObjectSet(u"projectFileLink", Text(p.packageAddress));
  item->ObjectSet(u"downloadNo", Integer(p.download));
  item->ObjectSet(u"rate", Integer(p.rate_count));
  item->ObjectSet(u"ranking", Integer(p.ranking));
  // Any positive value becomes 1, so the page sees only 0 or 1: the 5 that ShareEditorChoice gives
  // would show as 1.
  item->ObjectSet(u"editorChoice", Integer(p.editor_choice > 0 ? 1 : 0));
  item->ObjectSet(u"lastUpdateTime", Text(ShareDateText(p.update_at)));
  item->ObjectSet(u"projectLocation", Integer(p.location));
  item->ObjectSet(u"Category", Integer(p.mode));
  // The plan list is looked up while the object is built. The flag does not follow later changes
  // of g_planProjects, so the JSON must be made again after one.
  const bool local = FindPlanProjectByWebID(g_planProjects, utWString_C(p.id.c_str())) != nullptr;
  item->ObjectSet(u"enableUpdatePrj", Bool(local));
  return item;
}

}  // namespace

utWString_C ProjectListToJson(const std::vector<CShareAPI::CProject>& list) {
  utJsonValue_C array(utJsonValue_C::TypeArray);
  for (const CShareAPI::CProject& p : list) array.ArrayAppend(ProjectObject(p));
  return array.ToText();
}

utWString_C ProjectToJson(const CShareAPI::CProject& project) { return ProjectObject(project)->ToText(); }

utWString_C UserInfoToJson(const CShareAPI::CUser& user) {
  utJsonValue_C object(utJsonValue_C::TypeObject);
  object.ObjectSet(u"email", Text(user.email));
  object.ObjectSet(u"name", Text(user.name));
  object.ObjectSet(u"locationID", Integer(user.location));
  return object.ToText();
}

const char16_t* LanguageScriptFileName() { return PageStringTableScript(GetPageLanguageIndex()); }

// Scripts without defer or async run in document order, and the order here relies on that: first
// the inline variables, then the string table and the command script, then the page's own
// handlers, with webShare.js last. A script that uses another while loading must stay behind it.
std::u16string SharePageText(const utWString_C& productPath, int32_t languageIndex) {
  std::u16string page = u"<html>\n<head>\n<meta http-equiv='Content-Type' content='text/html; charset=utf-8'> \n";
  // The page loads only the program's own files of its web folder: no Ext JS library (the page's
  // scripts are our own and use none), and the program's command script (pageCommand.js) through
  // which every page sends its commands. The content policy is the safe form of that: our files
  // and inline blocks only, so that nothing the portal sends can bring a script of its own in;
  // pictures from files and the portal's icon addresses.
  page += u"<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; "
          u"script-src file: 'unsafe-inline'; style-src file: 'unsafe-inline'; img-src file: data: https: http:\"> \n";
  page += StyleLine(productPath, u"js/webShare/webShare.css");
  // The path goes into a single-quoted script string, so it needs script escaping here, not the
  // URL escaping that WebFile does.
  std::u16string path;
  vrkPageEscape::AppendJsString(path, productPath.GetStr());
  page += u"<script type=\"text/javascript\">  \n//<![CDATA[ \nvar gvoProdPath = '" + path + u"'; \n";
  page += u"var gvoExtJSPath = 'extJS-3.0.3';\n//]]> \n</script> \n";
  page += ScriptLine(productPath, u"js/webShare/stbl/" + std::u16string(PageStringTableScript(languageIndex)));
  page += ScriptLine(productPath, u"js/pageCommand.js");
  for (const char16_t* script : {u"searchFilterHdl.js", u"featuredDownloadListHdl.js", u"topDownloadListHdl.js",
                                 u"latestUpdatedListHdl.js", u"UploadProject.js", u"UserManagement.js",
                                 u"myShareHdl.js", u"webShare.js"})
    page += ScriptLine(productPath, u"js/webShare/" + std::u16string(script));
  // This block runs as soon as the body is read and looks up showContextMenu at once, so the name
  // must be defined by the scripts of the head.
  page += u"</head>\n<body>\n<script type='text/javascript'> \n\t//<![CDATA[ \n"
          u"\t\tdocument.oncontextmenu=showContextMenu; \n\t//]]> \n</script> \n";
  page += u"<div id='grid'></div><div style='visibility: hidden; width: 0px; height: 0px'>\n";
  page += u"<form id='appCmdForm' name='appCmdForm' method='POST' enctype='text/plain' action='' "
          u"accept-charset='UTF-8' >  \n\t<div id='appData' visible='false'></div>  \n</form></div>\n";
  page += u"</body>\n</html>\n";
  return page;
}

// The sixth call gives webShareTemp0.htm again, so a page file can count on its name only until
// five more names have been taken.
utWString_C NextSharePageFileName() {
  static int32_t counter = 0;
  utWString_C name;
  Format(name, u"webShareTemp%d.htm", counter);
  if (++counter > 4) counter = 0;
  return name;
}

// Example: "cmd:open::C:/a" gives the tokens "cmd", "open", "C" and "/a", hence the argument
// "C:/a". Empty parts are dropped, so an empty name cannot be told from a missing one: in "cmd::x"
// the name is "x". A text without colons fills only the lead.
ShareCommand_S SplitShareCommand(const std::u16string& text) {
  std::vector<std::u16string> tokens;
  size_t start = 0;
  while (start < text.size()) {
    // After the last colon find returns npos; the minimum turns that into the text's length, so
    // the last part is cut properly and the next start ends the loop.
    const size_t end = std::min(text.find(u':', start), text.size());
    if (end > start) tokens.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ShareCommand_S command;
  if (!tokens.empty()) command.lead = tokens[0];
  if (tokens.size() > 1) command.name = tokens[1];
  for (size_t i = 2; i < tokens.size(); ++i) {
    if (i > 2) command.argument += u':';
    command.argument += tokens[i];
  }
  return command;
}

int32_t ShareEditorChoice(const std::u16string& text) { return text == u"true" ? 5 : 0; }

// Numbers are tried from 1 up, so gaps are filled: with 1 and 3 taken the answer is 2. The name is
// only looked for, not reserved; until the caller creates the file, another call gives the same
// one.
std::filesystem::path MakeTempFileName(const CTempFolder& folder, const char* extension) {
  if (!folder.IsValid()) return {};
  for (int32_t n = 1;; ++n) {
    std::filesystem::path candidate = folder.path() / (std::to_string(n) + "." + extension);
    std::error_code error;
    // On an error exists also returns false, so the error must be checked before the name counts
    // as free. The search then ends with an empty path instead of trying number after number.
    if (!std::filesystem::exists(candidate, error) && !error) return candidate;
    if (error) return {};
  }
}
