#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QString>
#include <QStyleHints>
#include <QVariant>
#include <QWidget>

#include <optional>

#include "CWebBrowser2.h"

// The time of a test's press, in ms: a press that begins a click comes later than the
// double-click interval after the press before it, however long the machine took, so that the
// engine counts a double click only for the press sent as the second of one.
inline quint64 PressTime(QEvent::Type press) {
  static quint64 last = 0;
  last += press == QEvent::MouseButtonDblClick ? 1 : QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1;
  return last;
}

// A page window driven as the user drives it: clicks at points of the page (the map page's tools
// and lines among them), and scripts that read what the page shows. Base is a Qt test fixture (its
// waitFor runs the event loop).
template <class Base>
class PageDriving : public Base {
 protected:
  // The script's value; an invalid value when it gives none within ten seconds.
  QVariant Run(CWebBrowser2* browser, const QString& script) {
    std::optional<QVariant> result;
    browser->RunScript(script, [&](const QVariant& value) { result = value; });
    this->waitFor([&] { return result.has_value(); }, 10000);
    return result.value_or(QVariant());
  }

  // The window point of the page point a script gives as [x, y]; (-1, -1) for anything else.
  QPoint PagePoint(CWebBrowser2* browser, const QString& script) {
    const QVariantList xy = Run(browser, script).toList();
    return xy.size() == 2 ? QPoint(int(xy[0].toDouble()), int(xy[1].toDouble())) : QPoint(-1, -1);
  }

  // The widget that takes the engine's mouse input.
  static QWidget* Target(CWebBrowser2* browser) { return browser->focusProxy() ? browser->focusProxy() : browser; }

  // The mouse moves to the point and clicks there with the button; `press` is the press's kind,
  // MouseButtonDblClick for the second press of a double click.
  static void Click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    QEvent::Type press = QEvent::MouseButtonPress) {
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QMouseEvent down(press, local, global, button, button, Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
    const quint64 time = PressTime(press);
    for (QMouseEvent* event : {&move, &down, &up}) event->setTimestamp(time);
    QCoreApplication::sendEvent(target, &move);
    QCoreApplication::sendEvent(target, &down);
    QCoreApplication::sendEvent(target, &up);
  }
  static void Click(CWebBrowser2* browser, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                    QEvent::Type press = QEvent::MouseButtonPress) {
    Click(Target(browser), at, button, press);
  }

  // The mouse presses at `from`, moves to `to` in a few steps with the left button held, each step
  // given time to be drawn, and lets go there.
  void Drag(CWebBrowser2* browser, QPoint from, QPoint to) {
    QWidget* target = Target(browser);
    const quint64 time = PressTime(QEvent::MouseButtonPress);
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held, quint64 late) {
      QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, Qt::NoModifier);
      event.setTimestamp(time + late);
      QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, 0);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, 0);
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) {
      this->waitFor([] { return false; }, 60);
      send(QEvent::MouseMove, from + (to - from) * step / kSteps, Qt::NoButton, Qt::LeftButton, step);
    }
    this->waitFor([] { return false; }, 60);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, kSteps + 1);
  }

  // The window point of the middle of the map page's placemark icon of that POI id.
  QPoint MarkerPoint(CWebBrowser2* browser, int32_t poiId) {
    return PagePoint(browser, QStringLiteral("(function () { var r = CarvelloMap.placemarks()[%1].marker.getElement()"
                                             ".getBoundingClientRect(); return [r.left + r.width / 2,"
                                             " r.top + r.height / 2]; })()")
                                  .arg(poiId));
  }

  // Clicks the map page's tool of that element id and waits until the page is in its mode.
  bool ChooseMapTool(CWebBrowser2* browser, const QString& tool, const QString& mode) {
    Click(browser, PagePoint(browser, QStringLiteral("(function () { var r = document.getElementById('%1')"
                                                     ".getBoundingClientRect(); return [r.left + r.width / 2,"
                                                     " r.top + r.height / 2]; })()")
                                          .arg(tool)));
    return this->waitFor([&] { return Run(browser, QStringLiteral("CarvelloMap.mode()")).toString() == mode; });
  }

  // The window point half-way along a piece of the map page's line of that id, `below` pixels
  // lower: the piece that begins at the fraction `along` of the line's points.
  QPoint RoutePoint(CWebBrowser2* browser, int32_t lineId, double along, int below = 0) {
    return PagePoint(browser, QStringLiteral("(function () { var m = CarvelloMap.map(), l = CarvelloMap.lines()[%1]"
                                             ".own.getLatLngs(); var k = Math.min(Math.floor(%2 * (l.length - 1)),"
                                             " l.length - 2); var a = m.latLngToContainerPoint(l[k]),"
                                             " b = m.latLngToContainerPoint(l[k + 1]);"
                                             " var r = m.getContainer().getBoundingClientRect();"
                                             " return [r.left + (a.x + b.x) / 2, r.top + (a.y + b.y) / 2 + %3]; })()")
                                  .arg(lineId)
                                  .arg(along)
                                  .arg(below));
  }

  // The window point of the middle of the first piece of the map page's line of that id that the
  // page shows on top (no placemark over it), once two answers in a row agree (the map is not
  // moving); (-1, -1) when there is none.
  QPoint OpenLinePoint(CWebBrowser2* browser, int32_t lineId) {
    QPoint at(-1, -1);
    this->waitFor([&] {
      const QPoint was = at;
      at = OnTopLinePoint(browser, lineId);
      return at != QPoint(-1, -1) && at == was;
    });
    return at;
  }

  // True once the map page's map is as wide as its window: a resize moves what the map shows.
  bool MapHasWindowWidth(CWebBrowser2* browser) {
    return Run(browser, QStringLiteral("CarvelloMap.map().getSize().x === %1").arg(browser->width())).toBool();
  }

 private:
  QPoint OnTopLinePoint(CWebBrowser2* browser, int32_t lineId) {
    return PagePoint(browser, QStringLiteral("(function () { var m = CarvelloMap.map(), own = CarvelloMap.lines()[%1].own,"
                                             " l = own.getLatLngs(), r = m.getContainer().getBoundingClientRect();"
                                             " for (var k = 0; k + 1 < l.length; ++k) {"
                                             " var a = m.latLngToContainerPoint(l[k]), b = m.latLngToContainerPoint(l[k + 1]);"
                                             " var x = r.left + (a.x + b.x) / 2, y = r.top + (a.y + b.y) / 2;"
                                             " if (document.elementFromPoint(x, y) === own.getElement()) return [x, y]; }"
                                             " return null; })()")
                                  .arg(lineId));
  }
};
