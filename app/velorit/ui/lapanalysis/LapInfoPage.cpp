/*
 * Builds a complete HTML page of lap tables as one string: a style block from the fixed rules and
 * the given look, then a body filled by PageWriter. PageWriter appends straight to the caller's
 * string and chooses by the analysis mode between one table and, for lap points, four; each table
 * goes through WriteTable, WriteRow and Cell. m_byLapPoints, m_splitWord and m_class carry context
 * down that path, so each must be set before the call that reads it. Without an analysis of a
 * known mode the body stays empty.
 */
#include "velorit/ui/lapanalysis/LapInfoPage.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QUrl>

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "velorit/CSportSplitValue.h"
#include "velorit/LapAnalysisStrings.h"
#include "velorit/ProfileStrings.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/VeloritShellStrings.h"
#include "vrkPageEscape.h"
#include "vrkPagePolicy.h"

namespace {

// The last number is wrapped in a small tag, so texts made with these formats are markup and Cell
// has to append them unescaped.
constexpr const char16_t* kTimeFormat = u"%02d:%02d <small>%03d</small>";
constexpr const char16_t* kDiffFormat = u"%s%02d:%02d <small>%03d</small>";

// WriteRow picks among data, data_best and data_selected. The latter two repeat the font size and
// padding of data, so a marked row keeps the same cell size.
const char16_t* const kClassRules =
    u"   .data_row    {background-color:rgb(90,90,255);} \n"
    u"   .data_header {font-size:16px; color:rgb(255,255,255); padding-top:2px; padding-bottom:2px; "
    u"padding-left:4px; padding-right:4px; vertical-align:bottom; text-align:center; } \n"
    u"   .data_var \t {font-size:12px; padding-top:2px; padding-bottom:2px; padding-left:2px; "
    u"padding-right:4px; white-space:nowrap; text-align:center; } \n"
    u"   .data_var1\t {font-size:12px; padding-top:4px; padding-bottom:4px; padding-left:2px; "
    u"padding-right:2px; font-weight:bold; white-space:nowrap; text-align:center; } \n"
    u"   .data_var2\t {font-size:12px; padding-top:4px; padding-bottom:4px; padding-left:15px; "
    u"padding-right:2px; white-space:nowrap; text-align:center; } \n"
    u"   .data \t\t {font-size:12px; padding-top:2px; padding-bottom:2px; padding-left:6px; "
    u"padding-right:4px; white-space:nowrap; color:#ffffff; text-align:center; } \n"
    u"   .data_best\t {font-size:12px; padding-top:2px; padding-bottom:2px; padding-left:6px; "
    u"padding-right:4px; white-space:nowrap; color:#ff6633; text-align:center; } \n"
    u"   .data_selected {font-size:12px; padding-top:2px; padding-bottom:2px; padding-left:6px; "
    u"padding-right:4px; white-space:nowrap; color:#ffffff; background-color:#0000ff; text-align:center; } \n";

// One header cell: its id and its text.
struct Header_S {
  // Written into the tag without quotes, so it must hold no spaces.
  const char16_t* id;
  uint32_t text;
};

// What one table row shows of a lap after its label, time and difference.
enum class RowKind_E { kSpeeds, kSpeedsMaxFirst, kDistance, kSectors, kSplits, kPointSpeeds };

// Holds references to the page and the set, so both must outlive it; BuildLapInfoPage uses it as a
// temporary within one statement.
class PageWriter {
 public:
  PageWriter(std::u16string& page, const LapTrackSet_S& set) : m_page(page), m_set(set) {}

