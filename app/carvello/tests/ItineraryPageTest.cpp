/*
 * Checks the data and the HTML page behind the itinerary view. Most tests build a route in a fresh
 * project, turn it into JSON text and parse that again, so they see what a reader of the text
 * would see. The small lookup helpers tell a missing member from an empty one. The last two tests
 * need no route: they check the cycling page file names and the escaping of an install path in the
 * page text.
 */
#include <gtest/gtest.h>

#include <QDate>

#include <memory>
#include <set>
#include <string>

#include "carvello/CPlaceMark.h"
#include "carvello/CPlanProject.h"
#include "carvello/ItineraryPage.h"
#include "carvello/tests/PlanFixture.h"
#include "utJsonReader.h"
#include "utJsonValue.h"

namespace {

class ItineraryPageTest : public PlanFixture {
 protected:
  CPlanProject* project = nullptr;

  void SetUp() override { project = CreatePlanProject(g_planProjects, utWString_C(u"Trip")); }

  // The text is parsed with its explicit length. The caller owns the returned tree, and the
  // pointers and references that the helpers below return point into it, so it has to be kept
  // while they are used.
  std::unique_ptr<utJsonValue_C> Contents(CPlanRoute& route, CPlaceMark* selected) {
    const utWString_C text = ItineraryContentsJson(route, selected);
    utJsonReader_C reader;
    std::unique_ptr<utJsonValue_C> value(
        reader.ParseWide(text.GetStr(), static_cast<size_t>(text.GetLength())));
    EXPECT_NE(value, nullptr);
    return value;
  }

  // Gives null both when the value is no object and when the key is absent, so tests can compare
  // with nullptr to check that a member was left out.
  static const utJsonValue_C* Member(const utJsonValue_C& value, const char16_t* key) {
    const auto* object = value.GetObject();
    if (!object) return nullptr;
    const auto it = object->find(std::u16string_view(key));
    return it == object->end() ? nullptr : &it->second;
  }

  static std::u16string TextOf(const utJsonValue_C& value, const char16_t* key) {
    const utJsonValue_C* member = Member(value, key);
    const utWString_C* text = member ? member->GetString() : nullptr;
    return text ? Text(*text) : u"<none>";
  }

