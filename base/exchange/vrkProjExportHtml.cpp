/*
 * Builds a complete XHTML map page as one UTF-16 string and saves it as UTF-8 with a mark. Export
 * drives the rest: it writes the head with its style sheets and scripts, then a script block with
 * the arrays gvoaMarkers and gvoaLines and the head's statements, and last the body's parts. The
 * helpers append to the same string, so the order of calls is the order in the page, and the
 * output path is not touched before the text is complete. Callers fill head, body and flushToDisk
 * before Export reads them.
 */
#include "vrkProjExportHtml.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "FileReplace.h"
#include "ProjExportOption.h"
#include "ScratchFile.h"
#include "duChinaOffset.h"
#include "utTextBuf.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkPageEscape.h"
#include "vrkPageTexts.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int kUtf8WithMark = 2;
constexpr const char16_t* kEnd = u"\r\n";

void Line(std::u16string& text, const char16_t* line) {
  text += line;
  text += kEnd;
}

// The text as UTF-8 with its mark, in a new file that takes the path's place.
bool WriteScratchPage(const char16_t* path, std::u16string_view text) {
  // Null has to be refused before the u16string is built from the pointer, as that would be
  // undefined behaviour.
  if (path == nullptr || *path == 0) return false;
  return static_cast<bool>(WriteScratchUtf8File(std::filesystem::path(std::u16string(path)), text));
}

void Quoted(std::u16string& text, const utWString_C& path) {
  text += u'"';
  vrkPageEscape::AppendHtmlAttr(text, path.GetStr());
  text += u'"';
}

// A file's text: UTF-16LE after its mark, else UTF-8 (with or without a mark).
bool ReadText(const char16_t* path, std::u16string& out) {
  std::ifstream in(utToUtf8(path ? path : u""), std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string bytes = std::move(buffer).str();
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
    // Each pair of bytes is one unit, low byte first: 41 00 gives 0x0041. The casts to unsigned
    // char keep a byte such as E9 from being sign-extended into the high half. A single byte left
    // at the end is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      out += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                   (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return true;
  }
  // With fewer than three bytes compare finds no match and start stays 0, so substr cannot begin
  // past the end.
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  out += utFromUtf8(std::string_view(bytes).substr(start));
  return true;
}

// A file copied into the page between marker comments, inside its element. The comment names the
// file only: no folder of the writing machine goes into the page.
void EmbedFile(std::u16string& text, const char16_t* kind, const utWString_C& path, const char16_t* startTag,
               const char16_t* endTag) {
  text += u"<!-- embedded ";
  text += kind;
  text += u" file from ";
  const std::u16string full(path.GetStr(), path.GetLength());
  // Both separators count, so web/css\map.css gives map.css; a path with neither is taken whole.
  const size_t slash = full.find_last_of(u"/\\");
  Quoted(text, utWString_C((slash == std::u16string::npos ? full : full.substr(slash + 1)).c_str()));
  text += u" -->";
  text += kEnd;
  Line(text, u"<!-- START HERE -->");
  Line(text, startTag);
  // If the file cannot be read the element is still closed properly, with a comment from
  // CopyFileText between its tags.
  vrkProjExportHtml_C::CopyFileText(text, path.GetStr());
  Line(text, endTag);
  Line(text, u"<!-- END HERE -->");
}

// The key brings its own comma and colon, as in ,'distance': so the caller settles the punctuation
// between members.
void Number(std::u16string& text, const char16_t* key, double value) {
  text += key;
  vrkPageText::AppendFixed(text, value);
}

}  // namespace

HtmlScriptItem_S::HtmlScriptItem_S(const char16_t* statement, const utJsonValue_C* source) : text(statement) {
  // The value stays null here, which is how WriteJsVars tells a bare statement from an assignment.
  if (source == nullptr) return;
  value = std::make_unique<utJsonValue_C>();
  value->CopyFrom(*source);
}

vrkProjExportHtml_C::vrkProjExportHtml_C(const ProjExportOption_S* options, utList_C<vrkLine_C*>* lines,
                                         utList_C<vrkPOI_C*>* pois, utListBase_C* photos)
    : vrkProjExport_C(nullptr, lines, pois, photos) {
  // The member belongs to the base class, so it cannot stand in the initializer list. Only the
  // pointer is kept: the options must live until Export has run.
  m_options = options;
}

