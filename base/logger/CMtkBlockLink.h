#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CSerialPort.h"
#include "LogPointList.h"
#include "LoggerProgress.h"
#include "utByteBuf.h"

// The link to the one PTSI/PMTK model whose log memory is read in raw 64 KB blocks: an unframed
// request per block, answered by the block and four more bytes. Takes over the identification
// link's port.
class CMtkBlockLink {
 public:
  static constexpr int32_t kModelId = 12;
  static constexpr int32_t kBlockCount = 32;
  static constexpr uint32_t kBlockSize = 0x10000;
  static constexpr uint32_t kAnswerSize = 65540;
  static constexpr uint32_t kRecordStep = 36;
  // The record's bytes reach its west letter at this offset.
  static constexpr uint32_t kRecordExtent = 46;

  CMtkBlockLink() = default;
  ~CMtkBlockLink();
  CMtkBlockLink(const CMtkBlockLink&) = delete;
  CMtkBlockLink& operator=(const CMtkBlockLink&) = delete;

  // 1 unless the port is open and the model is the block model.
  int32_t AttachPort(std::unique_ptr<CSerialPort> port, int32_t modelId);
  void Close();
  bool HasPort() const { return m_port != nullptr; }

  // Every block into the memory file: 0, 2 (a block did not arrive whole in 8 s) or 12 (cancelled).
  int32_t ReadBlocks(LoggerProgress& progress, utByteBuf_C& memory);

  // The points of a memory file of whole blocks; the number added (0 for a file that is empty or
  // not a whole number of blocks). Every read stays inside its block, whatever offsets it holds.
  static int32_t DecodeBlocks(const uint8_t* data, size_t length, LogPointList& points);

 private:
  int32_t ReadBlock(int32_t block, utByteBuf_C& memory);
  void ReaderLoop();
  void Take(const uint8_t* bytes, uint32_t count);

  std::unique_ptr<CSerialPort> m_port;
  std::thread m_reader;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_portFailed{false};
  std::atomic<int32_t> m_state{0};
  std::mutex m_lock;
  uint32_t m_expected = 0;
  std::vector<uint8_t> m_collected;
  std::vector<uint8_t> m_receive;
};
