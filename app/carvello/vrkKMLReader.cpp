#include "vrkKMLReader.h"

#include <string>

#include "owXmlParser.h"
#include "utText.h"

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

void AddPosition(LogPointList& points, const duCoordinate_C& position, bool marker, bool startsTrack) {
  LogPoint point;
  point.latitude = position.GetLat();
  point.longitude = position.GetLon();
  point.height = static_cast<float>(position.GetAlt());
  point.validity = 1;
  points.AddMarked(point, false, marker, startsTrack);
}

}  // namespace

int32_t vrkKMLReader_C::ReadFile(const char16_t* path, LogPointList& points) {
  owXmlParser parser;
  int error = 0;
  if (!parser.ParseFile(path, &error)) return KmlReadResult::kUnreadable;
  utStrPool_C& pool = parser.GetStrPool();
  m_names = {pool.Intern(u"kml"),       pool.Intern(u"Document"),   pool.Intern(u"Folder"),
             pool.Intern(u"Placemark"), pool.Intern(u"Point"),      pool.Intern(u"LineString"),
             pool.Intern(u"name"),      pool.Intern(u"coordinates")};
  const owXmlNode_S* root = parser.GetRoot();
  if (root == nullptr || root->GetName() != m_names.kml) return KmlReadResult::kNotKml;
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
  for (const owXmlNode_S* child = placemark->GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->GetName() == m_names.point) {
      ReadPoint(child, points);
    } else if (child->GetName() == m_names.lineString) {
      ReadLineString(child, points);
    } else if (child->GetName() == m_names.name) {
      name = child->GetText();
    }
  }
  if (points.GetCount() > before && name != nullptr) points.GetAt(before)->SetName(name);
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
  // Each tuple stands alone: nothing of the tuple before it carries over.
  auto value = [](const std::u16string& text) {
    return text.empty() ? kUnsetCoordinate : utWtof(text.c_str());
  };
  position = duCoordinate_C(value(fields[0]), value(fields[1]), value(fields[2]));
  return true;
}
