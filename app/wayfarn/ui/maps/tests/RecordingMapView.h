#pragma once

#include <QSize>
#include <QStringList>

#include "wayfarn/ui/maps/CGoogleMapView.h"

// A map view whose page functions are recorded, with an engine and its own page shown.
class RecordingMapView : public CGoogleMapView {
 public:
  QStringList calls;
  bool ownPage = true;

 protected:
  void Call(const QString& function, const QStringList& args) override {
    calls << function + u'(' + args.join(u'|') + u')';
  }
  bool HasEngine() const override { return true; }
  bool ShowsOwnPage() const override { return ownPage; }
  QSize MapSize() const override { return QSize(800, 600); }
};
