#include "PageTable.h"

#include <array>

namespace {

std::array<PageRow_S, kPageCount>& Rows() {
  static std::array<PageRow_S, kPageCount> rows = {{
      {kPageActivities, 185, QStringLiteral(":/velorit/page-activities-24.svg"),
       QStringLiteral(":/velorit/page-activities-16.svg"), {}},
      {kPageSkiLapAnalysis, 606, QStringLiteral(":/velorit/page-ski-lap-24.svg"),
       QStringLiteral(":/velorit/page-ski-lap-16.svg"), {}},
      {kPageLapAnalysis, 606, QStringLiteral(":/velorit/page-lap-24.svg"),
       QStringLiteral(":/velorit/page-lap-16.svg"), {}},
      {kPageHealth, 484, QStringLiteral(":/velorit/page-health-24.svg"),
       QStringLiteral(":/velorit/page-health-16.svg"), {}},
      {kPageStatistics, 187, QStringLiteral(":/velorit/page-statistics-24.svg"),
       QStringLiteral(":/velorit/page-statistics-16.svg"), {}},
      {kPageUserProfile, 189, QStringLiteral(":/velorit/page-profile-24.svg"),
       QStringLiteral(":/velorit/page-profile-16.svg"), {}},
      {kPageEquipment, 535, QStringLiteral(":/velorit/page-equipment-24.svg"),
       QStringLiteral(":/velorit/page-equipment-16.svg"), {}},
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
