#include "LogRecord.h"

#include <new>
#include <utility>

#include "FlashLogDecoder.h"

void LogRecord::Clear() {
  std::vector<LogSatellite> table = std::move(satellites);
  table.clear();
  *this = LogRecord();
  satellites = std::move(table);
}

void LogRecord::SetNsat(uint16_t value) {
  nsat = value;
  const size_t inView = value & 0xFFu;
  if (satellites.size() < inView) satellites.resize(inView);
}

void LogRecord::SetSatellite(size_t index, const LogSatellite& satellite) {
  if (satellites.size() <= index) satellites.resize(index + 1);
  satellites[index] = satellite;
}

int LogRecordList::LoadFromMemory(const uint8_t* data, size_t length) {
  if (data == nullptr || length == 0) return 0;
  FlashLogDecoder decoder(data, length);
  return decoder.DecodeRecords(*this);
}

bool LogRecordList::Append(const LogRecord& record) {
  try {
    const size_t block = m_count / kGrowth;
    if (block == m_blocks.size()) {
      m_blocks.emplace_back();
      m_blocks.back().reserve(kGrowth);
    }
    m_blocks[block].push_back(record);
  } catch (const std::bad_alloc&) {
    return false;
  }
  ++m_count;
  return true;
}

const LogRecord& LogRecordList::GetAt(int index) const {
  static const LogRecord empty;
  if (m_count == 0) return empty;
  if (index < 0 || static_cast<size_t>(index) >= m_count) return At(0);
  return At(static_cast<size_t>(index));
}

void LogRecordList::Clear() {
  for (std::vector<LogRecord>& block : m_blocks) block.clear();
  m_count = 0;
}
