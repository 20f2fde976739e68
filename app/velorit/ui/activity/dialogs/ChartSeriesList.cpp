/*
 * Fills a combo box with chart series in the display language and reads back the code stored with
 * the selected item.
 */
#include "velorit/ui/activity/dialogs/ChartSeriesList.h"

#include <QComboBox>

#include "velorit/ActivityDialogStrings.h"
#include "GraphSeriesType.h"
#include "LangText.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/VeloritShellStrings.h"

namespace ChartSeriesList {

void Fill(QComboBox* list, bool withBlank) {
  struct Item {
    uint32_t text;
    int code;
  };
  static constexpr Item kItems[] = {
      {IDS_TAB_SPEED, kGraphSpeed},           {IDS_SERIES_ALTITUDE, kGraphAltitude},
      {IDS_TAB_DISTANCE, kGraphDistance},     {IDS_TAB_TIME, kGraphTime},
      {IDS_SERIES_ACCELERATION, kGraphAcceleration}, {IDS_STAT_TOTAL_ASCENT, kGraphTotalAscent},
      {IDS_SERIES_SRTM_ELEVATION, kGraphEarthElevation},
  };
  const int selected = list->currentIndex();
  // Clearing and refilling move the current index, which listeners must not take for a choice.
  const QSignalBlocker blocker(list);
  list->clear();
  if (withBlank) list->addItem(QStringLiteral(" "), 0);
  for (const Item& item : kItems) list->addItem(LangText(item.text), item.code);
  // The position is kept, not the code. A list that was empty gives -1, so its first fill leaves
  // nothing selected and SelectedCode returns 0.
  list->setCurrentIndex(selected);
}

int SelectedCode(const QComboBox* list) { return list->currentIndex() < 0 ? 0 : list->currentData().toInt(); }

}  // namespace ChartSeriesList
