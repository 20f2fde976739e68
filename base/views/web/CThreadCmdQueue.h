#pragma once

#include <QString>

#include <deque>
#include <optional>

// The page commands of a page window, in arrival order. The page's calls arrive on the interface
// thread, which alone adds and takes them.
class CThreadCmdQueue {
 public:
  void Add(const QString& text) { m_commands.push_back(text); }
  // The oldest command, or none while nothing waits.
  std::optional<QString> Take();
  bool IsEmpty() const { return m_commands.empty(); }

 private:
  std::deque<QString> m_commands;
};
