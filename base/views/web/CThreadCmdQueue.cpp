/*
 * Hands out the waiting texts first in, first out, one per call.
 */
#include "CThreadCmdQueue.h"

std::optional<QString> CThreadCmdQueue::Take() {
  if (m_commands.empty()) return std::nullopt;
  QString text = std::move(m_commands.front());
  m_commands.pop_front();
  return text;
}
