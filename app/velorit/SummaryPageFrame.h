#pragma once

#include <cstdint>
#include <string>

// The frame shared by the five activity summary pages: the head with its style and the scripts
// whose links navigate to "switch:<tab>" and "cmd:editInfo" / "cmd:editEquip", the tab bar, and
// the Edit button. The tab and button pictures come from imageFolder (an address ending in "/").
namespace SummaryPageFrame {

enum Tab : int32_t { kSummaryTab = 0, kTimeTab, kDistanceTab, kSpeedTab, kElevationTab };

void WritePageHead(std::u16string& page, const std::u16string& imageFolder);
// The five tabs with the page's own marked as selected; an index outside 0..4 marks none.
void WriteTabBar(std::u16string& page, int32_t pageIndex);
// The style rules of the Edit button, with its two pictures.
void WriteSquareButtonRules(std::u16string& page, const std::u16string& imageFolder);
// The Edit button calling editInfo() or editEquip().
void WriteEditButton(std::u16string& page, const char16_t* function);

}  // namespace SummaryPageFrame
