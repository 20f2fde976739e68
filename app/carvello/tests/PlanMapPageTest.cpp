/*
 * Builds the HTML text of the map page from a set of sources and checks it by searching the
 * returned string, so no browser is needed. Where quoting matters, the block that sets the globals
 * is cut out of the page and run by node, which shows what a JavaScript parser makes of the
 * literals. Other tests cover the page's file names, its languages and the splitting of command
 * texts. The mapping table tests at the end build a real plan with the plan fixture and compare
 * the table's JSON with the blanks taken out.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "carvello/CPlanProject.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/PlanMapPage.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

std::string Utf8(const std::u16string& text) { return utToUtf8(text); }

// The writer's padding taken out (the texts compared hold no blanks).
std::string Compact(const utWString_C& json) {
  // Only blanks are taken out below: a line break or tab from the writer would stay in the text
  // and make the comparisons fail.
  std::string text = utToUtf8(std::u16string_view(json.GetStr(), json.GetLength()));
  std::erase(text, ' ');
  return text;
}

// The host and port of the tile address come back in the page's image rule, and the attribution
// holds an ampersand and angle brackets to show that such characters reach the script's value
// unchanged.
MapPageSources_S Sources(int32_t engine, const char16_t* productPath = u"/opt/carvello/") {
  MapPageSources_S sources;
  sources.engine = engine;
  sources.productPath = utWString_C(productPath);
  sources.tileUrl = utWString_C(u"http://127.0.0.1:8123/{z}/{x}/{y}.png");
  sources.tileAttribution = utWString_C(u"Tiles & <Co>");
  return sources;
}

// The page's script that sets the globals, run by node: what each global holds.
std::string RunScriptBlock(const std::filesystem::path& folder, const std::string& page) {
  const std::string start = "//<![CDATA[ \n";
  const size_t from = page.find(start);
  // When the start is not found, the search from npos finds nothing either, so the check below
  // covers both markers.
  const size_t to = page.find("//]]>", from);
  if (from == std::string::npos || to == std::string::npos) return "no script block";
  const std::filesystem::path script = folder / "globals.js";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // node reads it. The engine is preset to 'none' because a page may leave it unset, and printing
  // an undeclared variable would throw.
  std::ofstream(script) << "var gBrowserEngine = 'none';\n" << page.substr(from + start.size(), to - from - start.size())
                        << "\nconsole.log(JSON.stringify([gvsProductPath, gvoInitOption, gvoExtJSPath, gvsTileUrl,"
                           " gvsTileAttribution, gBrowserEngine]));\n";
  // Node's error output is joined to its normal output, so a syntax error in the block shows up in
  // the text that the failing check prints.
  const std::string command = "node " + script.string() + " 2>&1";
  std::string out;
  // If the pipe cannot be opened the result stays empty, and the searches of the caller then fail.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

class PlanMapPageTest : public testsupport::TempDirTest {};

TEST_F(PlanMapPageTest, PageTextNamesTheEngineOnlyForItsTwoEngines) {
  struct Case {
    int32_t engine;
    // A null line means that the page must hold no assignment to the engine at all, as for engine
    // 5.
    const char* line;
  } const cases[] = {{0, "gBrowserEngine = 'CHROME'; \n"}, {1, "gBrowserEngine = 'IE'; \n"}, {5, nullptr}};
  for (const Case& c : cases) {
    const std::string page = Utf8(MapPageText(Sources(c.engine)));
    if (c.line)
      EXPECT_NE(page.find(c.line), std::string::npos) << c.engine;
    else
      EXPECT_EQ(page.find("gBrowserEngine ="), std::string::npos) << c.engine;
    // The page loads our files only, and its toolbar and command form keep their order.
    EXPECT_EQ(page.rfind("<!DOCTYPE html PUBLIC '-//W3C//DTD XHTML 1.0 Strict//EN'  ", 0), 0u) << c.engine;
    EXPECT_EQ(page.find("maps.google"), std::string::npos) << c.engine;
    EXPECT_EQ(page.find("ext-all"), std::string::npos) << c.engine;
    const size_t hand = page.find("<td><div id='hand_b' onclick='stopEditing()' onMouseover='hand_b_mouse_over()'");
    const size_t cancel = page.find("<td><div id='cancel_editing_b' onclick='cancelEditing()'");
    EXPECT_LT(hand, cancel) << c.engine;
    EXPECT_LT(page.find("<div id='appData' visible='false'></div>"), page.find("initLayout(); \n")) << c.engine;
    // Images only from files and the tile server.
    EXPECT_NE(page.find("img-src file: data: http://127.0.0.1:8123\""), std::string::npos) << c.engine;
  }
}

TEST_F(PlanMapPageTest, TheWebFoldersScriptsAreWrittenIntoThePageInTheirOrder) {
  const std::filesystem::path web = tempPath() / "web";
  // The order of this list is the order expected in the page. Each file is written with its own
  // path as its content, so a block found in the page tells which file it came from.
  const char* const scripts[] = {"lib/leaflet/leaflet.js", "js/carvello/stbl/EN.js", "js/map.js",
                                 "js/pageLiteral.js",      "js/pageCommand.js",      "js/carvello/carvello.js"};
  for (const char* script : scripts) {
    std::filesystem::create_directories((web / script).parent_path());
    std::ofstream(web / script) << "var from = '" << script << "';\n";
  }
  // The product path ends with a slash, and the scripts are looked for in the web folder below it.
  const std::u16string folder = utFromUtf8(tempPath().string() + "/");
  const std::string page = Utf8(MapPageText(Sources(0, folder.c_str())));
  // With the scripts written into the page, no element may load anything by a src attribute.
  EXPECT_EQ(page.find(" src="), std::string::npos);
  size_t last = 0;
  for (const char* script : scripts) {
    // The whole element is searched for, so the file's text must arrive unchanged, its line end
    // included.
    const size_t at = page.find("<script type='text/javascript'>\nvar from = '" + std::string(script) + "';\n</script> \n");
    // This has to stop the test: npos is larger than any position and would pass the order check
    // below.
    ASSERT_NE(at, std::string::npos) << script;
    EXPECT_GT(at, last) << script;
    last = at;
  }
  // Before the block that sets the globals, which the scripts read when the body starts the map.
  EXPECT_LT(last, page.find("//<![CDATA[ \n"));
}

TEST_F(PlanMapPageTest, InstallPathWithApostropheAndScriptEndStaysInsideItsLiteral) {
  // The apostrophe would end a single-quoted JavaScript string, and the closing tag would end the
  // script element even inside a string, because HTML looks for it before JavaScript is parsed.
  const char16_t* path = u"/opt/it's </script> here/";
  const std::string page = Utf8(MapPageText(Sources(0, path)));
  EXPECT_EQ(page.find("</script> here"), std::string::npos);
  EXPECT_EQ(page.find("it's"), std::string::npos);
  // The raw page must not show the path as it is, yet node must print it whole: the escapes have
  // to vanish again when the literal is parsed.
  const std::string out = RunScriptBlock(tempPath(), page);
  EXPECT_NE(out.find("[\"/opt/it's </script> here/\","), std::string::npos) << out;
  // Options in code-unit order of their names, the tile server's texts as given.
  EXPECT_NE(out.find("{\"callByReload\":false,\"fitToTrack\":true,\"iconPosOpt\":{\"anchorX\":24,\"anchorY\":25,"
                     "\"fileName\":\"locate.png\",\"height\":32,\"relPath\":\"web/js/imgctrl/images/\",\"width\":32},"
                     "\"mapLargeControl\":false,\"mapOverview\":true,\"mapType\":0,\"maxLat\":-5000,\"maxLon\":-5000,"
                     "\"minLat\":-5000,\"minLon\":-5000,\"startLat\":45,\"startLon\":10,\"zoomLevel\":2}"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"extJS-3.0.3\",\"http://127.0.0.1:8123/{z}/{x}/{y}.png\",\"Tiles & <Co>\",\"CHROME\"]"),
            std::string::npos)
      << out;
}

TEST_F(PlanMapPageTest, PageFilesAreNumberedZeroToFourInTurn) {
  std::vector<std::u16string> names;
  // Six names are taken for a cycle of five, so the last must equal the first.
  for (int i = 0; i < 6; ++i) {
    const utWString_C name = NextMapPageFileName();
    names.emplace_back(name.GetStr(), name.GetLength());
  }
  // Other tests of this program may have written pages before: the numbers still run in turn.
  const int first = names[0][12] - u'0';
  // The digit follows the twelve letters of the prefix, hence index 12 above. If the first name
  // has number 3, the six run 3, 4, 0, 1, 2, 3.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(names[static_cast<size_t>(i)], u"GMapTempFile" + std::u16string(1, char16_t(u'0' + (first + i) % 5)) + u".htm")
        << i;
  EXPECT_EQ(names[5], names[0]);
}

TEST_F(PlanMapPageTest, LanguagesOfThePageFollowTheLanguageIds) {
  struct Case {
    const char* name;
    uint16_t id;
    const char16_t* code;
    const char16_t* script;
  } const cases[] = {
      {"Portuguese desktop (English id)", 1033, u"en", u"EN.js"},
      {"setting 1046", 1046, u"pt", u"Portuguese.js"},
      {"Czech", 1029, u"en", u"EN.js"},
      {"Traditional Chinese", 1028, u"zh-TW", u"TraditionalChinese.js"},
      {"Korean", 1042, u"ko", u"Korean.js"},
      {"Italian", 1040, u"it", u"Italian.js"},
  };
  for (const Case& c : cases) {
    // One index serves both lookups, so the language code and the script name must stand at the
    // same place in their tables. Czech, which has no entry of its own, lands on English.
    const int32_t index = PageLanguageIndexOf(c.id);
    EXPECT_EQ(std::u16string(PageLanguageCode(index)), c.code) << c.name;
    EXPECT_EQ(std::u16string(PageStringTableScript(index)), c.script) << c.name;
  }
}

TEST_F(PlanMapPageTest, CommandTextsSplitAtTheirFirstTwoColons) {
  struct Case {
    const char16_t* text;
    const char16_t* lead;
    const char16_t* name;
    const char16_t* argument;
  } const cases[] = {
      {u"cmd:userEditPlacemark:{}", u"cmd", u"userEditPlacemark", u"{}"},
      {u"cmd:userAddPlacemark:{\"Description\":\"a::b:\"}", u"cmd", u"userAddPlacemark", u"{\"Description\":\"a::b:\"}"},
      {u"cmd:onInitGMap", u"cmd", u"onInitGMap", u""},
      {u"CMD:onInitGMap:", u"CMD", u"onInitGMap", u""},
      {u"about:blank", u"about", u"blank", u""},
      {u"nothing", u"nothing", u"", u""},
  };
  for (const Case& c : cases) {
    // Only the first two colons divide the text, so the JSON argument keeps its own, as in
    // "a::b:". A part whose colon is missing comes back empty: "nothing" gives just a lead, and
    // "cmd:onInitGMap" gives the same empty argument as the form with a closing colon. The lead
    // keeps its case.
    const PageCommand_S command = SplitPageCommand(c.text);
    EXPECT_EQ(command.lead, c.lead) << Utf8(c.text);
    EXPECT_EQ(command.name, c.name) << Utf8(c.text);
    EXPECT_EQ(command.argument, c.argument) << Utf8(c.text);
  }
}

using PlanMappingTest = PlanFixture;

// Both keys must be there even without content, so a reader of the table can walk the arrays
// without testing for them.
TEST_F(PlanMappingTest, MappingTableOfAnEmptyPlanHasTwoEmptyArrays) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(Compact(PlanMappingTableJson(*project)), "{\"placemarkAry\":[],\"planRouteAry\":[]}");
}

TEST_F(PlanMappingTest, MappingTableGivesSlotLabelsAndRouteNumbers) {
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  ASSERT_NE(project, nullptr);
  CPlanRoute* route = MakeRoute(project, 3);
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"})
    ASSERT_NE(project->AddPlaceMark(utWString_C(name), nullptr, 0.0, 0.001, 0.0), nullptr);
  project->m_bRenumber = true;
  const std::string table = Compact(PlanMappingTableJson(*project));
  // Four fixed slots, then the fifth placemark gets the first numbered point.
  const int32_t first = project->m_placeMarks[0]->m_pPOI->GetID();
  std::string rows;
  // The ids are expected to run on from the first one, since the five placemarks are created one
  // after another with nothing between them. The label of row i is character i of "ABCD1".
  for (int i = 0; i < 5; ++i)
    rows += std::string(i ? "," : "") + "{\"id\":" + std::to_string(first + i) + ",\"value\":\"" + "ABCD1"[i] + "\"}";
  EXPECT_NE(table.find("{\"placemarkAry\":[" + rows + "],"), std::string::npos) << table;
  // The route's numbers are read after the table was built, so the row is compared with the
  // numbers the route holds then.
  const std::string routeRow = "{\"end\":" + std::to_string(route->m_nLastDeviceNo) + ",\"id\":" +
                               std::to_string(route->m_pLine->GetID()) + ",\"start\":" +
                               std::to_string(route->m_nFirstDeviceNo) + "}";
  EXPECT_NE(table.find(routeRow), std::string::npos) << table;
}

}  // namespace