  // The empty array is static because the function returns a reference; a local one would be gone
  // when the caller looks at it.
  static const utJsonValue_C::Array& Sections(const utJsonValue_C& contents) {
    static const utJsonValue_C::Array none;
    const utJsonValue_C* member = Member(contents, u"planSectionAry");
    return member && member->GetArray() ? *member->GetArray() : none;
  }
};

TEST_F(ItineraryPageTest, ArrivalOnTheNextDayCountsOnFromTwentyFour) {
  CPlanRoute* route = MakeRoute(project, 91);
  route->SetName(utWString_C(u"Night ride"));
  route->SetStartDateTime(2026, 3, 1, 23, 0, 0);
  route->SetArriveTime(150);  // 01:30 the next day
  const auto contents = Contents(*route, nullptr);
  EXPECT_EQ(TextOf(*contents, u"planRouteName"), u"Night ride");
  EXPECT_EQ(TextOf(*contents, u"startDate"), u"2026/03/01");
  EXPECT_EQ(TextOf(*contents, u"startTime"), u"23:00");
  const auto& sections = Sections(*contents);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(TextOf(sections[0], u"startTime"), u"23:00");
  // The hours run on past midnight instead of starting again at 0: 23:00 is minute 1380, plus 150
  // gives 1530, which is 25 hours and 30 minutes.
  EXPECT_EQ(TextOf(sections[0], u"endTime"), u"25:30");
  EXPECT_EQ(Member(sections[0], u"totalTime")->GetInt64(-1), 150);
  // The 91 points lie 0.001 degrees apart along the equator, so 90 steps cover 0.09 degrees, about
  // 10.007 km.
  EXPECT_EQ(TextOf(sections[0], u"distance"), u"10.007 km");
  EXPECT_EQ(TextOf(sections[0], u"elevation"), u"0 m");
  // 10.007 km in 2.5 hours is about 4.003 km/h. The narrow tolerance around 4.0 shows that the
  // value is rounded before it is written.
  EXPECT_NEAR(Member(sections[0], u"averageSpeed")->GetDouble(-1.0), 4.0, 1e-9);
  EXPECT_EQ(TextOf(sections[0], u"averageSpeedUnit"), u"km/h");
}

TEST_F(ItineraryPageTest, ARouteWithoutStartBeginsTodayAtNine) {
  CPlanRoute* route = MakeRoute(project, 11);
  const QDate today = QDate::currentDate();
  const auto contents = Contents(*route, nullptr);
  EXPECT_EQ(TextOf(*contents, u"startDate"), today.toString(QStringLiteral("yyyy/MM/dd")).toStdU16String());
  // No start was set on the route, so the date falls back to the current day and the time to
  // 09:00, for the route and its first section alike.
  EXPECT_EQ(TextOf(*contents, u"startTime"), u"09:00");
  ASSERT_EQ(Sections(*contents).size(), 1u);
  EXPECT_EQ(TextOf(Sections(*contents)[0], u"startTime"), u"09:00");
}

TEST_F(ItineraryPageTest, ARouteWithoutPlacemarksHasOneUnnamedSection) {
  CPlanRoute* route = MakeRoute(project, 11);
  const auto contents = Contents(*route, nullptr);
  const auto& sections = Sections(*contents);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(TextOf(sections[0], u"startName"), u"Start");
  EXPECT_EQ(TextOf(sections[0], u"endName"), u"End");
  // Without a placemark these keys are left out altogether rather than written with an empty text.
  EXPECT_EQ(Member(sections[0], u"placemarkName"), nullptr);
  EXPECT_EQ(Member(sections[0], u"placemarkDesc"), nullptr);
  EXPECT_EQ(Member(*contents, u"selNodeIdx"), nullptr);
}

TEST_F(ItineraryPageTest, SectionsNameTheirPlacemarksAndTheSelectedOneOnlyWhenOnTheRoute) {
  CPlanRoute* route = MakeRoute(project, 31);
  // Both placemarks lie on points of the route, at 0.010 and 0.020 of its 0.030 degrees, and so
  // cut it into three sections: Start to Inn, Inn to Pass, Pass to End.
  CPlaceMark* first = project->AddPlaceMark(utWString_C(u"<b>Inn</b>"), route, 0.0, 0.010, 0.0);
  CPlaceMark* second = project->AddPlaceMark(utWString_C(u"Pass"), route, 0.0, 0.020, 0.0);
  CPlaceMark* off = project->AddPlaceMark(utWString_C(u"Elsewhere"), nullptr, 1.0, 1.0, 0.0);
  first->SetDescription(utWString_C(u"Room 4"));
  struct Case {
    const char* name;
    CPlaceMark* selected;
    int64_t index;  // -1: absent
  };
  const Case cases[] = {
      {"first", first, 0}, {"second", second, 1}, {"off the route", off, -1}, {"none", nullptr, -1}};
  for (const Case& c : cases) {
    const auto contents = Contents(*route, c.selected);
    const utJsonValue_C* index = Member(*contents, u"selNodeIdx");
    // The index counts the route's placemarks from 0. A placemark that belongs to no route is
    // treated like no selection: the member is absent.
    if (c.index < 0)
      EXPECT_EQ(index, nullptr) << c.name;
    else
      EXPECT_TRUE(index && index->GetInt64(-1) == c.index) << c.name;
    const auto& sections = Sections(*contents);
    ASSERT_EQ(sections.size(), 3u) << c.name;
    EXPECT_EQ(TextOf(sections[0], u"startName"), u"Start") << c.name;
    // The markup in the name arrives unchanged in the JSON, so code that puts this text into HTML
    // has to escape it there.
    EXPECT_EQ(TextOf(sections[0], u"endName"), u"<b>Inn</b>") << c.name;
    EXPECT_EQ(TextOf(sections[0], u"placemarkDesc"), u"Room 4") << c.name;
    EXPECT_EQ(TextOf(sections[2], u"startName"), u"Pass") << c.name;
    EXPECT_EQ(TextOf(sections[2], u"endName"), u"End") << c.name;
    // The last section names its start placemark.
    EXPECT_EQ(TextOf(sections[2], u"placemarkName"), u"Pass") << c.name;
  }
}

TEST_F(ItineraryPageTest, PageFilesCycleThroughFiveNumbers) {
  // The number the cycle starts with depends on earlier calls in the process, so the test compares
  // the set of five names and then checks that the sixth call gives the first name again.
  std::set<std::u16string> names;
  const std::u16string first = Text(NextItineraryPageFileName());
  names.insert(first);
  for (int i = 1; i < 5; ++i) names.insert(Text(NextItineraryPageFileName()));
  EXPECT_EQ(names,
            (std::set<std::u16string>{u"ItineraryTemp0.htm", u"ItineraryTemp1.htm", u"ItineraryTemp2.htm",
                                      u"ItineraryTemp3.htm", u"ItineraryTemp4.htm"}));
  EXPECT_EQ(Text(NextItineraryPageFileName()), first);
}

TEST_F(ItineraryPageTest, AnInstallPathStaysInsideItsLiteralAndAttributes) {
  const std::u16string page = ItineraryPageText(utWString_C(u"/opt/it's </script>/"));
  // The same path is escaped in two ways. In the script literal the quote becomes \' and the angle
  // brackets \x3c and \x3e, so the path can end neither the literal nor the script element.
  EXPECT_NE(page.find(u"var gvoProdPath = '/opt/it\\'s \\x3c/script\\x3e/'; \n"), std::u16string::npos)
      << "literal";
  // In an attribute the path is percent-encoded instead: the quote becomes %27 and the space %20,
  // so the single-quoted value does not end early.
  EXPECT_NE(page.find(u"href='/opt/it%27s%20%3c/script%3e/web/js/itinerary/itinerary.css'"),
            std::u16string::npos);
  for (const char16_t* script : {u"src='/opt/it%27s%20%3c/script%3e/web/js/itinerary/itinerary.js'",
                                 u"src='/opt/it%27s%20%3c/script%3e/web/js/pageCommand.js'"})
    EXPECT_NE(page.find(script), std::u16string::npos) << QString::fromStdU16String(script).toStdString();
  // Each "</script>" closes one of the page's own four script elements.
  size_t closes = 0;
  for (size_t at = page.find(u"</script>"); at != std::u16string::npos; at = page.find(u"</script>", at + 1))
    ++closes;
  EXPECT_EQ(closes, 4u);
  for (const char16_t* part :
       {u"document.oncontextmenu=showContextMenu;", u"<div id='grid'></div><form id='appCmdForm'",
        u"\t<div id='appData' visible='false'></div>  \n"})
    EXPECT_NE(page.find(part), std::u16string::npos)
        << std::string(part, part + std::char_traits<char16_t>::length(part));
}

}  // namespace