  void Write() {
    CSportLapAnalysis* analysis = m_set.analysis;
    // A null analysis is treated as kNone, which has to fall outside the range tested next, as the
    // lines after it dereference analysis. The range test also needs the three modes to be
    // consecutive, since the final else takes whatever is neither distance nor time as lap points.
    const int32_t kind = analysis ? analysis->GetMode() : CSportLapAnalysis::kNone;
    if (kind < CSportLapAnalysis::kByDistance || kind > CSportLapAnalysis::kByLapPoints) return;
    if (analysis->GetLaps().empty()) {
      m_page += u"<SPAN style=\"FONT-WEIGHT: bold\">" + LapString(IDS_NO_LAP_INFO) + u"</SPAN> \n";
      return;
    }
    WriteComparedNames();
    // Set before any table is written, because WriteRow hands it to LapLabel.
    m_byLapPoints = kind == CSportLapAnalysis::kByLapPoints;
    if (kind == CSportLapAnalysis::kByDistance) {
      WriteTable({{u"TimeHeader", IDS_TAB_TIME}, {u"DiffHeader", IDS_LAP_DIFF}, {u"AvgSpeedHeader", IDS_STAT_AVERAGE_SPEED},
                  {u"MaxSpeedHeader", IDS_STAT_MAX_SPEED}, {u"MinSpeedHeader", IDS_LAP_MIN_SPEED}},
                 0, RowKind_E::kSpeeds);
    } else if (kind == CSportLapAnalysis::kByTime) {
      // Same columns as the table above except that the first one after the label holds distance,
      // while keeping the id TimeHeader.
      WriteTable({{u"TimeHeader", IDS_TAB_DISTANCE}, {u"DiffHeader", IDS_LAP_DIFF}, {u"AvgSpeedHeader", IDS_STAT_AVERAGE_SPEED},
                  {u"MaxSpeedHeader", IDS_STAT_MAX_SPEED}, {u"MinSpeedHeader", IDS_LAP_MIN_SPEED}},
                 0, RowKind_E::kDistance);
    } else {
      WriteLapPointTables();
    }
  }

 private:
  void WriteComparedNames() {
    if (m_set.compared.empty()) return;
    m_page += u"<p><H5> \n";
    for (size_t i = 0; i < m_set.compared.size(); ++i) {
      m_page += u"C" + std::u16string(QString::number(i + 1).toStdU16String()) + u": ";
      // Track names are free text and go through the HTML escaping; a null name becomes an empty
      // one.
      vrkPageEscape::AppendHtmlText(m_page, m_set.compared[i].name.GetStr() ? m_set.compared[i].name.GetStr() : u"");
      m_page += u"<br>\n";
    }
    m_page += u"</H5></p>\n";
  }

  void WriteLapPointTables() {
    // front() is valid because Write has already returned when there are no laps. This lap's split
    // count sets the split headings of the three tables below, while WriteRow writes as many cells
    // as its own lap has splits.
    const auto& firstSplits = m_set.analysis->GetLaps().front()->GetSplits();
    const size_t splits = firstSplits.size();
    Heading(IDS_LAP_SPEED_VIEW);
    // Maximum comes before average here, so the row kind has to be kSpeedsMaxFirst; kSpeeds would
    // put the two values under each other's headings.
    WriteTable({{u"TimeHeader", IDS_TAB_TIME}, {u"DiffHeader", IDS_LAP_DIFF}, {u"MaxSpeedHeader", IDS_STAT_MAX_SPEED},
                {u"AvgSpeedHeader", IDS_STAT_AVERAGE_SPEED}, {u"MinSpeedHeader", IDS_LAP_MIN_SPEED}},
               0, RowKind_E::kSpeedsMaxFirst);
    m_page += u"<BR /> \n";
    const struct {
      uint32_t title, word;
      RowKind_E rows;
    } tables[] = {{IDS_LAP_SECTOR_VIEW, IDS_LAP_SECTOR, RowKind_E::kSectors},
                  {IDS_LAP_SPLIT_VIEW, IDS_LAP_SPLIT_COLUMN, RowKind_E::kSplits},
                  {IDS_LAP_POINT_VIEW, IDS_LAP_POINT, RowKind_E::kPointSpeeds}};
    for (const auto& table : tables) {
      Heading(table.title);
      // WriteTable reads this word while numbering the split headings, so it is set first.
      m_splitWord = LapString(table.word);
      WriteTable({{u"TimeHeader", IDS_TAB_TIME}, {u"DiffHeader", IDS_LAP_DIFF}}, splits, table.rows);
      if (table.rows != RowKind_E::kPointSpeeds) m_page += u"<BR /> \n";
    }
  }

