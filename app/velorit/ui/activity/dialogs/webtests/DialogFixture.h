#pragma once

#include <QWebEnginePage>

#include <filesystem>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ui/activity/tests/ActivityFixture.h"
#include "velorit/ui/activity/dialogs/CTrackPlayPropWeb.h"
#include "velorit/ui/activity/dialogs/CMarkersInfoWeb.h"
#include "velorit/ui/mappage/MapPageHosts.h"
#include "PageTestSupport.h"

// The activity fixture for the activity windows: the page counters start at 0, the hooks are
// cleared afterwards, and pages can be waited for and their cells read back.
class DialogFixture : public ActivityFixture {
 protected:
  DialogFixture() {
    CTrackPlayPropWeb::ResetFileCounter();
    CMarkersInfoWeb::ResetFileCounter();
  }
  ~DialogFixture() override {
    SetActivityDialogHooks({});
    MapPageHosts::Get() = MapPageHosts();
  }

  // Whether the active user's activities hold the activity.
  bool Listed(const CSportTrack* track) const {
    utList_C<CSportTrack*> list;
    user->QueryTracks(CSportTrackFilter(), list, false);
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
      if (utList_C<CSportTrack*>::GetNext(pos) == track) return true;
    return false;
  }
  static bool Loaded(CInfoPaneWeb& pane) {
    return !pane.LastPageAddress().isEmpty() && !pane.IsLoading() &&
           DocumentLoaded(*pane.page(), QUrl(pane.LastPageAddress()));
  }
  // The inner HTML of the element of the pane's page, once the scripts sent before have run.
  static std::string Cell(CInfoPaneWeb& pane, const char* id) {
    QString text;
    bool done = false;
    pane.RunScript(QStringLiteral("document.getElementById('%1').innerHTML").arg(QLatin1String(id)),
                   [&](const QVariant& value) {
                     text = value.toString();
                     done = true;
                   });
    waitFor([&] { return done; });
    return text.toStdString();
  }
};
