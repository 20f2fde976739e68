/*
 * Turns a caller's list of tracks into rows of a check-box grid. SetSource and SetPreselection
 * keep pointers to the lists, so both must stay alive until Fill has read them. Fill formats each
 * track through SelTrackRowTexts and hands the rows to the base grid.
 */
#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"

#include <algorithm>
#include <iterator>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDate.h"
#include "velorit/CSportTrack.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/SummaryPageStrings.h"
#include "duUnits.h"

namespace {

// Column 0 has no header text and Headers skips it, so there is one width more than there are
// headers; keep both arrays in step.
constexpr uint32_t kHeaderIds[] = {0, IDS_TRACK_NAME, IDS_DATE, IDS_START_TIME, IDS_TOTAL_DISTANCE};
constexpr int kWidths[] = {22, 150, 140, 140, 100};

QStringList Headers() {
  QStringList headers;
  for (size_t column = 1; column < std::size(kHeaderIds); ++column) headers << LangText(kHeaderIds[column]);
  return headers;
}

}  // namespace

std::array<QString, 4> SelTrackRowTexts(CSportTrack& track, const duUnits_C& units) {
  SportTime start = 0, end = 0;
  track.GetTimeRange(true, start, end);
  const LocalParts_S parts = FileTimeToLocalParts(start, 0, false);
  utWString_C number, unit;
  units.FormatDistance(track.GetTotalDistance(), number, unit, false);
  // A start on 5 March 2024 at 7:05 gives 2024/3/5 and 07:05: the date is not padded, the time is.
  return {LangQString(track.GetTrackName()),
          QStringLiteral("%1/%2/%3").arg(parts.year).arg(parts.month).arg(parts.day),
          QStringLiteral("%1:%2").arg(parts.hour, 2, 10, QLatin1Char('0')).arg(parts.minute, 2, 10, QLatin1Char('0')),
          LangQString(number) + QLatin1Char(' ') + LangQString(unit)};
}

CSelTrackGridListWnd::CSelTrackGridListWnd(QWidget* parent)
    : CCheckGridWnd(Headers(), std::vector<int>(std::begin(kWidths), std::end(kWidths)), parent) {}

void CSelTrackGridListWnd::SetSource(const std::vector<CSportTrack*>* tracks, bool checkAll) {
  m_tracks = tracks;
  m_checkAll = checkAll;
}

void CSelTrackGridListWnd::Fill() {
  duUnits_C& units = duUnits_C::Instance();
  // The unit goes into the shared duUnits_C first, because the row texts are formatted from it.
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  std::vector<CheckRow_S> rows;
  if (m_tracks) {
    rows.reserve(m_tracks->size());
    for (CSportTrack* track : *m_tracks) {
      // Tracks are matched by address, not by name; with check-all on, the preselection changes
      // nothing.
      const bool preselected = m_preselection && std::find(m_preselection->begin(), m_preselection->end(), track) !=
                                                     m_preselection->end();
      const std::array<QString, 4> texts = SelTrackRowTexts(*track, units);
      rows.push_back({track, m_checkAll || preselected, QStringList(texts.begin(), texts.end())});
    }
  }
  SetHeaders(Headers());
  SetRows(std::move(rows), m_checkAll);
}
