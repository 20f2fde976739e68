#pragma once

#include <functional>

#include "CHtmlInfoPane.h"
#include "CSportDate.h"

// The day information pane of the health calendar. Its page has two commands, "cmd:editInfo"
// (the health diary of the shown day) and "cmd:editDietRecord" (its diet record table); each runs
// what the owner hooked for it.
class CItemInfoWeb : public CHtmlInfoPane {
  Q_OBJECT

 public:
  static constexpr const char16_t* kEditInfoCommand = u"editInfo";
  static constexpr const char16_t* kEditDietCommand = u"editDietRecord";

  explicit CItemInfoWeb(QWidget* parent = nullptr);

  // The page counter and file names of this class: "CalendarItemInfoTempFile%d.htm".
  static PageFileRing& Files();

  // Stores the day the page shows and publishes the page.
  void ShowPage(const CSportDate& date, const std::u16string& page);
  CSportDate GetShownDate() const { return m_shownDate; }

  // What the two commands run for the shown day.
  void SetEditInfoFn(std::function<void(const CSportDate&)> edit) { m_editInfo = std::move(edit); }
  void SetEditDietFn(std::function<void(const CSportDate&)> edit) { m_editDiet = std::move(edit); }

 protected:
  void OnPageCommand(const QString& command) override;

 private:
  CSportDate m_shownDate;
  std::function<void(const CSportDate&)> m_editInfo;
  std::function<void(const CSportDate&)> m_editDiet;
};
