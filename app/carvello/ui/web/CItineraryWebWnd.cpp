/*
 * Shows one route's itinerary as a web page and writes the user's edits back into the route.
 * ShowRoute writes and loads the page; the page then sends commands, and its init command makes
 * SendContents pass the route's data as JSON. While the window is not visible, ShowRoute only
 * records what to show and sets m_pending, and RefreshIfPending does the work later. Hub messages
 * change the route or the selection, and the window's own broadcasts carry m_listener so that it
 * can ignore them.
 */
#include "carvello/ui/web/CItineraryWebWnd.h"

#include <cstdio>
#include <memory>
#include <string>

#include "carvello/CPlaceMark.h"
#include "carvello/CPlanRoute.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "DtedTileCache.h"
#include "carvello/ItineraryPage.h"
#include "carvello/ui/web/PageCommandArgs.h"
#include "carvello/PlanList.h"
#include "carvello/PlanMapPage.h"
#include "WorkspaceMgr.h"
#include "duUnits.h"
#include "utJsonValue.h"
#include "utProgramHubs.h"
#include "vrkObj.h"

namespace {

// HubMessage checks these type codes before it casts a changed object to vrkPOI_C or vrkLine_C, so
// they must match what GetTypeCode returns for those types.
constexpr uint8_t kPoiType = 9;
constexpr uint8_t kLineType = 11;

// Null both when the argument is no object and when the key is missing. The result points into the
// argument and must not outlive it.
const utJsonValue_C* Field(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C::Object* object = arg.GetObject();
  if (!object) return nullptr;
  const auto it = object->find(std::u16string_view(key));
  return it == object->end() ? nullptr : &it->second;
}

// The member's text as C-locale bytes for sscanf; empty when it is no text.
std::string Ascii(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C* value = Field(arg, key);
  const utWString_C* text = value ? value->GetString() : nullptr;
  std::string out;
  if (text)
    for (int32_t i = 0; i < text->GetLength(); ++i)
      out.push_back(text->GetStr()[i] < 0x80 ? static_cast<char>(text->GetStr()[i]) : '?');
  return out;
}

int32_t Whole(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C* value = Field(arg, key);
  return value ? static_cast<int32_t>(value->GetInt64(0)) : 0;
}

// "%d:%d" into hours and minutes; a field that does not read keeps its value.
void ReadClock(const std::string& text, int32_t& hours, int32_t& minutes) {
  // The copies start with the old values, and sscanf writes only the fields it can read: "9:" over
  // 8:30 gives 9:30, and empty text leaves 8:30.
  int h = hours, m = minutes;
  std::sscanf(text.c_str(), "%d:%d", &h, &m);
  hours = h;
  minutes = m;
}

std::u16string Units(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

QString Q(const utWString_C& text) { return QString::fromStdU16String(Units(text)); }

}  // namespace

const CItineraryWebWnd::Command CItineraryWebWnd::kCommands[4] = {
    {u"userInitItinerary", &CItineraryWebWnd::OnInitItinerary},
    {u"userUpdateItinerary", &CItineraryWebWnd::OnUpdateItinerary},
    {u"userQuerySelPlacemark", &CItineraryWebWnd::OnQuerySelPlacemark},
    {u"userSelPlansection", &CItineraryWebWnd::OnSelPlanSection},
};

CItineraryWebWnd::CItineraryWebWnd() {
  m_listener = GetPrjMsgHub().Register(&CItineraryWebWnd::OnHubMessage, this);
  // Arriving tiles send the contents again only to a page that already had them; a page still
  // loading gets them through its init command.
  DtedTileCache::Instance().WatchArrivals(&m_tileWatch, [this] {
    if (m_contentsSent) SendContents();
  });
}

CItineraryWebWnd::~CItineraryWebWnd() { GetPrjMsgHub().Unregister(m_listener); }

bool CItineraryWebWnd::IsShown() const { return GetControl() && GetControl()->isVisible(); }

void CItineraryWebWnd::ShowRoute(CPlaceMark* placeMark, CPlanRoute* route) {
  m_route = route;
  m_selected = placeMark;
  m_shownDescs.clear();
  // Until the new page asks for its contents, a tile arrival must not send any.
  m_contentsSent = false;
  if (!IsShown()) {
    m_pending = true;
    return;
  }
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  const WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  utWString_C file = MapProductPath(mgr.GetWorkspaceFolder());
  file.Append(NextItineraryPageFileName());
  const QString path = Q(file);
  // OnPageCommand checks the page against m_pageFile, so the path changes only once the new page
  // is shown.
  if (ShowHtml(QString::fromStdU16String(ItineraryPageText(MapProductPath(mgr.GetInstallFolder()))), path))
    m_pageFile = path;
  m_pending = false;
}

void CItineraryWebWnd::SelectPlacemark(CPlaceMark* placeMark) {
  if (!placeMark || !m_route) return;
  m_selected = placeMark;
  if (!IsShown()) {
    m_pending = true;
    return;
  }
  const std::vector<CPlaceMark*>& placeMarks = m_route->GetPlaceMarks();
  // The loop does not stop at the first match: a placemark at positions 0 and 3 of the route gets
  // a call for each.
  for (size_t i = 0; i < placeMarks.size(); ++i)
    if (placeMarks[i] == placeMark)
      CallScript(QStringLiteral("appSelectNode"), {QString::number(i), QStringLiteral("true")});
}

void CItineraryWebWnd::RefreshIfPending() {
  if (m_pending) ShowRoute(nullptr, m_route);
}

bool CItineraryWebWnd::OnReloadPage() {
  ShowRoute(nullptr, m_route);
  return true;
}

bool CItineraryWebWnd::OnPageCommand(const QString& text, int32_t* handled) {
  const PageCommand_S command = SplitPageCommand(text.toStdU16String());
  if (command.lead != u"cmd") return false;
  // Text led by "cmd" counts as handled even when the page check below refuses to run it.
  if (handled) *handled = 1;
  if (!IsOwnPage(*this, m_pageFile)) return false;
  return RunPageCommand(*this, std::span<const Command>(kCommands), command.name, command.argument);
}

bool CItineraryWebWnd::OnInitItinerary(const utJsonValue_C&) {
  SendContents();
  return true;
}

void CItineraryWebWnd::SendContents() {
  if (!m_route) return;
  const QString contents = Q(ItineraryContentsJson(*m_route, m_selected));
  // The descriptions are kept in section order, so entry n belongs to element n of the
  // planSectionAry that the page sends back.
  m_shownDescs.clear();
  for (const auto& section : m_route->BuildSections()) {
    const CPlaceMark* placeMark = section->m_pEnd ? section->m_pEnd : section->m_pStart;
    m_shownDescs.push_back(placeMark ? Units(placeMark->GetDescription()) : std::u16string());
  }
  CallScript(QStringLiteral("appAddItineraryContents"), {contents});
  m_contentsSent = true;
}

bool CItineraryWebWnd::OnUpdateItinerary(const utJsonValue_C& arg) {
  if (!m_route) return true;
  int32_t year, month, day, hour, minute, second;
  m_route->GetStartDateTime(year, month, day, hour, minute, second);
  // The current date fills in what the text lacks: "2024/5" over 2020/3/9 gives 2024/5/9. The
  // seconds are not read from the page and carry over.
  int y = year, mo = month, d = day;
  std::sscanf(Ascii(arg, u"startDate").c_str(), "%d/%d/%d", &y, &mo, &d);
  ReadClock(Ascii(arg, u"startTime"), hour, minute);
  m_route->SetStartDateTime(y, mo, d, hour, minute, second);

  const auto& sections = m_route->BuildSections();
  const utJsonValue_C* items = Field(arg, u"planSectionAry");
  const utJsonValue_C::Array* array = items ? items->GetArray() : nullptr;
  // Elements beyond the route's sections are left alone.
  for (size_t n = 0; array && n < array->size() && n < sections.size(); ++n) {
    const utJsonValue_C& item = (*array)[n];
    CPlanSection& section = *sections[n];
    // Minutes are split into a clock time and joined again: 545 gives 9:05, the text "9:30" turns
    // it into 570, and missing text leaves 545.
    int32_t h = section.m_nStartMin / 60, m = section.m_nStartMin % 60;
    ReadClock(Ascii(item, u"startTime"), h, m);
    section.m_nStartMin = h * 60 + m;
    h = section.m_nArriveMin / 60;
    m = section.m_nArriveMin % 60;
    ReadClock(Ascii(item, u"endTime"), h, m);
    section.SetArriveClock(h, m);
    // A missing member reads as 0, so the page has to send both times for each section, changed or
    // not.
    const int32_t travel = Whole(item, u"totalTime");
    const int32_t rest = Whole(item, u"restTime");
    section.m_nTravelMin = travel;
    // The times go to the route and the end placemark as well as to the section, keyed by the
    // section's index and its visit number.
    if (section.m_pRoute) section.m_pRoute->SetSectionTimes(section.m_nIndex, travel, rest);
    section.m_nRestMin = rest;
    if (section.m_pEnd) section.m_pEnd->SetRestTime(section.m_nVisit, rest);
    CPlaceMark* placeMark = section.m_pEnd ? section.m_pEnd : section.m_pStart;
    const utJsonValue_C* descValue = Field(item, u"placemarkDesc");
    const utWString_C* desc = descValue ? descValue->GetString() : nullptr;
    // The times above are already stored by now; only the description is skipped.
    if (!placeMark || !desc) continue;
    // Of the rows the page was given, only one whose text the user changed sets the description.
    if (n < m_shownDescs.size()) {
      // The comparison is with the text the row was given, not with the current description,
      // because two rows can share a placemark. If both showed "Old" and the user changes the
      // first to "New", the second still arrives as "Old" and must not undo the edit.
      if (Units(*desc) == m_shownDescs[n]) continue;
      m_shownDescs[n] = Units(*desc);
    }
    if (Units(*desc) != Units(placeMark->GetDescription())) {
      placeMark->SetDescription(*desc);
      utHubObjectChange_S change;
      change.object = placeMark->m_pPOI;
      GetPrjMsgHub().Broadcast(m_listener, kPrjHubObjectChanged, change);
    }
  }
  // The route is announced as changed after each update, even if no value differs.
  utHubObjectChange_S change;
  change.object = m_route->m_pLine;
  GetPrjMsgHub().Broadcast(m_listener, kPrjHubObjectChanged, change);
  // The times that follow from the edit (the departures after it) are the route's, not the page's.
  SendContents();
  return true;
}

bool CItineraryWebWnd::OnQuerySelPlacemark(const utJsonValue_C&) {
  if (m_selected) SelectPlacemark(m_selected);
  return true;
}

bool CItineraryWebWnd::OnSelPlanSection(const utJsonValue_C& arg) {
  if (!m_route) return true;
  const int32_t index = Whole(arg, u"nSelIdx");
  const auto& sections = m_route->BuildSections();
  // A missing nSelIdx reads as 0 and picks the first section; an index outside the sections is
  // ignored.
  if (index < 0 || static_cast<size_t>(index) >= sections.size()) return true;
  const CPlanSection& section = *sections[static_cast<size_t>(index)];
  CPlaceMark* placeMark = section.m_pEnd ? section.m_pEnd : section.m_pStart;
  if (!placeMark) return true;
  // OnHubMessage already drops this window's own message. The flag also stops a selection that
  // another listener sends back before Broadcast returns.
  m_echoGuard = true;
  GetPrjMsgHub().Broadcast(m_listener, kHubPlaceMarkSelected, PlanPlaceMarkPick_S{placeMark->m_pPOI, 1});
  m_echoGuard = false;
  return true;
}

int32_t CItineraryWebWnd::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* window = static_cast<CItineraryWebWnd*>(user);
  if (sender != window->m_listener) window->HubMessage(code, param);
  return 0;
}

