/*
 * Builds a complete HTML information page for a placemark or a route. Stylize writes head, body
 * and tail; the two variants choose the header class, and WriteBodyFrame puts the output of their
 * WriteRows into one table. The rows run from the position or distance through the type and its
 * field values, inherited ones first, to the notes, which WriteValueRow sets aside in m_strNotes
 * and WriteRows appends last. Pictures come through the InfoPageFiles_S callbacks or from the
 * program's resource folder.
 */
#include "wayfarn/CObjInfoStylize.h"

#include <QImageReader>
#include <QUrl>

#include "wayfarn/CRatingImageList.h"
#include "IconMgr.h"
#include "wayfarn/LatLongText.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "duGeoAngle.h"
#include "duUnits.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkPageEscape.h"
#include "vrkPagePolicy.h"

namespace {

// These are object type codes as GetTypeCode returns them. They are unrelated to the value kinds
// in WriteValueRow, where 9 is a rating and 11 an attached file.
constexpr uint8_t kPoiCode = 9;
constexpr uint8_t kLineCode = 11;
constexpr int kSmallPhotoWidth = 300;

// Null gives an empty string here, because fromStdU16String would first have to build a
// std::u16string from the pointer, which null does not allow.
QString Q(const char16_t* text) { return text ? QString::fromStdU16String(text) : QString(); }
QString Q(const utWString_C& text) { return QString::fromStdU16String(text.GetStr()); }
QString Lang(uint32_t id) { return Q(LoadLangString(id)); }

// An empty result means that the address was refused; WriteLink relies on this to fall back to
// plain text.
QString Attr(const QString& address) {
  std::u16string out;
  if (!vrkPageEscape::AppendUrlAttr(out, address.toStdU16String().c_str())) return QString();
  return QString::fromStdU16String(out);
}

QString Label(const QString& name) {
  return QStringLiteral("<span class=GoldLabel>") + CObjInfoStylize::Escape(name) + QStringLiteral("</span>&nbsp;&nbsp;");
}

// The argument must already be fit for the page. Unlike Label this does not escape, since callers
// also pass the markup made by WriteLines.
QString Contents(const QString& escaped) {
  return QStringLiteral("<span class=ContentsColor>") + escaped + QStringLiteral("</span>");
}

}  // namespace

InfoPageFiles_S InfoPageFiles_S::FromWorkspace() {
  InfoPageFiles_S files;
  files.programFolder = Q(TripMgr::Instance().GetProgramFolder());
  // The slash lets relative paths be appended directly. An empty folder stays empty, because a
  // lone slash would turn "web/css" into a path from the root.
  if (!files.programFolder.isEmpty() && !files.programFolder.endsWith(u'/')) files.programFolder += u'/';
  files.iconPath = [](const QString& name) {
    utWString_C path;
    ProjectIconMgr::Instance().GetIconPath(path, utWString_C(name.toStdU16String().c_str()));
    return Q(path);
  };
  files.attachment = [](const QString& name) {
    return Q(TripMgr::Instance().GetAttachmentPath(utWString_C(name.toStdU16String().c_str())));
  };
  return files;
}

QString InfoPageFiles_S::ResFile(const QString& name) const { return programFolder + QStringLiteral("web/images/Res/") + name; }

CObjInfoStylize::CObjInfoStylize(vrkObj_C* object, InfoPageFiles_S files) : m_pObj(object), m_files(std::move(files)) {}

CPoiInfoStylize::CPoiInfoStylize(vrkPOI_C* poi, InfoPageFiles_S files) : CObjInfoStylize(poi, std::move(files)) {}

CRouteInfoStylize::CRouteInfoStylize(vrkLine_C* line, InfoPageFiles_S files)
    : CObjInfoStylize(line, std::move(files)) {}

QString CObjInfoStylize::Escape(const QString& text) {
  // Line feeds stay as they are; every other character is made safe for element text and
  // quoted attributes.
  QString out;
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i) out += u'\n';
    std::u16string piece;
    vrkPageEscape::AppendHtmlText(piece, lines[i].toStdU16String().c_str());
    out += QString::fromStdU16String(piece);
  }
  return out;
}

QString CObjInfoStylize::WriteLines(const QString& text, bool noLeadingBreak) {
  // Empty lines are dropped, and with fewer than two pieces left the text is only escaped, without
  // breaks. "a\n\nb" gives "<br />a<br />b", which starts the lines below the label; with
  // noLeadingBreak it gives "a<br />b".
  const QStringList pieces = text.split(u'\n', Qt::SkipEmptyParts);
  if (pieces.size() < 2) return Escape(text);
  QString out = noLeadingBreak ? QString() : QStringLiteral("<br />");
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i) out += QStringLiteral("<br />");
    out += Escape(pieces[i]);
  }
  return out;
}

