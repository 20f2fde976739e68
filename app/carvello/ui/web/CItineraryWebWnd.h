#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "oxWebBrowser.h"
#include "utMsgHub.h"

class CPlaceMark;
class CPlanRoute;
class utJsonValue_C;

// The itinerary page of the route the user last chose: its sections with times, distances and
// climbs as a table; the page's changes of the start, the section times and the placemark
// descriptions go back to the plan. Runs on the "cmd:" navigation channel (engine 1).
class CItineraryWebWnd : public oxWebBrowser {
 public:
  CItineraryWebWnd();
  ~CItineraryWebWnd() override;

  // Records both and writes the page; while the window is hidden the rebuild waits.
  void ShowRoute(CPlaceMark* placeMark, CPlanRoute* route);
  // Marks a placemark of the shown route in the page.
  void SelectPlacemark(CPlaceMark* placeMark);
  void RefreshIfPending();
  bool OnPageCommand(const QString& text, int32_t* handled) override;
  bool OnReloadPage() override;

  CPlanRoute* ShownRoute() const { return m_route; }
  bool IsRebuildPending() const { return m_pending; }
  int32_t ListenerId() const { return m_listener; }
  // The page file last written; empty before.
  const QString& PageFile() const { return m_pageFile; }

 protected:
  // True while the page window is on screen: only then is the page written.
  virtual bool IsShown() const;

 private:
  using Handler = bool (CItineraryWebWnd::*)(const utJsonValue_C&);
  struct Command {
    const char16_t* name;
    Handler handler;
  };
  static const Command kCommands[4];

  bool OnInitItinerary(const utJsonValue_C& arg);
  // Hands the page the route's sections as they are now.
  void SendContents();
  bool OnUpdateItinerary(const utJsonValue_C& arg);
  bool OnQuerySelPlacemark(const utJsonValue_C& arg);
  bool OnSelPlanSection(const utJsonValue_C& arg);

  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void HubMessage(int32_t code, utHubParam_C param);

  bool m_pending = true;
  CPlanRoute* m_route = nullptr;
  CPlaceMark* m_selected = nullptr;
  bool m_echoGuard = false;
  // The placemark description each row of the page shows (empty for a row without one): a row
  // names the placemark that ends its section, the last row the one that starts it, so two rows
  // can show one placemark, and only the row the user changed carries its new text.
  std::vector<std::u16string> m_shownDescs;
  int32_t m_listener = 0;
  QString m_pageFile;
  // The page has its contents: an elevation tile that arrives later updates the climbs.
  bool m_contentsSent = false;
  QObject m_tileWatch;
};
