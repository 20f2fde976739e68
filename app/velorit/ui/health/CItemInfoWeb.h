#pragma once

#include <functional>

#include "velorit/ui/health/CHtmlInfoPane.h"
#include "velorit/CSportDate.h"

class CSportDateRecord;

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

  // Writes and shows the page of the day (the record may be null) in the unit settings.
  void ShowDayInfo(const CSportDate& date, const CSportDateRecord* record);
  // Stores the day the page shows and publishes the page.
  void ShowPage(const CSportDate& date, const std::u16string& page);
  // The folder of the page's button pictures, a local path ending in "/"; by default the "images"
  // folder of the program's web folder.
  void SetImageFolder(const QString& folder) { m_imageFolder = folder; }
  CSportDate GetShownDate() const { return m_shownDate; }

  // What the two commands run for the shown day.
  void SetEditInfoFn(std::function<void(const CSportDate&)> edit) { m_editInfo = std::move(edit); }
  void SetEditDietFn(std::function<void(const CSportDate&)> edit) { m_editDiet = std::move(edit); }

 protected:
  void OnPageCommand(const QString& command) override;

 private:
  QString m_imageFolder;
  CSportDate m_shownDate;
  std::function<void(const CSportDate&)> m_editInfo;
  std::function<void(const CSportDate&)> m_editDiet;
};
