/*
 * Checks the data and the page that TripUploadPage makes for a shared trip. The first tests search
 * the generated text for exact pieces or read single members back through ServiceReply. The last
 * one writes a whole page and lets node run its inline script, so the track name is judged as a
 * script engine reads it.
 */
#include "wayfarn/TripUploadPage.h"

#include <QProcess>
#include <QTemporaryDir>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/FacebookWebConfig.h"
#include "MapPageLanguage.h"
#include "wayfarn/ServiceReply.h"
#include "wayfarn/ui/social/tests/SocialFixture.h"
#include "vrkProjExportHtml.h"

namespace {

class TripUploadPageTest : public SocialFixture {};

// Gives the value as the text put into the page, with a space on both sides of the colon; the
// pieces searched for below rely on that spacing.
std::string Utf8(const utJsonValue_C& value) { return utToUtf8(value.ToText().GetStr()); }

TEST_F(TripUploadPageTest, NoDataStartsOnTheWholeWorld) {
  const std::string option = Utf8(TripUploadPage::InitOption(TripUploadPage::View_S()));
  // The pieces for the start position end in " ,", so that 45 is not also found in 451 or 45.5.
  for (const char* piece : {"\"zoomLevel\" : 2", "\"startLat\" : 45 ,", "\"startLon\" : 10 ,", "\"minLon\" : -5000",
                            "\"maxLat\" : -5000", "\"relPath\" : \"images/\"", "\"funcSlideShow\" : true"})
    EXPECT_NE(option.find(piece), std::string::npos) << piece << "\n" << option;
}

TEST_F(TripUploadPageTest, SummaryFollowsTheDistanceUnit) {
  AddLine(u"Day 1", 121.0, 6);
  utList_C<vrkLine_C*> lines;
  project_->GetLines(lines, nullptr, true);
  // The second argument chooses the units, 0 for kilometres and metres and 1 for miles and feet.
  const std::string metric = Utf8(TripUploadPage::TrackSummary(lines, 0, 0, QLocale::c()));
  const std::string miles = Utf8(TripUploadPage::TrackSummary(lines, 1, 0, QLocale::c()));
  for (const char* piece : {"\"distUnit\" : \"km\"", "\"avgMovingSpeedUnit\" : \"km/h\"", "\"totalAscentUnit\" : \"m\"",
                            "\"totalTime\" : \"0hr 05min 00sec\""})
    EXPECT_NE(metric.find(piece), std::string::npos) << piece << "\n" << metric;
  for (const char* piece : {"\"distUnit\" : \"mi\"", "\"maxSpeedUnit\" : \"mph\"", "\"totalDescentUnit\" : \"ft\""})
    EXPECT_NE(miles.find(piece), std::string::npos) << piece << "\n" << miles;
  // Three decimals of the distance.
  const ServiceReply object(utFromUtf8(metric.substr(metric.find('{'), metric.rfind('}') - metric.find('{') + 1)));
  const std::u16string dist = object.Member(u"dist");
  ASSERT_NE(dist.find(u'.'), std::u16string::npos);
  // Four characters from the dot on are the dot and three digits: "1.234" has size 5 and the dot
  // at 1, and 5 - 1 = 4.
  EXPECT_EQ(dist.size() - dist.find(u'.'), 4u);
  EXPECT_EQ(object.Member(u"maxSpeed"), u"15.00");
}

TEST_F(TripUploadPageTest, EndsAreLocalTimes) {
  vrkLine_C* line = AddLine(u"Night", 121.0, 2);
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  // The line starts at the log time 30000000:0; eight hours east of UTC moves it by a day or not.
  const std::string utc = Utf8(TripUploadPage::TrackSummary(lines, 0, 0, QLocale::c()));
  // The third argument is in minutes, so -14 * 60 = -840 shifts the start by fourteen hours,
  // enough here to reach another date.
  const std::string east = Utf8(TripUploadPage::TrackSummary(lines, 0, -14 * 60, QLocale::c()));
  const ServiceReply utcObject(utFromUtf8(utc.substr(utc.find('{'), utc.rfind('}') - utc.find('{') + 1)));
  const ServiceReply eastObject(utFromUtf8(east.substr(east.find('{'), east.rfind('}') - east.find('{') + 1)));
  const std::string utcStart = utToUtf8(utcObject.Member(u"startTime").c_str());
  const std::string eastStart = utToUtf8(eastObject.Member(u"startTime").c_str());
  ASSERT_FALSE(utcStart.empty());
  // Only the part before the first space is compared, so a change in the time of day alone would
  // not satisfy the check.
  EXPECT_NE(utcStart.substr(0, utcStart.find(' ')), eastStart.substr(0, eastStart.find(' ')));
}

// Language 1029 has no texts of its own here and ends at the English script, while index 5 leads
// to the German one.
TEST_F(TripUploadPageTest, CzechLoadsTheEnglishTexts) {
  EXPECT_EQ(TripUploadPage::LangScriptPath(MapPageLanguageIndex(1029, QLocale::English)), u"/js/gmap/stbl/EN.js");
  EXPECT_EQ(TripUploadPage::LangScriptPath(5), u"/js/gmap/stbl/German.js");
}

TEST_F(TripUploadPageTest, HostileTrackNameStaysAString) {
  const char16_t* hostile = u"</script><script>x=1</script>]]>'\"\\&amp;";
  AddLine(hostile, 121.0, 3);
  utList_C<vrkLine_C*> lines;
  project_->GetLines(lines, nullptr, true);
  const std::filesystem::path page = tempPath() / "page.htm";
  ASSERT_TRUE(TripUploadPage::Write(page.u16string(), FacebookWebConfig_S::Read(), lines, {}));
  const std::string text = ReadFile(page);
  EXPECT_EQ(Count(text, "</script>"), Count(text, "<script"));
  EXPECT_NE(text.find("var gTrackSummaryDataAry = "), std::string::npos);
  EXPECT_NE(text.find("/webApp/Mirelo/V3.0/js/webPage/webPage.js"), std::string::npos);
  // The inline script block, run by node, holds the name as one string.
  const size_t start = text.find("//<![CDATA[");
  const size_t end = text.find("//]]>", start);
  ASSERT_NE(start, std::string::npos);
  // Node runs the block without the page's other scripts, so these globals are declared in front
  // of it. The block starts with the // of its CDATA mark, which reads as a comment.
  const std::string script = "var gvoInitOption, gvsProductPath, gvoIconImageURLPath, gDefaultTripThumbLink;\n" +
                             text.substr(start, end - start) +
                             "\nprocess.stdout.write(JSON.stringify(gvoaLines.map(function (l) { return l.name; })));";
  const std::filesystem::path file = tempPath() / "page.js";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // node starts.
  std::ofstream(file) << script;
  QProcess node;
  node.start(QStringLiteral("node"), {QString::fromStdString(file.string())});
  // Also false when node could not be started, so the test needs node on the search path.
  ASSERT_TRUE(node.waitForFinished(20000));
  EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
  const QString names = QString::fromUtf8(node.readAllStandardOutput());
  // The backslashes are doubled before the quotes are escaped; the other way round, the
  // backslashes added for the quotes would be doubled too.
  EXPECT_EQ(names, QStringLiteral("[\"") + QString::fromUtf16(hostile).replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\"")) +
                       QStringLiteral("\"]"));
}

}  // namespace
