/*
 * Reads a logger's memory in 64 KB blocks over a serial port and turns the stored records into
 * points. AttachPort starts a reader thread that hands the received bytes to Take, while
 * ReadBlock, on the caller's thread, asks for one block and waits. The two meet in m_state,
 * m_expected and m_collected: the lock guards the buffer and its count, and the atomic state tells
 * the waiting side when the answer is whole. DecodeBlocks needs no port and works on the collected
 * memory alone.
 */
#include "CMtkBlockLink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "LoggerResult.h"
#include "utText.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// An odd state means an answer is awaited and the next even number means it is complete, so 5
// becomes 6. Take relies on this parity.
constexpr int32_t kBlockState = 5;
constexpr auto kBlockWait = milliseconds(8000);

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float ReadFloat(const uint8_t* p) {
  const uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                        (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The decimal text of a field of `width` bytes (it may end early at a NUL).
double FieldNumber(const uint8_t* p, size_t width) {
  char text[16] = {};
  // At most 15 bytes are copied, so the zeroed buffer keeps a closing NUL.
  std::memcpy(text, p, std::min(width, sizeof text - 1));
  return utAtof(text);
}

// Looks at the first four bytes only, whatever the length of the record behind them.
bool AllBytes(const uint8_t* p, uint8_t value) {
  return p[0] == value && p[1] == value && p[2] == value && p[3] == value;
}

// Seconds since 1970 of a DDMMYY date and HHMMSS time; 0 when they are not a valid time.
int64_t RecordTime(int32_t date, int32_t time) {
  // Date 250321 gives day 25, month 3, year 2021; with time 134509 the result is 1616679909.
  const std::chrono::year_month_day day{std::chrono::year(2000 + date % 100),
                                        std::chrono::month(static_cast<unsigned>(date / 100 % 100)),
                                        std::chrono::day(static_cast<unsigned>(date / 10000))};
  const int32_t hour = time / 10000, minute = time / 100 % 100, second = time % 100;
  if (date <= 0 || time < 0 || !day.ok() || hour > 23 || minute > 59 || second > 59) return 0;
  return std::chrono::sys_days(day).time_since_epoch().count() * int64_t{86400} + hour * 3600 + minute * 60 +
         second;
}

LogPoint RecordPoint(const uint8_t* record) {
  LogPoint point;
  point.time = RecordTime(static_cast<int32_t>(FieldNumber(record, 7)),
                          static_cast<int32_t>(FieldNumber(record + 7, 8)));
  point.height = ReadFloat(record + 15);
  point.speed = ReadFloat(record + 19);
  point.latitude = FieldNumber(record + 23, 10) / 100.0;
  if (record[33] == 'S') point.latitude = -point.latitude;
  point.longitude = FieldNumber(record + 34, 11) / 100.0;
  if (record[45] == 'W') point.longitude = -point.longitude;
  point.validity = 1;
  return point;
}

}  // namespace

CMtkBlockLink::~CMtkBlockLink() { Close(); }

void CMtkBlockLink::Close() {
  // The reader uses m_port without a lock, so it must be joined before the port goes. Clearing
  // m_stop afterwards lets the next reader run.
  if (m_reader.joinable()) {
    m_stop.store(true);
    m_reader.join();
    m_stop.store(false);
  }
  m_port.reset();
}

int32_t CMtkBlockLink::AttachPort(std::unique_ptr<CSerialPort> port, int32_t modelId) {
  Close();
  if (!port || !port->IsOpen() || modelId != kModelId) return LoggerResult::kNoConnection;
  m_port = std::move(port);
  m_portFailed.store(false);
  m_state.store(0);
  // The buffer gets its full size before the thread starts, since the reader writes into it
  // without the lock.
  m_receive.assign(kAnswerSize, 0);
  m_reader = std::thread(&CMtkBlockLink::ReaderLoop, this);
  return LoggerResult::kOk;
}

void CMtkBlockLink::ReaderLoop() {
  while (!m_stop.load()) {
    uint32_t got = 0;
    try {
      // A read returns with what came within the port's read time-out.
      got = m_port->Read(m_receive.data(), kAnswerSize);
    } catch (const CSerialException&) {
      m_portFailed.store(true, std::memory_order_release);
      std::this_thread::sleep_for(milliseconds(50));
      continue;
    }
    Take(m_receive.data(), got);
  }
}

void CMtkBlockLink::Take(const uint8_t* bytes, uint32_t count) {
  std::lock_guard<std::mutex> hold(m_lock);
  const int32_t state = m_state.load(std::memory_order_acquire);
  // Bytes that arrive while no answer is awaited, or after it is complete, are dropped, so they
  // can't shift the next block.
  if (state % 2 == 0) return;
  const uint32_t taken = std::min(count, m_expected);
  m_collected.insert(m_collected.end(), bytes, bytes + taken);
  m_expected -= taken;
  if (m_expected == 0) m_state.store(state + 1, std::memory_order_release);
}

int32_t CMtkBlockLink::ReadBlock(int32_t block, utByteBuf_C& memory) {
  {
    // The state is armed before the request goes out; otherwise the first bytes of a quick answer
    // would be dropped by Take.
    std::lock_guard<std::mutex> hold(m_lock);
    m_collected.clear();
    m_expected = kAnswerSize;
    m_state.store(kBlockState, std::memory_order_release);
  }
  char request[64];
  const int length = std::snprintf(request, sizeof request, "$LOG_DATA_READ,%d,%d\r\n", block, block);
  try {
    m_port->Write(request, static_cast<uint32_t>(length));
  } catch (const CSerialException&) {
    m_portFailed.store(true, std::memory_order_release);
  }
  const auto start = Clock::now();
  while (m_state.load(std::memory_order_acquire) != kBlockState + 1 && !m_portFailed.load() &&
         Clock::now() - start <= kBlockWait) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  std::lock_guard<std::mutex> hold(m_lock);
  // Only the first 65536 of the 65540 bytes go to memory; the last four are left out.
  const bool ok = m_state.load() == kBlockState + 1 && m_collected.size() == kAnswerSize &&
                  memory.Append(static_cast<int>(kBlockSize), m_collected.data());
  m_state.store(0, std::memory_order_release);
  m_expected = 0;
  return ok ? LoggerResult::kOk : LoggerResult::kNoValidAnswer;
}

int32_t CMtkBlockLink::ReadBlocks(LoggerProgress& progress, utByteBuf_C& memory) {
  const int32_t start = progress.GetCurrent();
  const int32_t target = progress.GetTarget();
  progress.Report(start, LoggerStage::kReadLog);
  int32_t result = HasPort() ? LoggerResult::kOk : LoggerResult::kNoConnection;
  for (int32_t block = 0; block < kBlockCount && result == LoggerResult::kOk; ++block) {
    if (progress.HasCallback()) {
      // 0.03125 is 1/32. From 10 to 90, the first block reports 12 (10 + 2.5, cut) and the last is
      // held at 89, so the target is reported only after the loop.
      const int32_t percent =
          std::min(start + static_cast<int32_t>((target - start) * (block + 1) * 0.03125), target - 1);
      progress.Set(percent, target);
      if (!progress.Report(percent, LoggerStage::kRecords, block + 1, kBlockCount)) {
        result = LoggerResult::kCancelled;
        break;
      }
    }
    result = ReadBlock(block, memory);
  }
  progress.Set(target, target);
  progress.Report(target, LoggerStage::kReadLog);
  return result;
}

int32_t CMtkBlockLink::DecodeBlocks(const uint8_t* data, size_t length, LogPointList& points) {
  if (data == nullptr || length == 0 || length % kBlockSize != 0) return 0;
  int32_t added = 0;
  for (size_t base = 0; base < length; base += kBlockSize) {
    const uint8_t* block = data + base;
    const uint32_t first = Read16(block);
    const uint32_t end = Read16(block + 2);
    if (first == 0xFFFF || first >= end) continue;
    bool marker = false;
    // The extent check keeps record[45], the last byte RecordPoint reads, inside the block, so the
    // highest usable offset is 65490 even when the stored end is larger.
    for (uint32_t offset = first; offset < end && offset + kRecordExtent <= kBlockSize;
         offset += kRecordStep) {
      const uint8_t* record = block + offset;
      if (AllBytes(record, 0xFF)) break;
      // Such an entry is no point itself: it marks the next record of the same block, and the mark
      // is spent even if AddMarked does not take that point.
      if (AllBytes(record, 0xAA)) {
        marker = true;
        continue;
      }
      LogPoint point = RecordPoint(record);
      if (points.AddMarked(point, false, false, marker)) ++added;
      marker = false;
    }
  }
  return added;
}
