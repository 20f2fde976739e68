#pragma once

#include <functional>
#include <memory>

class CGoogleMapHtmlCtrl;
class CSportTrack;
class CTabPageWnds;
class QWidget;

// The map page of an activity window: a container without tab strip holding one map page control
// of the engine setting as its page "Google Map". A rebuild makes the control anew, with its
// default options and then the owner's, and may show an activity on it.
class ActivityMapTab {
 public:
  using Configure = std::function<void(CGoogleMapHtmlCtrl& map)>;

  ActivityMapTab(QWidget* parent, Configure configure);
  ~ActivityMapTab();

  // Drops the old control, makes the new one, configures it and, with show, shows the activity.
  void Rebuild(bool show, CSportTrack* track);
  void Show(CSportTrack* track);

  CTabPageWnds* Container() const { return m_container; }
  CGoogleMapHtmlCtrl* Map() const { return m_map.get(); }

 private:
  CTabPageWnds* m_container;
  Configure m_configure;
  std::unique_ptr<CGoogleMapHtmlCtrl> m_map;
};