void vrkProjExportHtml_C::CopyFileText(std::u16string& text, const char16_t* path) {
  std::u16string file;
  if (!ReadText(path, file)) {
    Line(text, u"<!-- can not open file! -->");
    return;
  }
  text += file;
  // Puts the closing tag that EmbedFile writes next on a line of its own. A file that already ends
  // in a line feed, or is empty, gets nothing added.
  if (!file.empty() && file.back() != u'\n') text += kEnd;
}

void vrkProjExportHtml_C::EmbedCSS(std::u16string& text, const std::vector<HtmlFileItem_S>& styleSheets) {
  for (const HtmlFileItem_S& item : styleSheets) {
    if (item.embed) {
      EmbedFile(text, u"CSS", item.path, u"<style type=\"text/css\">  ", u"</style> ");
    } else {
      Line(text, u"<style type=\"text/css\">  ");
      text += u"\t@import url(";
      Quoted(text, item.path);
      text += u"); ";
      text += kEnd;
      Line(text, u"</style> ");
    }
  }
}

void vrkProjExportHtml_C::EmbedScripts(std::u16string& text, const std::vector<HtmlFileItem_S>& scripts) {
  for (const HtmlFileItem_S& item : scripts) {
    if (item.embed) {
      EmbedFile(text, u"JSS", item.path, u"<script  type=\"text/javascript\">", u"</script>");
    } else {
      text += u"<script src=";
      Quoted(text, item.path);
      text += u" type=\"text/javascript\"></script>";
      text += kEnd;
    }
  }
}

void vrkProjExportHtml_C::WriteJsVars(std::u16string& text, const std::vector<HtmlScriptItem_S>& statements) {
  for (const HtmlScriptItem_S& item : statements) {
    // The text goes out unescaped because it is script itself; only the JSON value below is
    // escaped.
    text += item.text.GetStr();
    if (item.value) {
      text += u" = ";
      // '<', '>' and '&' stand only inside JSON strings, where their escapes mean the same: no
      // text of the value can end the script element or its CDATA section.
      for (const char16_t unit : std::u16string(item.value->ToText().GetStr())) {
        if (unit == u'<')
          text += u"\\u003c";
        else if (unit == u'>')
          text += u"\\u003e";
        else if (unit == u'&')
          text += u"\\u0026";
        else
          text += unit;
      }
      text += u';';
    }
    text += u'\n';
  }
}

// Writes one element of gvoaLines without a comma after it; Export sets the separators. The line
// must have a waypoint, because the last one is read for the end position, and m_options must not
// be null.
void vrkProjExportHtml_C::WriteLineObject(std::u16string& text, vrkLine_C* line) const {
  const bool china = m_options->chinaOffset != 0;
  const bool encoded = m_options->encodedPath != 0;
  vrkJsLine_S record;
  std::u16string playPoints;
  // This call fills playPoints and each member but pathAry, whichever form of the path the page
  // gets.
  vrkPageText::MakeJsLine(line, china, true, record, playPoints);
  text += u"{'id':";
  vrkPageText::AppendInt(text, record.id);
  text += u",'name':\"";
  vrkPageEscape::AppendJsString(text, record.name.c_str());
  text += u"\",'num':\"";
  text += record.num;
  text += u"\",";
  if (encoded) {
    text += u"'lev':\"";
    text += record.lev;
    text += u"\",";
  } else {
    // A merged track's pieces are point arrays of their own: the page joins none of them.
    vrkJsLine_S drawn;
    // The second call, with false in place of true, serves pathAry alone. When pieceStarts is not
    // set an empty vector is passed.
    vrkPageText::MakeJsLine(line, china, false, drawn,
                            m_options->pieceStarts ? m_options->pieceStarts(line) : std::vector<bool>());
    text += u"'pathAry':";
    text += drawn.pathAry;
    text += u',';
  }
  text += u"'color':\"";
  text += record.color;
  text += u"\",'width':";
  vrkPageText::AppendInt(text, record.width);
  Number(text, u",'distance':", record.distance);
  Number(text, u",'minLat':", record.box.GetMin().GetLat());
  Number(text, u",'minLon':", record.box.GetMin().GetLon());
  Number(text, u",'maxLat':", record.box.GetMax().GetLat());
  Number(text, u",'maxLon':", record.box.GetMax().GetLon());
  Number(text, u",'startLat':", record.start.GetLat());
  Number(text, u",'startLon':", record.start.GetLon());
  // The end position is taken from the line itself and not from record, so the China offset has to
  // be applied here a second time; without it the end would not match the shifted path.
  duCoordinate_C end = vrkWayPoint::GetCoordinate(vrkLine::GetLastWayPoint(line));
  if (china) end = ApplyChinaOffset(end);
  Number(text, u",'endLat':", end.GetLat());
  Number(text, u",'endLon':", end.GetLon());
  text += u",'playPoints': [";
  text += playPoints;
  text += u"],'marker':null,'startMarker':null}";
}

