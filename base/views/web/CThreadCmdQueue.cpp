#include "CThreadCmdQueue.h"

void CThreadCmdQueue::Add(const QString& text) {
  ++m_busy;
  {
    const std::lock_guard<std::mutex> hold(m_lock);
    m_commands.push_back(text);
  }
  --m_busy;
}

std::optional<QString> CThreadCmdQueue::Take() {
  if (IsBusy()) return std::nullopt;
  const std::lock_guard<std::mutex> hold(m_lock);
  if (m_commands.empty()) return std::nullopt;
  QString text = std::move(m_commands.front());
  m_commands.pop_front();
  return text;
}

bool CThreadCmdQueue::IsEmpty() const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_commands.empty();
}
