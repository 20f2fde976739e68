/*
 * Builds KML markup piece by piece in one text buffer and hands the buffer to a file in SaveAs.
 * The element methods are made of OpenTag, TextElement and CloseTag, with Indent and Outdent
 * between them to keep the TAB prefix in step with the nesting. A failed append is kept in m_ok
 * and tested only when saving, so callers can build without checking each step. A line string is
 * fed as BeginLineString, AddCoordinate per point, then EndLineString.
 */
#include "vrkKMLWriter.h"

#include "ExchangeText.h"
#include "XmlText.h"
#include "utFileTime.h"
#include "utUnitWriter.h"

namespace {

bool IsEmpty(const char16_t* text) { return text == nullptr || *text == 0; }

}  // namespace

vrkKMLWriter_C::vrkKMLWriter_C() {
  Line(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  Line(std::u16string(u"<kml xmlns=\"") + kNamespace + u"\">");
  Line(u"<Document>");
  // The kml and Document tags both stand in column 0; what follows is one TAB deep until SaveAs
  // steps back.
  Indent();
}

// The append stands left of && so that it runs even after a failure, while m_ok, once false, stays
// false.
void vrkKMLWriter_C::Append(const std::u16string& text) { m_ok = AppendText(m_text, text) && m_ok; }

void vrkKMLWriter_C::Line(const std::u16string& text) { Append(m_prefix + text + u"\r\n"); }

void vrkKMLWriter_C::OpenTag(const char16_t* tag, const char16_t* id) {
  if (IsEmpty(tag)) return;
  Append(m_prefix + u"<" + tag);
  if (!IsEmpty(id)) {
    Append(u" id=\"");
    // The id goes through the escaping call because Append writes its text unchanged.
    m_ok = AppendXmlEscaped(m_text, id) && m_ok;
    Append(u"\"");
  }
  Append(u">\r\n");
}

void vrkKMLWriter_C::CloseTag(const char16_t* tag) {
  if (!IsEmpty(tag)) Line(std::u16string(u"</") + tag + u">");
}

void vrkKMLWriter_C::TextElement(const char16_t* tag, const char16_t* text, bool cdata) {
  if (IsEmpty(tag) || IsEmpty(text)) return;
  Append(m_prefix + u"<" + tag + u">");
  m_ok = (cdata ? AppendCData(m_text, text) : AppendXmlEscaped(m_text, text)) && m_ok;
  Append(std::u16string(u"</") + tag + u">\r\n");
}

std::u16string vrkKMLWriter_C::FormatCoordinates(double longitude, double latitude, double altitude) {
  return FixedText(longitude, 6) + u"," + FixedText(latitude, 6) + u"," + FixedText(altitude, 6);
}

void vrkKMLWriter_C::Indent() {
  ++m_depth;
  m_prefix.push_back(u'\t');
}

void vrkKMLWriter_C::Outdent() {
  // Without this return a surplus call would make the depth -1, which resize would take as a huge
  // length.
  if (m_depth == 0) return;
  --m_depth;
  m_prefix.resize(m_depth);
}

void vrkKMLWriter_C::BeginFolder(const char16_t* name) {
  OpenTag(u"Folder");
  Indent();
  TextElement(u"name", name, false);
}

void vrkKMLWriter_C::EndFolder() {
  Outdent();
  CloseTag(u"Folder");
}

// Leaves the placemark open and one level deeper; PlacemarkTail or EndLineString must undo both.
void vrkKMLWriter_C::PlacemarkHead(const char16_t* name, const char16_t* description) {
  OpenTag(u"Placemark");
  Indent();
  TextElement(u"name", name, false);
  TextElement(u"description", description, true);
}

void vrkKMLWriter_C::PlacemarkTail(const char16_t* styleUrl, double longitude, double latitude,
                                   double altitude) {
  TextElement(u"styleUrl", styleUrl, false);
  OpenTag(u"Point");
  Indent();
  // The temporary string lives until the call returns, so passing its c_str() is valid here and in
  // the similar calls below.
  TextElement(u"coordinates", FormatCoordinates(longitude, latitude, altitude).c_str(), false);
  Outdent();
  CloseTag(u"Point");
  Outdent();
  CloseTag(u"Placemark");
}

void vrkKMLWriter_C::AddPlacemark(const char16_t* name, const char16_t* styleUrl, const char16_t* description,
                                  double longitude, double latitude, double altitude, int32_t range,
                                  int32_t tilt, int32_t heading) {
  PlacemarkHead(name, description);
  // The schema orders the view before the style URL and the LookAt members as below.
  OpenTag(u"LookAt");
  Indent();
  TextElement(u"longitude", FixedText(longitude, 6).c_str(), false);
  TextElement(u"latitude", FixedText(latitude, 6).c_str(), false);
  TextElement(u"heading", IntText(heading).c_str(), false);
  TextElement(u"tilt", IntText(tilt).c_str(), false);
  TextElement(u"range", IntText(range).c_str(), false);
  Outdent();
  CloseTag(u"LookAt");
  PlacemarkTail(styleUrl, longitude, latitude, altitude);
}

void vrkKMLWriter_C::AddTimedPlacemark(const char16_t* styleUrl, uint32_t timeHigh, uint32_t timeLow,
                                       double longitude, double latitude, double altitude) {
  PlacemarkHead(nullptr, nullptr);
  utFileTime_C time;
  time.high = timeHigh;
  time.low = timeLow;
  // File time 0 is a point without time, not 1601.
  const std::u16string when = time.Value() != 0 ? IsoUtcTimeText(time) : std::u16string();
  if (!when.empty()) {
    OpenTag(u"TimeStamp");
    Indent();
    TextElement(u"when", when.c_str(), false);
    Outdent();
    CloseTag(u"TimeStamp");
  }
  PlacemarkTail(styleUrl, longitude, latitude, altitude);
}

void vrkKMLWriter_C::BeginLineString(const char16_t* name, const char16_t* styleUrl,
                                     const char16_t* description) {
  PlacemarkHead(name, description);
  TextElement(u"styleUrl", styleUrl, false);
  OpenTag(u"LineString");
  Indent();
  TextElement(u"tessellate", u"1", false);
  // No Indent follows, because the coordinates are not indented; the two Indent calls so far match
  // the two Outdent calls in EndLineString.
  OpenTag(u"coordinates");
}

void vrkKMLWriter_C::AddCoordinate(double longitude, double latitude, double altitude) {
  // The space separates the points, and none may stand inside one: 8.5, 47.25, 400 gives
  // "8.500000,47.250000,400.000000 ".
  Append(FormatCoordinates(longitude, latitude, altitude) + u" ");
}

void vrkKMLWriter_C::EndLineString() {
  // Append instead of CloseTag, since the points left their line open and CloseTag would put TABs
  // in the middle of it.
  Append(u"</coordinates>\r\n");
  Outdent();
  CloseTag(u"LineString");
  Outdent();
  CloseTag(u"Placemark");
}

void vrkKMLWriter_C::BeginStyle(const char16_t* id) {
  OpenTag(u"Style", id);
  Indent();
}

void vrkKMLWriter_C::AddIconStyle(const char16_t* href, double scale) {
  OpenTag(u"IconStyle");
  Indent();
  TextElement(u"scale", FixedText(scale, 2).c_str(), false);
  OpenTag(u"Icon");
  Indent();
  TextElement(u"href", href, false);
  Outdent();
  CloseTag(u"Icon");
  Outdent();
  CloseTag(u"IconStyle");
}

void vrkKMLWriter_C::AddLineStyle(const char16_t* color, int32_t width) {
  OpenTag(u"LineStyle");
  Indent();
  TextElement(u"color", color, false);
  if (width > 0) TextElement(u"width", IntText(width).c_str(), false);
  Outdent();
  CloseTag(u"LineStyle");
}

void vrkKMLWriter_C::EndStyle() {
  Outdent();
  CloseTag(u"Style");
}

bool vrkKMLWriter_C::SaveAs(const char16_t* path) {
  // A second SaveAs, perhaps to another path, writes the same text without repeating the end tags.
  // Elements added after the first call would land behind the kml end tag.
  if (!m_closed) {
    Outdent();
    CloseTag(u"Document");
    Append(u"</kml>");
    m_closed = true;
  }
  // Cleared first because a false m_ok skips SaveToFile, and the result of an earlier call would
  // otherwise remain.
  m_saveResult = {};
  return m_ok && m_text.SaveToFile(path, utUnitWriter_C::kUtf8, &m_saveResult);
}