QString CObjInfoStylize::WriteLink(const QString& text) {
  QString address = text;
  while (!address.isEmpty() && address.front().isSpace()) address.remove(0, 1);
  const bool hasScheme = address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://")) ||
                         address.startsWith(QLatin1String("ftp://")) || address.startsWith(QLatin1String("file://"));
  // The added prefix has 7 characters, the same 7 that mid cuts from the visible text below, so
  // the reader sees the address as entered while the link itself is complete.
  if (!hasScheme) address = QStringLiteral("http://") + address;
  const QString href = Attr(address);
  // An address of a scheme the page may not link stays plain text.
  if (href.isEmpty()) return Escape(address);
  return QStringLiteral("<a href=\"") + href + QStringLiteral("\"> ") + Escape(address.mid(hasScheme ? 0 : 7)) +
         QStringLiteral(" </a>");
}

bool CObjInfoStylize::IsAudioFileName(const QString& name) {
  for (const char* ext : {".mp3", ".wav", ".wma"}) {
    const qsizetype at = name.indexOf(QLatin1String(ext));
    if (at >= 0) return at == name.size() - 4;
  }
  return false;
}

QString CObjInfoStylize::FileLink(const QString& path) const {
  // The path becomes a fully encoded file URL, so characters such as '#' or a blank in a folder
  // name stay part of the path instead of ending or splitting it.
  return Attr(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
}

QString CObjInfoStylize::ImageTag(const QString& path, const QString& alt) const {
  return QStringLiteral("<img src=\"") + FileLink(path) + QStringLiteral("\" alt=\"") + Escape(alt) +
         QStringLiteral("\">");
}

void CObjInfoStylize::Stylize(QString& html) {
  html.clear();
  WriteHead(html);
  WriteBody(html);
  WriteTail(html);
}

void CObjInfoStylize::WriteHead(QString& html) const {
  html += QStringLiteral("<html>\n<head>\n") + QString::fromStdU16String(vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kNone)) +
          QStringLiteral("<title>") + GetTitle() + QStringLiteral("</title>\n");
  html += QStringLiteral("<link rel=\"stylesheet\" href=\"") +
          FileLink(m_files.programFolder + QStringLiteral("web/css/POI_Info.css")) +
          QStringLiteral("\" type=\"text/css\">\n</head>\n");
}

void CObjInfoStylize::WriteTail(QString& html) const { html += QStringLiteral("</html>\n"); }

void CObjInfoStylize::WriteBodyFrame(QString& html, const QString& headerClass, const QString& name) {
  html += QStringLiteral("<body>\n<span class=") + headerClass + u'>' + Escape(name) + QStringLiteral("</span>\n");
  html += QStringLiteral("<table width=100% border=0 cellspacing=6 cellpadding=0>\n");
  // WriteRows writes between the table tags, so it has to produce whole table rows. The header
  // class is written unquoted and unescaped above and must therefore be a single plain word.
  WriteRows(html);
  html += QStringLiteral("</table></body>\n");
}

void CPoiInfoStylize::WriteBody(QString& html) {
  // Without an object the body is left out and the page consists of head and tail only. The cast
  // relies on the constructor, which accepts nothing but a vrkPOI_C.
  if (m_pObj) WriteBodyFrame(html, QStringLiteral("POIHdr"), Q(vrkPOI::GetName(static_cast<vrkPOI_C*>(m_pObj))));
}

void CRouteInfoStylize::WriteBody(QString& html) {
  if (m_pObj) WriteBodyFrame(html, QStringLiteral("RouteHdr"), Q(vrkLine::GetName(static_cast<vrkLine_C*>(m_pObj))));
}

void CObjInfoStylize::WriteTypeRowWith(const vrkType_C* type, const QString& fallbackIcon, QString& html) const {
  const QString iconName = Q(type->GetIcon());
  QString icon = m_files.iconPath ? m_files.iconPath(iconName) : QString();
  // The resource picture steps in both when no iconPath callback is set and when the callback
  // finds no path for the name.
  if (icon.isEmpty()) icon = m_files.ResFile(fallbackIcon);
  html += QStringLiteral("<tr><td><SPAN class=BodyText>") + ImageTag(icon, iconName) +
          QStringLiteral("&nbsp;<span class=TypeName>") + WriteLines(Q(type->GetName()), false) +
          QStringLiteral("</span></span></td></tr>");
}

void CPoiInfoStylize::WriteTypeRow(const vrkType_C* type, QString& html) {
  WriteTypeRowWith(type, QStringLiteral("Generic_Type.png"), html);
}

void CRouteInfoStylize::WriteTypeRow(const vrkType_C* type, QString& html) {
  WriteTypeRowWith(type, QStringLiteral("Route_Type.png"), html);
}

