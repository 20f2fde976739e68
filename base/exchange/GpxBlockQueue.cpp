/*
 * Passes items from a reading thread to a taking thread, with one mutex guarding all state and one
 * condition variable waking both sides. Point lists travel in a circle: filled here, moved out by
 * the taker, then given back as spares.
 */
#include "GpxBlockQueue.h"

#include <utility>

int32_t GpxBlockQueue::TakePoints(const LogPointList& points, double shareRead) {
  Item item;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_spare.empty()) {
      item.points = std::move(m_spare.back());
      m_spare.pop_back();
    }
  }
  // Filling happens outside the lock, so the taker isn't held up by the copy. The copy is needed
  // because GpxTrackReader clears its own list after each hand-over.
  if (!item.points) item.points = std::make_unique<LogPointList>(false);
  item.points->Clear();
  if (!item.points->Append(points)) return TrackImportResult::kUnreadable;
  item.shareRead = shareRead;
  return Push(std::move(item)) ? 0 : TrackImportResult::kUnreadable;
}

void GpxBlockQueue::NameTrack(const char16_t* name) {
  Item item;
  // An item without points is what marks a name for the taker, even an empty one.
  item.trackName = name ? name : u"";
  Push(std::move(item));
}

bool GpxBlockQueue::Push(Item item) {
  std::unique_lock<std::mutex> hold(m_lock);
  // With 4 items queued a fifth waits here; testing m_stopped lets Stop release it.
  m_changed.wait(hold, [this] { return m_stopped || m_items.size() < kWaiting; });
  if (m_stopped) return false;
  m_items.push_back(std::move(item));
  m_changed.notify_all();
  return true;
}

void GpxBlockQueue::Close(int32_t result) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_closed = true;
  m_result = result;
  m_changed.notify_all();
}

bool GpxBlockQueue::Next(Item& item) {
  std::unique_lock<std::mutex> hold(m_lock);
  m_changed.wait(hold, [this] { return m_closed || !m_items.empty(); });
  // Items queued before Close are still delivered: with two left, two calls succeed and the third
  // returns false.
  if (m_items.empty()) return false;
  item = std::move(m_items.front());
  m_items.pop_front();
  m_changed.notify_all();
  return true;
}

void GpxBlockQueue::Recycle(std::unique_ptr<LogPointList> points) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (points && m_spare.size() < kWaiting) m_spare.push_back(std::move(points));
}

void GpxBlockQueue::Stop() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_stopped = true;
  m_items.clear();
  m_changed.notify_all();
}

int32_t GpxBlockQueue::GetResult() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_result;
}