void CItineraryWebWnd::HubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubRefresh:
    case kHubCurrentPlanChanged:
      // Neither the route nor the selection is kept across a refresh or a change of plan, so no
      // pointer into the former plan stays in use.
      ShowRoute(nullptr, nullptr);
      break;
    // The open itinerary is drawn again in the new units.
    case kHubDistanceUnitChanged:
      ShowRoute(m_selected, m_route);
      break;
    case kHubPlaceMarkSelected: {
      if (m_echoGuard) break;
      CPlaceMark* placeMark = FindPlaceMark(param.Read(kHubPlaceMarkSelected).poi);
      if (!placeMark) break;
      // Within the shown route only the selection moves; a placemark of another route needs a new
      // page. If both routes are null, SelectPlacemark returns without doing anything.
      if (placeMark->m_pRoute == m_route)
        SelectPlacemark(placeMark);
      else
        ShowRoute(placeMark, placeMark->m_pRoute);
      break;
    }
    case kHubRouteSelected: {
      CPlanRoute* route = FindPlanRoute(param.Read(kHubRouteSelected).line);
      // Picking the route already shown keeps its page and selection.
      if (route != m_route) ShowRoute(nullptr, route);
      break;
    }
    case kPrjHubObjectChanged: {
      const utHubObjectChange_S change = param.Read(kPrjHubObjectChanged);
      // Any other kind of change empties the itinerary, whichever object it concerns. A changed
      // placemark or line brings up its own route, even if another one was shown.
      if (change.kind != kPlanObjectChanged) {
        ShowRoute(nullptr, nullptr);
      } else if (change.object && change.object->GetTypeCode() == kPoiType) {
        if (CPlaceMark* placeMark = FindPlaceMark(static_cast<vrkPOI_C*>(change.object)))
          ShowRoute(nullptr, placeMark->m_pRoute);
      } else if (change.object && change.object->GetTypeCode() == kLineType) {
        ShowRoute(nullptr, FindPlanRoute(static_cast<vrkLine_C*>(change.object)));
      }
      break;
    }
    case kHubLanguageChanged:
      ShowRoute(nullptr, m_route);
      break;
    default:
      break;
  }
}
