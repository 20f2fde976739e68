/*
 * Keeps one table of pages for the whole program, in which a page's id is also its row number.
 * Factories are written into the rows in place, so a pointer from FindPageRow stays valid and
 * shows later changes.
 */
#include "velorit/ui/frame/PageTable.h"

#include <array>

namespace {

std::array<PageRow_S, kPageCount>& Rows() {
  // Built on the first call. The rows must stay in the order of VeloritPage_E, because the lookups
  // index by id without comparing it.
  static std::array<PageRow_S, kPageCount> rows = {{
      {kPageActivities, 185, QStringLiteral(":/velorit/page-activities.png"), {}},
      {kPageSkiLapAnalysis, 606, QStringLiteral(":/velorit/page-ski-lap.png"), {}},
      {kPageLapAnalysis, 606, QStringLiteral(":/velorit/page-lap.png"), {}},
      {kPageHealth, 484, QStringLiteral(":/velorit/page-health.png"), {}},
      {kPageStatistics, 187, QStringLiteral(":/velorit/page-statistics.png"), {}},
      {kPageUserProfile, 189, QStringLiteral(":/velorit/page-profile.png"), {}},
      {kPageEquipment, 535, QStringLiteral(":/velorit/page-equipment.png"), {}},
  }};
  return rows;
}

}  // namespace

const PageRow_S* FindPageRow(int pageId) {
  if (pageId < 0 || pageId >= kPageCount) return nullptr;
  return &Rows()[static_cast<size_t>(pageId)];
}

void SetPageFactory(int pageId, PageFactory factory) {
  if (pageId < 0 || pageId >= kPageCount) return;
  Rows()[static_cast<size_t>(pageId)].factory = std::move(factory);
}

void ClearPageFactories() {
  for (PageRow_S& row : Rows()) row.factory = {};
}
