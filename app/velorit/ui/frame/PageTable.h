#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CSportDate;
class CSportTrack;
class QWidget;

// Velorit's pages. The navigator shows page 2 only while "RacingDevice" is on.
enum VeloritPage_E : int {
  kPageActivities = 0,
  kPageSkiLapAnalysis = 1,
  kPageLapAnalysis = 2,
  kPageHealth = 3,
  kPageStatistics = 4,
  kPageUserProfile = 5,
  kPageEquipment = 6,
  kPageCount = 7,
};

// What a page may ask of the frame that holds it.
class PageHost_V {
 public:
  virtual ~PageHost_V() = default;
  // Shows the page (with the theme of that page) and returns the page shown before.
  virtual int SelectPage(int pageId) = 0;
  virtual int GetActivePageId() const = 0;
};

// One pane of a page's navigator item: a window the page made as a child of the navigator, with a
// caption above it (string id, 0 for none) and a fixed height in pixels (0 fills what is left).
struct PagePane_S {
  uint32_t captionId = 0;
  int height = 0;
  QWidget* widget = nullptr;
};

// A page object: made when the page is first shown and destroyed with the frame. It owns the
// page's logic; its windows are Qt children of the navigator (panes) and of the child view (main
// window).
class PageObj_V {
 public:
  virtual ~PageObj_V() = default;
  // The window shown over the right pane while the page is active.
  virtual QWidget* MainWindow() = 0;
  // The panes of the page's navigator item, top to bottom.
  virtual std::vector<PagePane_S> Panes() = 0;
  // The page has just become the active one.
  virtual void OnPageShown() {}
  // The display language changed: set the page's own texts again.
  virtual void ReloadLanguage() {}
  // A calendar day of workouts was picked: show that day (the Activities page).
  virtual void SelectDay(const CSportDate& day) { (void)day; }
  // The page was made after the activity was picked on another page: pick it too (the pages
  // with an activity tree).
  virtual void CatchUpActivity(CSportTrack* track) { (void)track; }
};

// Makes a page's object; `navigator` parents the panes, `view` parents the main window.
using PageFactory = std::function<std::unique_ptr<PageObj_V>(PageHost_V& host, QWidget* navigator,
                                                             QWidget* view)>;

// One row of the page table. The frame's own rows give every page its caption and icons; a page's
// library adds its object by calling SetPageFactory before the frame is built (from main.cpp). A
// page without a factory shows a white placeholder with its caption.
struct PageRow_S {
  int id = 0;
  uint32_t captionId = 0;
  QString icon;  // resource path of the page's picture, drawn at 24 and 16 px
  PageFactory factory;
};

// The row of a page id, or null for an id outside 0..6.
const PageRow_S* FindPageRow(int pageId);

// Installs (or, with an empty factory, removes) the object factory of a page; ids outside 0..6
// are ignored.
void SetPageFactory(int pageId, PageFactory factory);

// Removes every factory (for tests).
void ClearPageFactories();
