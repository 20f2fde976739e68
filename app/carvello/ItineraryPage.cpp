/*
 * Produces the HTML shell of a page and, separately, the JSON that fills it. The shell has an
 * empty grid element and links its style sheet and scripts from the web folder under the product
 * path. The rows come from ItineraryContentsJson, which has the route build its sections and turns
 * each into an object through SectionJson. Distances, climbs and speeds are formatted by
 * duUnits_C, so most of the JSON is display text with a few plain numbers beside it. The file name
 * counter is the one state kept between calls.
 */
#include "carvello/ItineraryPage.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "carvello/CPlaceMark.h"
#include "carvello/CPlanRoute.h"
#include "duUnits.h"
#include "utJsonValue.h"
#include "vrkPageEscape.h"

namespace {

std::u16string Units(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

std::u16string Ascii(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::unique_ptr<utJsonValue_C> Text(const std::u16string& text) {
  return std::make_unique<utJsonValue_C>(text.c_str());
}
std::unique_ptr<utJsonValue_C> Text(const utWString_C& text) { return Text(Units(text)); }

std::u16string Clock(int32_t minutes) {
  char text[32];
  // Hours are not wrapped at 24: 65 minutes gives "01:05" and 1500 gives "25:00".
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return Ascii(text);
}

// A file of the web folder as a quoted attribute value.
std::u16string WebFile(const utWString_C& productPath, const char16_t* inside) {
  // No slash is put between the product path and "web/", so the path must already end in one.
  const std::u16string path = Units(productPath) + u"web/" + inside;
  std::u16string out;
  vrkPageEscape::AppendUrlAttr(out, path.c_str());
  return out;
}

// A number as FormatSpeed writes it (C-locale digits), read back; 0 for anything else.
double ReadNumber(const utWString_C& text) {
  std::string digits;
  // A unit outside ASCII becomes '?', where strtod stops, instead of being cut down to a char that
  // could pass for a digit.
  for (char16_t unit : Units(text)) digits.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return std::strtod(digits.c_str(), nullptr);
}

std::u16string TrimLeft(const utWString_C& text) {
  std::u16string units = Units(text);
  // For text of blanks alone the search gives npos, and erase then removes everything, which
  // leaves an empty string.
  units.erase(0, units.find_first_not_of(u' '));
  return units;
}

std::unique_ptr<utJsonValue_C> SectionJson(const CPlanSection& section) {
  const duUnits_C& units = duUnits_C::Instance();
  auto object = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  object->ObjectSet(u"startName",
                    Text(section.m_pStart ? section.m_pStart->GetName() : utWString_C(u"Start")));
  object->ObjectSet(u"endName", Text(section.m_pEnd ? section.m_pEnd->GetName() : utWString_C(u"End")));
  // The section is described by its end placemark; the start stands in where there is no end, and
  // with neither both keys are left out.
  if (CPlaceMark* named = section.m_pEnd ? section.m_pEnd : section.m_pStart) {
    object->ObjectSet(u"placemarkName", Text(named->GetName()));
    object->ObjectSet(u"placemarkDesc", Text(named->GetDescription()));
  }
  object->ObjectSet(u"startTime", Text(Clock(section.m_nStartMin)));
  object->ObjectSet(u"endTime", Text(Clock(section.m_nArriveMin)));
  // These two are overwritten by each of the three Format calls below, so their text must be put
  // into the object before the next call.
  utWString_C number, unit;
  units.FormatDistance(section.m_dDistance, number, unit, true);
  object->ObjectSet(u"distance", Text(Units(number) + u" " + Units(unit)));
  units.FormatAltitude(section.m_nClimb, number, unit, false);
  object->ObjectSet(u"elevation", Text(TrimLeft(number) + u" " + Units(unit)));
  // Unlike "distance", this is the section's value as stored, not converted to the chosen unit.
  object->ObjectSet(u"dblDistance", std::make_unique<utJsonValue_C>(section.m_dDistance));
  object->ObjectSet(u"totalTime", std::make_unique<utJsonValue_C>(section.m_nTravelMin));
  // Distance per minute times 60 gives a speed per hour: 15 in 45 minutes is 20. A section without
  // travel time gets 0 instead of a division by zero.
  const double speed = section.m_nTravelMin > 0 ? section.m_dDistance / section.m_nTravelMin * 60.0 : 0.0;
  units.FormatSpeed(speed, number, unit, 1, false);
  // Reading the formatted text back gives a number in the unit named by "averageSpeedUnit" and
  // with the rounding of the display, which the raw speed would not have.
  object->ObjectSet(u"averageSpeed", std::make_unique<utJsonValue_C>(ReadNumber(number)));
  object->ObjectSet(u"averageSpeedUnit", Text(unit));
  object->ObjectSet(u"restTime", std::make_unique<utJsonValue_C>(section.m_nRestMin));
  return object;
}

}  // namespace

std::u16string ItineraryPageText(const utWString_C& productPath) {
  std::u16string path;
  // The path is escaped here for a JavaScript string, while WebFile escapes it for an attribute;
  // the two forms are not interchangeable.
  vrkPageEscape::AppendJsString(path, productPath.GetStr());
  std::u16string page = u"<html>\n<head>\n";
  page += u"<meta http-equiv='Content-Type' content='text/html; charset=utf-8'> \n";
  // Our own files and inline blocks only; the page fetches nothing from elsewhere.
  page +=
      u"<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; "
      u"script-src file: 'unsafe-inline'; style-src file: 'unsafe-inline'; img-src file: data:\"> \n";
  page += u"<link rel='stylesheet' type='text/css' href='" +
          WebFile(productPath, u"js/itinerary/itinerary.css") + u"'> \n";
  page += u"<script type=\"text/javascript\">  \n//<![CDATA[ \n";
  // Defined ahead of the script files linked below, so that it is already set when they run.
  page += u"var gvoProdPath = '" + path + u"'; \n";
  page += u"//]]> \n</script> \n";
  for (const char16_t* script : {u"js/pageCommand.js", u"js/itinerary/itinerary.js"})
    page += u"<script type='text/javascript' src='" + WebFile(productPath, script) + u"'></script> \n";
  page += u"</head>\n<body>\n<script type='text/javascript'> \n\t//<![CDATA[ \n";
  // The browser looks up showContextMenu as this block runs, so the name must be defined by then;
  // the scripts in the head load first.
  page += u"\t\tdocument.oncontextmenu=showContextMenu; \n\t//]]> \n</script> \n";
  page += u"<div id='grid'></div>";
  page +=
      u"<form id='appCmdForm' name='appCmdForm' method='POST' enctype='text/plain' action='' "
      u"accept-charset='UTF-8' >  \n";
  page += u"\t<div id='appData' visible='false'></div>  \n";
  page += u"\t<div style='visibility: hidden; width: 0px; height: 0px'></div>  \n";
  page += u"</form>  \n</body>\n</html>\n";
  return page;
}

utWString_C NextItineraryPageFileName() {
  static int32_t counter = 0;
  char name[40];
  std::snprintf(name, sizeof name, "ItineraryTemp%d.htm", counter);
  // The name was made before this step, so the first call gives 0, and after 4 the count returns
  // to 0: the sixth call repeats the first name.
  if (++counter > 4) counter = 0;
  return utWString_C(Ascii(name).c_str());
}

utWString_C ItineraryContentsJson(CPlanRoute& route, CPlaceMark* selected) {
  // Building the sections gives a route without a start its first one.
  const auto& built = route.BuildSections();
  int32_t year, month, day, hour, minute, second;
  route.GetStartDateTime(year, month, day, hour, minute, second);
  char date[48], time[32];
  // The year is not padded but month and day are, as in "2024/03/07"; the seconds are fetched but
  // not shown.
  std::snprintf(date, sizeof date, "%d/%02d/%02d", year, month, day);
  std::snprintf(time, sizeof time, "%02d:%02d", hour, minute);
  utJsonValue_C contents(utJsonValue_C::TypeObject);
  contents.ObjectSet(u"planRouteName", Text(route.GetName()));
  contents.ObjectSet(u"startDate", Text(Ascii(date)));
  contents.ObjectSet(u"startTime", Text(Ascii(time)));
  auto sections = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeArray);
  for (const auto& section : built) sections->ArrayAppend(SectionJson(*section));
  contents.ObjectSet(u"planSectionAry", std::move(sections));
  if (selected) {
    // The index is the zero-based place among the route's placemarks, not a section number.
    const std::vector<CPlaceMark*>& placeMarks = route.GetPlaceMarks();
    for (size_t i = 0; i < placeMarks.size(); ++i)
      if (placeMarks[i] == selected)
        contents.ObjectSet(u"selNodeIdx", std::make_unique<utJsonValue_C>(static_cast<int>(i)));
  }
  return contents.ToText();
}