  void Heading(uint32_t title) { m_page += u"<H3>    " + LapString(title) + u"</H3>\n"; }

  // The frame, the header (Lap first, then the given cells, then the split columns) and the rows.
  void WriteTable(std::initializer_list<Header_S> headers, size_t splitColumns, RowKind_E rows) {
    m_page += u"<TABLE style=\"MARGIN-BOTTOM: 30px\" cellSpacing=0 cellPadding=0 width=\"100%\" border=0>\n"
              u"\t<TBODY>\n\t<TR vAlign=top>\n\t<TD>\n\t<TABLE class=data_table cellSpacing=0 cellPadding=0 border=1>\n"
              u"\t<TBODY>\n\t<TR class=data_row>\n";
    std::vector<std::pair<std::u16string, std::u16string>> cells{{u"LapHeader", LapString(IDS_LAP)}};
    for (const Header_S& h : headers) cells.emplace_back(h.id, LapString(h.text));
    for (size_t k = 1; k <= splitColumns; ++k) {
      const std::u16string n = QString::number(k).toStdU16String();
      // The id keeps the prefix Sector in all three split tables and only the visible word
      // changes. Two columns get the ids Sector1 and Sector2.
      cells.emplace_back(u"Sector" + n, m_splitWord + n);
    }
    for (size_t i = 0; i < cells.size(); ++i) {
      m_page += u"\t<TD class=data_header noWrap id=" + cells[i].first + u">" + cells[i].second;
      // Without split columns the last heading closes the row itself; with them all headings end
      // alike and the line after the loop closes it.
      m_page += i + 1 < cells.size() || splitColumns ? u"</TD>\n" : u"</TD></TR>\n";
    }
    if (splitColumns) m_page += u"</TR>\n";
    for (const LapRowRef_S& ref : InterleavedLapRows(m_set)) {
      WriteRow(*m_set.At(ref.track)->GetLaps()[ref.lap], ref.track, rows);
    }
    m_page += u"\t</TBODY></TABLE>\n";
  }

  void WriteRow(CSportLapValue& lap, size_t track, RowKind_E kind) {
    // The reference lap is found by address and belongs to the shown track's analysis, so only
    // track 0 can match. Being the reference outranks being the best: a lap that is both is shown
    // as selected.
    const bool selected = track == 0 && m_set.analysis->GetRefLap() == &lap;
    m_class = selected ? u"data_selected" : lap.IsBest() ? u"data_best" : u"data";
    m_page += u"\t<TR>\n";
    Cell(LapLabel(lap, track, m_byLapPoints, u"-"));
    uint64_t start = 0, end = 0;
    lap.GetTimeRange(start, end);
    double average = 0, maximum = 0, minimum = 0;
    switch (kind) {
      case RowKind_E::kSpeeds:
      case RowKind_E::kSpeedsMaxFirst:
        lap.GetSpeedValues(average, maximum, minimum);
        Cell(LapTimeText(start, end, kTimeFormat));
        Cell(LapDiffText(lap, kDiffFormat));
        if (kind == RowKind_E::kSpeeds) {
          Cell(LapSpeedText(average));
          Cell(LapSpeedText(maximum));
        } else {
          Cell(LapSpeedText(maximum));
          Cell(LapSpeedText(average));
        }
        Cell(LapSpeedText(minimum));
        break;
      case RowKind_E::kDistance:
        lap.GetSpeedValues(average, maximum, minimum);
        Cell(LapDistanceText(lap.GetDistance()));
        Cell(LapDistanceText(lap.GetDistanceToRef()));
        Cell(LapSpeedText(average));
        Cell(LapSpeedText(maximum));
        Cell(LapSpeedText(minimum));
        break;
      default:
        Cell(LapTimeText(start, end, kTimeFormat));
        Cell(LapDiffText(lap, kDiffFormat));
        for (const auto& split : lap.GetSplits()) Cell(SplitText(*split, kind));
        break;
    }
    // Split rows close on a line of their own. In other rows the newline that Cell has just added
    // is removed first, so nothing may be appended between the last Cell and this point.
    const bool splitRow = kind == RowKind_E::kSectors || kind == RowKind_E::kSplits || kind == RowKind_E::kPointSpeeds;
    if (splitRow) {
      m_page += u"\t</TR>\n";
    } else {
      // The row's last cell ends the row on its own line.
      m_page.pop_back();
      m_page += u"</TR>\n";
    }
  }

