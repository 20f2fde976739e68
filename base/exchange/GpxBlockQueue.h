#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ImportXmlTrackFile.h"
#include "LogPointList.h"

// The blocks of a GPX file read on one thread and taken on another, in document order, with the
// names of trks that came after their first point. At most kWaiting blocks wait: the reader waits
// only while that many are queued and the taker only while none is, so the two never wait on
// each other at once. Once the taker stops, the reader's next hand-over stops the read.
class GpxBlockQueue final : public GpxPointSink {
 public:
  static constexpr size_t kWaiting = 4;

  // One hand-over: a block of points and the share of the file read, or a late trk name.
  struct Item {
    std::unique_ptr<LogPointList> points;
    double shareRead = 0.0;
    std::u16string trackName;
  };

  // The reader's side.
  int32_t TakePoints(const LogPointList& points, double shareRead) override;
  void NameTrack(const char16_t* name) override;
  // Ends the queue with the result of the read.
  void Close(int32_t result);

  // The taker's side: the next item, false once the queue is closed and empty.
  bool Next(Item& item);
  // Gives a block's list back for the reader to fill again.
  void Recycle(std::unique_ptr<LogPointList> points);
  // Stops the reader at its next hand-over and drops what waits.
  void Stop();
  // The result the reader closed the queue with.
  int32_t GetResult() const;

 private:
  // Queues the item; false when the taker has stopped.
  bool Push(Item item);

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<Item> m_items;
  std::vector<std::unique_ptr<LogPointList>> m_spare;
  bool m_closed = false;
  bool m_stopped = false;
  int32_t m_result = 0;
};