vrkVal_C* CObjInfoStylize::GetObjValue(const void* def) const {
  // The definition arrives as an untyped pointer and the cast is unchecked, so callers must pass a
  // vrkValD_C. An object with another type code yields null, and WriteOwnFields then skips the
  // field.
  const auto* valueDef = static_cast<const vrkValD_C*>(def);
  if (m_pObj->GetTypeCode() == kPoiCode) return valueDef->GetPOIValue(static_cast<vrkPOI_C*>(m_pObj));
  if (m_pObj->GetTypeCode() == kLineCode) return valueDef->GetLineValue(static_cast<vrkLine_C*>(m_pObj));
  return nullptr;
}

void CObjInfoStylize::WriteOwnFields(const vrkType_C* type, QString& html) {
  utList_C<vrkValD_C*> defs;
  type->GetValueDefs(defs, false);
  for (utListNode_S* pos = defs.GetHeadPosition(); pos;)
    if (vrkVal_C* value = GetObjValue(utList_C<vrkValD_C*>::GetNext(pos))) WriteValueRow(value, html);
}

void CObjInfoStylize::WriteInheritedFields(const vrkType_C* type, QString& html) {
  // The recursion reaches the topmost ancestor before it writes anything. For a type C below B
  // below A, WriteRows calls this with B, which writes the fields of A and then B, and adds those
  // of C itself.
  if (const vrkType_C* parent = type->GetParent()) WriteInheritedFields(parent, html);
  WriteOwnFields(type, html);
}

void CObjInfoStylize::WriteValueRow(vrkVal_C* value, QString& html) {
  const QString text = Q(value->GetText());
  if (text.isEmpty()) return;
  const vrkValD_C* def = value->GetValueDef();
  // A value without a definition counts as kind 0. Like any kind that has no case below, it leaves
  // row empty, but the surrounding table row is still written.
  const uint8_t kind = def ? def->GetKind() : 0;
  const QString name = def ? Q(def->GetName()) : QString();
  QString row;
  switch (kind) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8:
      row = Label(name) + Contents(Escape(text));
      break;
    case 3:
      row = Label(name) + Contents(Lang(text == QLatin1String("1") ? IDS_FIELD_YES : IDS_FIELD_NO));
      break;
    case 9:
    case 16:
      // A value of "0" or the localized text for no rating gets neither a label nor a picture.
      if (text != Lang(IDS_RATING_NONE) && text != QLatin1String("0")) {
        const QString file =
            kind == 9 ? CRatingImageList::GetImageFile(text) : CPriceRatingImageList::GetImageFile(text);
        row = Label(name) + QStringLiteral("<img src=\"") + FileLink(m_files.ResFile(file)) + QStringLiteral("\">\n");
      }
      break;
    case 10:
      row = Label(name) + WriteLink(text);
      break;
    case 11: {
      const QString path = m_files.attachment ? m_files.attachment(text) : QString();
      if (IsAudioFileName(text))
        row = QStringLiteral("<div align=\"center\"> <a href=\"") + FileLink(path) + QStringLiteral("\">") +
              ImageTag(m_files.ResFile(QStringLiteral("play.png")), text) + QStringLiteral("<br />") + Escape(text) +
              QStringLiteral("</a></div>");
      else
        row = Label(name) + QStringLiteral("<a href=\"") + FileLink(path) + QStringLiteral("\">") + Escape(text) +
              QStringLiteral("</a>");
      break;
    }
    case 12:
      // Notes are collected in m_strNotes as finished table rows, and the return keeps them from
      // being written here as well. The arg call applies to the literal alone, before the note
      // text is joined on, so a "%1" typed in a note is not replaced. The id in the link is 0 when
      // the value has no owner.
      if (name == QLatin1String("_Note")) {
        const vrkObj_C* owner = value->GetStartObject();
        m_strNotes += QStringLiteral("<tr><td><SPAN class=BodyText><a href=\"addnote://%1\"><img src=\"")
                          .arg(owner ? owner->GetID() : 0) +
                      FileLink(m_files.ResFile(QStringLiteral("note.png"))) + QStringLiteral("\"></a>&nbsp;&nbsp;") +
                      Contents(WriteLines(text, true)) + QStringLiteral("</span></td></tr>");
        return;
      }
      row = Label(name) + Contents(WriteLines(text, false));
      break;
    case 15: {
      const QString path = m_files.attachment ? m_files.attachment(text) : QString();
      if (!path.isEmpty()) {
        // The reader can report the size without decoding the whole picture. A file that is no
        // readable image gives an invalid size and is not shown.
        const QSize size = QImageReader(path).size();
        if (!size.isValid()) break;
        // A picture 299 pixels wide is shown directly with the class "normal"; from 300 on it gets
        // the class "small" and links to its file, so the full picture can be opened.
        if (size.width() < kSmallPhotoWidth)
          row = QStringLiteral("<img src=\"") + FileLink(path) + QStringLiteral("\" alt=\"") + Escape(text) +
                QStringLiteral("\" class=\"normal\">");
        else
          row = QStringLiteral("<a href=\"") + FileLink(path) + QStringLiteral("\"><img src=\"") + FileLink(path) +
                QStringLiteral("\" alt=\"") + Escape(text) + QStringLiteral("\" class=\"small\"></a>");
      }
      const QString note = Q(value->GetAnnotation());
      if (!note.isEmpty())
        row += QStringLiteral("<tr><td>") + Label(name) + Contents(Escape(note)) + QStringLiteral("</span></td></tr>");
      break;
    }
    default:
      break;
  }
  html += QStringLiteral("<tr><td><SPAN class=BodyText>") + row + QStringLiteral("</span></td></tr>");
}

