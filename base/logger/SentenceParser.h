#pragma once

#include <cstdint>
#include <vector>

#include "utAString.h"

// Turns the bytes from a logger into framed sentences ("$", comma fields, "*", two hexadecimal
// digits, CR or LF) split into fields. A sentence that ends with CR or LF where "*" and checksum
// should come is complete without its last field. A sentence with a bad checksum, a field longer
// than kMaxField, or a stray byte where the format allows none is dropped whole and counted; bytes
// outside sentences are ignored.
class SentenceParser {
 public:
  static constexpr int32_t kMaxField = 4351;

  // Takes one byte; true when it completed a sentence, whose fields then stay readable until the
  // next byte is pushed.
  bool Push(char byte);

  // Fields of the sentence being read (after a true Push: of the whole sentence); the first is the
  // talker and command word without "$".
  std::vector<utAString_C>& Fields() { return m_fields; }
  // Sentences dropped since the parser was made or reset.
  uint32_t GetDroppedCount() const { return m_dropped; }
  void Reset();

 private:
  enum class State { kWaiting, kBody, kChecksumHigh, kChecksumLow, kLineEnd, kComplete };

  void EndField();
  void Drop();

  State m_state = State::kWaiting;
  std::vector<utAString_C> m_fields;
  std::vector<char> m_field;
  uint8_t m_checksum = 0;
  uint8_t m_running = 0;
  uint32_t m_dropped = 0;
};