  // One cell of the row, written straight into the page.
  void Cell(const std::u16string& text) {
    m_page += u"\t<TD class=";
    m_page += m_class;
    m_page += u" noWrap>";
    m_page += text;
    m_page += u"</TD>\n";
  }

  static std::u16string SplitText(const CSportSplitValue& split, RowKind_E kind) {
    uint64_t start = 0, end = 0;
    // Point speeds need no time range. Sectors use the split's own range, splits the one counted
    // from the lap's start.
    if (kind == RowKind_E::kPointSpeeds) return LapSpeedText(split.GetSpeed());
    if (kind == RowKind_E::kSectors)
      split.GetTimeRange(start, end);
    else
      split.GetTimeFromLapStart(start, end);
    return LapTimeText(start, end, kTimeFormat);
  }

  std::u16string& m_page;
  const LapTrackSet_S& m_set;
  bool m_byLapPoints = false;
  std::u16string m_class;
  std::u16string m_splitWord;
};

// An address of the install folder's picture, percent-encoded so that nothing in the path can end
// the quoted CSS address.
std::u16string BackgroundUrl(const utWString_C& installFolder, const char16_t* picture) {
  const QString folder = QString::fromStdU16String(installFolder.GetStr() ? installFolder.GetStr() : u"");
  const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(QString::fromStdU16String(picture)));
  // Slashes stay as they are while spaces, quotes and non-ASCII characters are encoded, so /opt/my
  // app/bitmap becomes /opt/my%20app/bitmap. The result is pure ASCII, which is why fromLatin1
  // loses nothing.
  const QByteArray encoded = QUrl::toPercentEncoding(path, "/");
  return u"file://" + QString::fromLatin1(encoded).toStdU16String();
}

}  // namespace

// Each look gives a picture path relative to the install folder, then the rule for the data_table
// class.
const LapPageLook_S LapPageLook_S::kCycling = {
    u"bitmap/CarbonBackground.jpg",
    u"\t.data_table  {border-collapse:collapse; background-color:rgb(82,81,82); width:200px; text-align:center; } \n"};
const LapPageLook_S LapPageLook_S::kSkiing = {
    u"bitmap/SkiBackgroud.jpg",
    u"\t.data_table  {border-collapse:collapse; background-color:rgb(70 130 180); width:200px; text-align:center; } \n"};

std::u16string BuildLapInfoPage(const LapTrackSet_S& set, const LapPageLook_S& look, const utWString_C& installFolder) {
  std::u16string page = u"<html>\n<head>\n" + vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks) +
                        u"<style type='text/css'>\t\n"
                        u"\thtml, body {\t\t\t\n\t\tmargin: 5px;\t\t\n\t\tpadding: 5px;\t\t\n\t\twidth: 100%;\t\t\n\t\theight: 100%;\t\t\n"
      u"\t\tbackground-image: url(\"";
  page += BackgroundUrl(installFolder, look.background);
  page += u"\"); \n\t\tfont-family: arial, courier, serif; \n\t}\t\t\t\t\t\t\n"
          u"\tspan, h1, h2, h3, h4, h5 {\t\n\t\tcolor: rgb(250, 250, 250); \n\t}\t\t\t\t\t\t\n";
  page += look.tableRule;
  page += kClassRules;
  page += u"</style>\t\t\t\t\t\n<script type=\"text/javascript\"> \n\tfunction UpdateTableValue(tableValueJSON) { \n"
          u"\t\t//alert(tableValueJSON); \n\t\tvar tableValue = JSON.parse(tableValueJSON); \n\t} \n</script>\n"
          u"</head>\n<body>\n";
  PageWriter(page, set).Write();
  page += u"</body>\n</html>\n";
  return page;
}
