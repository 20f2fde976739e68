#pragma once

#include <cstdint>
#include <string>

#include "FileReplace.h"
#include "utTextBuf.h"

// Builds one KML document in memory, one element per line (CR LF) indented with one TAB per
// nesting level, and writes it as UTF-8 with a byte-order mark in one call. Every text handed in
// is escaped, descriptions go into CDATA sections, so no text can change the document's structure;
// a null text counts as empty. Each begin call must be matched by its end call before SaveAs,
// which closes only Document and kml.
class vrkKMLWriter_C {
 public:
  // KML 2.2, not 2.0: the OGC standard that readers validate against, and the one that has the
  // TimeStamp element written here.
  static constexpr const char16_t* kNamespace = u"http://www.opengis.net/kml/2.2";

  // The XML declaration and the kml and Document start tags; the depth is then 1.
  vrkKMLWriter_C();
  vrkKMLWriter_C(const vrkKMLWriter_C&) = delete;
  vrkKMLWriter_C& operator=(const vrkKMLWriter_C&) = delete;

  // Element lines at the current depth; tags are the writer's own element names, ids and texts
  // are escaped. An empty tag writes nothing, an empty id gives no id attribute, and TextElement
  // writes nothing for an empty text.
  void OpenTag(const char16_t* tag, const char16_t* id = nullptr);
  void CloseTag(const char16_t* tag);
  void TextElement(const char16_t* tag, const char16_t* text, bool cdata);
  // "lon,lat,alt", six decimals each.
  static std::u16string FormatCoordinates(double longitude, double latitude, double altitude);
  void Indent();
  // Never below depth 0.
  void Outdent();
  int32_t GetDepth() const { return m_depth; }

  void BeginFolder(const char16_t* name);
  void EndFolder();
  // Name, description and style URL are left out when empty; range, tilt and heading go to the
  // LookAt view.
  void AddPlacemark(const char16_t* name, const char16_t* styleUrl, const char16_t* description,
                    double longitude, double latitude, double altitude, int32_t range, int32_t tilt,
                    int32_t heading);
  // A placemark with a style URL, the UTC time stamp of the file time (left out for file time 0,
  // a point without time, and when the time cannot be converted) and a point.
  void AddTimedPlacemark(const char16_t* styleUrl, uint32_t timeHigh, uint32_t timeLow, double longitude,
                         double latitude, double altitude);
  // All coordinates of one line string stand on one line that starts in column 0.
  void BeginLineString(const char16_t* name, const char16_t* styleUrl, const char16_t* description);
  void AddCoordinate(double longitude, double latitude, double altitude);
  void EndLineString();
  void BeginStyle(const char16_t* id);
  void AddIconStyle(const char16_t* href, double scale);
  // The colour is left out when empty, the width unless above 0.
  void AddLineStyle(const char16_t* color, int32_t width);
  void EndStyle();

  // Closes Document and kml (once) and writes the file (created or overwritten). False when the
  // file cannot be written or memory ran out while building.
  bool SaveAs(const char16_t* path);
  // The last SaveAs's replacement of the file: which file and the system's error when it failed;
  // no error when nothing was written (memory ran out first).
  const FileReplaceResult& SaveResult() const { return m_saveResult; }

 private:
  // The indent, the text and CR LF.
  void Line(const std::u16string& text);
  void Append(const std::u16string& text);
  void PlacemarkHead(const char16_t* name, const char16_t* description);
  // The style URL and the point, then the end of the placemark.
  void PlacemarkTail(const char16_t* styleUrl, double longitude, double latitude, double altitude);

  utTextBuf_C m_text;
  int32_t m_depth = 0;
  std::u16string m_prefix;  // m_depth TABs
  bool m_ok = true;
  bool m_closed = false;
  FileReplaceResult m_saveResult;
};
