#include "carvello/vrkKMLReader.h"

#include <cmath>
#include <string>
#include <vector>

#include "ImportXmlTrackFile.h"
#include "owXmlParser.h"
#include "utText.h"
#include "vrkPageEscape.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

void AddPosition(LogPointList& points, const duCoordinate_C& position, bool marker, bool startsTrack,
                 int64_t time = 0) {
  LogPoint point;
  point.latitude = position.GetLat();
  point.longitude = position.GetLon();
  point.height = static_cast<float>(position.GetAlt());
  point.time = time;
  point.validity = 1;
  points.AddMarked(point, false, marker, startsTrack);
}

// A number field of a tuple; an empty field is unset, an altitude that is not a number too.
double FieldValue(const std::u16string& text, bool altitude) {
  if (text.empty()) return kUnsetCoordinate;
  const double value = utWtof(text.c_str());
  return altitude && !std::isfinite(value) ? kUnsetCoordinate : value;
}

// "lon lat [alt]" of a gx:coord; a fourth field is dropped. False when it has fewer than two.
bool ReadCoord(const char16_t* text, duCoordinate_C& position) {
  std::u16string fields[3];
  size_t count = 0;
  while (count < 3) {
    while (*text != 0 && IsBlank(*text)) ++text;
    if (*text == 0) break;
    while (*text != 0 && !IsBlank(*text)) fields[count].push_back(*text++);
    ++count;
  }
  if (count < 2) return false;
  position = duCoordinate_C(FieldValue(fields[0], false), FieldValue(fields[1], false),
                            FieldValue(fields[2], true));
  return true;
}

}  // namespace

int32_t vrkKMLReader_C::ReadFile(const char16_t* path, LogPointList& points) {
  owXmlParser parser;
  int error = 0;
  if (!parser.ParseFile(path, &error)) return KmlReadResult::kUnreadable;
  utStrPool_C& pool = parser.GetStrPool();
  m_names = {pool.Intern(u"kml"),       pool.Intern(u"Document"),   pool.Intern(u"Folder"),
             pool.Intern(u"Placemark"), pool.Intern(u"Point"),      pool.Intern(u"LineString"),
             pool.Intern(u"name"),      pool.Intern(u"coordinates"), pool.Intern(u"gx:Track"),
             pool.Intern(u"gx:MultiTrack"), pool.Intern(u"gx:coord"), pool.Intern(u"when"),
             pool.Intern(u"description")};
  const owXmlNode_S* root = parser.GetRoot();
  if (root == nullptr || root->GetName() != m_names.kml) return KmlReadResult::kNotKml;
  // The root is read as a container: a placemark or folder right under kml, without Document, is
  // valid KML, and passing it over would import nothing from such a file.
  ReadContainer(root, points);
  m_next = m_end = nullptr;
  return KmlReadResult::kOk;
}

void vrkKMLReader_C::ReadContainer(const owXmlNode_S* container, LogPointList& points) {
  for (const owXmlNode_S* child = container->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == m_names.document || child->GetName() == m_names.folder) {
      ReadContainer(child, points);
    } else if (child->GetName() == m_names.placemark) {
      ReadPlacemark(child, points);
    }
  }
}

void vrkKMLReader_C::ReadPlacemark(const owXmlNode_S* placemark, LogPointList& points) {
  const int32_t before = points.GetCount();
  const char16_t* name = nullptr;
  const char16_t* description = nullptr;
  for (const owXmlNode_S* child = placemark->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == m_names.point) {
      ReadPoint(child, points);
    } else if (child->GetName() == m_names.lineString) {
      ReadLineString(child, points);
    } else if (child->GetName() == m_names.track) {
      ReadTrack(child, points);
    } else if (child->GetName() == m_names.multiTrack) {
      for (const owXmlNode_S* part = child->GetFirstChild(); part; part = part->GetNextSibling())
        if (part->GetName() == m_names.track) ReadTrack(part, points);
    } else if (child->GetName() == m_names.name) {
      name = child->GetText();
    } else if (child->GetName() == m_names.description) {
      description = child->GetText();
    }
  }
  if (points.GetCount() == before) return;
  if (description != nullptr && points.GetAt(before)->kind == LogPoint::kMarkerOnly)
    points.GetAt(before)->SetDescription(vrkPageEscape::PlainOfHtmlText(description).c_str());
  if (name == nullptr) return;
  points.GetAt(before)->SetName(name);
  for (int32_t i = before; i < points.GetCount(); ++i)
    if (points.GetAt(i)->trackStart != 0) points.GetAt(i)->SetTrackName(name);
}

const char16_t* vrkKMLReader_C::CoordinatesText(const owXmlNode_S* element) const {
  const char16_t* text = nullptr;
  for (const owXmlNode_S* child = element->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == m_names.coordinates) text = child->GetText();
  }
  return (text != nullptr && text[0] != 0) ? text : nullptr;
}

void vrkKMLReader_C::ReadPoint(const owXmlNode_S* point, LogPointList& points) {
  const char16_t* text = CoordinatesText(point);
  duCoordinate_C position;
  if (text == nullptr || !FirstTuple(text, position) || !position.IsValid()) return;
  AddPosition(points, position, true, false);
}

void vrkKMLReader_C::ReadLineString(const owXmlNode_S* line, LogPointList& points) {
  const char16_t* text = CoordinatesText(line);
  duCoordinate_C position;
  if (text == nullptr || !FirstTuple(text, position)) return;
  bool first = true;
  do {
    if (position.IsValid()) {
      AddPosition(points, position, false, first);
      first = false;
    }
  } while (NextTuple(position));
}

void vrkKMLReader_C::ReadTrack(const owXmlNode_S* track, LogPointList& points) {
  std::vector<const char16_t*> whens;
  std::vector<const char16_t*> coords;
  for (const owXmlNode_S* child = track->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == m_names.when) whens.push_back(child->GetText());
    if (child->GetName() == m_names.coord) coords.push_back(child->GetText());
  }
  bool first = true;
  for (size_t i = 0; i < coords.size(); ++i) {
    duCoordinate_C position;
    if (coords[i] == nullptr || !ReadCoord(coords[i], position) || !position.IsValid()) continue;
    const char16_t* when = i < whens.size() ? whens[i] : nullptr;
    AddPosition(points, position, false, first, when != nullptr ? ParseGpxTime(when, 0) : 0);
    first = false;
  }
}

bool vrkKMLReader_C::FirstTuple(const char16_t* text, duCoordinate_C& position) {
  m_next = text;
  m_end = text + utWcsLen(text);
  return NextTuple(position);
}

bool vrkKMLReader_C::NextTuple(duCoordinate_C& position) {
  while (m_next < m_end && IsBlank(*m_next)) ++m_next;
  if (m_next >= m_end) return false;
  std::u16string fields[3];
  size_t field = 0;
  for (; m_next < m_end && !IsBlank(*m_next); ++m_next) {
    if (*m_next == u',') {
      ++field;
    } else if (field < 3) {
      fields[field].push_back(*m_next);
    }
  }
  if (field == 0) return false;
  // Each tuple stands alone: a tuple without altitude would otherwise take the altitude of the one
  // before it, a height the file never gave.
  position = duCoordinate_C(FieldValue(fields[0], false), FieldValue(fields[1], false),
                            FieldValue(fields[2], true));
  return true;
}