void CPoiInfoStylize::WriteRows(QString& html) {
  auto* poi = static_cast<vrkPOI_C*>(m_pObj);
  if (vrkMap::IsGlobalOrCalibrated(vrkPOI::GetMap(poi))) {
    const duCoordinate_C c = vrkPOI::GetCoordinate(poi);
    html += QStringLiteral("<tr><td><span class=GoldLabel>Latitude:&nbsp;&nbsp;</span> ") +
            Contents(LatLongText(c.GetLat(), duGeoAngle_C::kLatitude, m_nUnitSetting)) +
            QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;<span class=GoldLabel>Longitude:&nbsp;&nbsp;</span> ") +
            Contents(LatLongText(c.GetLon(), duGeoAngle_C::kLongitude, m_nUnitSetting)) + QStringLiteral("</td></tr>");
  }
  // WriteValueRow only ever appends to m_strNotes, so without this a second Stylize on the same
  // object would repeat the earlier notes.
  m_strNotes.clear();
  // A placemark without a type has no type or field rows.
  if (const vrkType_C* type = vrkPOI::GetType(poi)) {
    WriteTypeRow(type, html);
    if (const vrkType_C* parent = type->GetParent()) WriteInheritedFields(parent, html);
    WriteOwnFields(type, html);
  }
  html += m_strNotes;
}

void CRouteInfoStylize::WriteRows(QString& html) {
  auto* line = static_cast<vrkLine_C*>(m_pObj);
  // A track without a map has no distance row.
  if (const vrkMap_C* map = vrkLine::GetMap(line); map && vrkMap::IsGlobalOrCalibrated(map)) {
    duUnits_C& units = duUnits_C::Instance();
    // The units object is shared, so the system wanted for this page has to be set before the
    // length is formatted.
    units.SetDistanceSystem(m_nUnitSetting);
    utWString_C number;
    utWString_C unit;
    units.FormatDistance(TrackPieces::Length(line), number, unit, false);
    html += QStringLiteral("<tr><td><span class=GoldLabel>Distance:&nbsp;&nbsp;</span> ") +
            Contents(Escape(Q(number)) + u' ' + Escape(Q(unit))) + QStringLiteral("</td></tr>");
  }
  m_strNotes.clear();
  if (const vrkType_C* type = vrkLine::GetType(line)) {
    WriteTypeRow(type, html);
    if (const vrkType_C* parent = type->GetParent()) WriteInheritedFields(parent, html);
    WriteOwnFields(type, html);
  }
  utList_C<vrkVP_C*> stops;
  vrkLine::GetVPList(line, stops);
  QString stopRow;
  // Stays true until a stop with a placemark turns up, so the separator stands only between
  // written stops: placemark, none, placemark gives two entries and one separator. If it is still
  // true after the loop, no stop row is written.
  bool first = true;
  for (utListNode_S* pos = stops.GetHeadPosition(); pos;) {
    // A stop without a placemark is left out.
    const vrkPOI_C* poi = vrkVP::GetPOI(utList_C<vrkVP_C*>::GetNext(pos));
    if (!poi) continue;
    if (!first) stopRow += QStringLiteral("<span class=ArrowText> ?</span><br>");
    first = false;
    const vrkType_C* type = vrkPOI::GetType(poi);
    const QString iconName = type ? Q(type->GetIcon()) : QString();
    QString icon = m_files.iconPath ? m_files.iconPath(iconName) : QString();
    if (icon.isEmpty()) icon = m_files.ResFile(QStringLiteral("Generic_Type.png"));
    stopRow += ImageTag(icon, iconName) + QStringLiteral("&nbsp;<span class=PoiAssociation>") +
               Escape(Q(vrkPOI::GetName(poi))) + QStringLiteral("</span>");
  }
  if (!first) html += QStringLiteral("<tr><td>") + stopRow + QStringLiteral("</td></tr>");
  html += m_strNotes;
}
