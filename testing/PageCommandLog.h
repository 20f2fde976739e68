#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace testsupport {

// A page window (a subclass of oxWebBrowser) that keeps its page's commands as they arrive, then
// handles them as the window does.
template <class Window>
class PageCommandLog : public Window {
 public:
  bool OnPageCommand(const QString& text, int32_t* handled) override {
    commands << text;
    return Window::OnPageCommand(text, handled);
  }
  QStringList commands;
};

}  // namespace testsupport