bool vrkProjExportHtml_C::Export() {
  // Cleared before the first return, so an error of an earlier Export cannot be taken for one of
  // this call.
  writeError.clear();
  if (m_options == nullptr) return false;
  std::u16string text;
  Line(text,
       u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  "
       u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">");
  Line(text, u"<!-- saved from url=(0014)about:internet -->");
  Line(text, u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">");
  Line(text, u"<head>");
  Line(text, u"<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>");
  text += u"<title>";
  vrkPageEscape::AppendHtmlText(text, head.title.GetStr());
  text += u"</title>";
  text += kEnd;
  if (!head.contentPolicy.IsEmpty()) {
    text += u"<meta http-equiv=\"Content-Security-Policy\" content=";
    Quoted(text, head.contentPolicy);
    text += u"/>";
    text += kEnd;
  }
  EmbedCSS(text, head.styleSheets);
  EmbedScripts(text, head.scripts);
  Line(text, u"<script type=\"text/javascript\">");
  // The marker is a comment to the script engine, while an XML parser takes what follows as plain
  // text up to the closing marker.
  Line(text, u"//<![CDATA[");

  text += u"var gvoaMarkers = [";
  const bool china = m_options->chinaOffset != 0;
  utWString_C marker;
  // The array ends with a null pointer. When there is none at all, the page still gets an empty
  // gvoaMarkers, so its scripts can rely on the name.
  if (vrkPOI_C** pois = GetPOIArray()) {
    for (int32_t i = 0; pois[i] != nullptr; ++i) {
      if (i > 0) text += u',';
      text += u'\n';
      pois[i]->WriteJsMarker(marker, m_options->photoFolder.GetStr(), china, m_options->kind, m_fileFilter);
      text += marker.GetStr();
    }
  }
  Line(text, u"];");

  text += u"var gvoaLines = [";
  if (vrkLine_C** lines = GetLineArray()) {
    bool first = true;
    for (int32_t i = 0; lines[i] != nullptr; ++i) {
      if (vrkLine::GetFirstWayPoint(lines[i]) == nullptr) continue;
      if (!first) text += u',';
      first = false;
      text += kEnd;
      WriteLineObject(text, lines[i]);
    }
  }
  Line(text, u"];");
  // Comes after both arrays in the same script element, so the statements can use gvoaMarkers and
  // gvoaLines.
  WriteJsVars(text, head.statements);
  Line(text, u"//]]>");
  Line(text, u"</script>");
  Line(text, u"</head>");
  Line(text, u"<body>");
  EmbedCSS(text, body.styleSheets);
  EmbedScripts(text, body.scripts);
  if (!body.statements.empty()) {
    Line(text, u"<script type=\"text/javascript\">");
    Line(text, u"//<![CDATA[");
    WriteJsVars(text, body.statements);
    Line(text, u"//]]>");
    Line(text, u"</script>");
  }
  // Written as markup without escaping and without a line end of its own.
  if (!body.extraText.IsEmpty()) text += body.extraText.GetStr();
  Line(text, u"</body>");
  Line(text, u"</html>");

  // In this form a failure shows only in the returned false; writeError stays empty.
  if (!flushToDisk) return WriteScratchPage(m_options->outputPath.GetStr(), text);
  utTextBuf_C page(static_cast<int>(text.size()));
  FileReplaceResult written;
  // The save runs only when the whole text went into the buffer, so a partial page never replaces
  // the old file.
  const bool saved = page.Append(text.c_str(), static_cast<int>(text.size())) &&
                     page.SaveToFile(m_options->outputPath.GetStr(), kUtf8WithMark, &written);
  writeError = written.error;
  return saved;
}
