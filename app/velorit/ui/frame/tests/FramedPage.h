#pragma once

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "velorit/ui/frame/PageTable.h"

// Makes a page object the way the frame holds it, in a 1280 x 800 window: its panes on the left
// (260 pixels wide, at their heights; 0 fills), its main window on the right. The navigator and
// the view are handed back when asked for.
inline std::unique_ptr<PageObj_V> MakeFramedPage(QWidget& window, const PageFactory& make, PageHost_V& host,
                                                 QWidget** navigatorOut = nullptr,
                                                 QWidget** viewOut = nullptr) {
  window.resize(1280, 800);
  auto* layout = new QHBoxLayout(&window);
  auto* navigator = new QWidget(&window);
  auto* view = new QWidget(&window);
  new QVBoxLayout(view);
  std::unique_ptr<PageObj_V> page = make(host, navigator, view);
  auto* left = new QVBoxLayout(navigator);
  for (const PagePane_S& pane : page->Panes()) {
    left->addWidget(pane.widget, pane.height ? 0 : 1);
    if (pane.height) pane.widget->setFixedHeight(pane.height);
  }
  navigator->setFixedWidth(260);
  view->layout()->addWidget(page->MainWindow());
  layout->addWidget(navigator);
  layout->addWidget(view, 1);
  if (navigatorOut) *navigatorOut = navigator;
  if (viewOut) *viewOut = view;
  return page;
}
