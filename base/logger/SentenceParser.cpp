#include "SentenceParser.h"

#include "utText.h"

namespace {

int UpperHexValue(char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  return -1;
}

}  // namespace

void SentenceParser::Reset() {
  m_state = State::kWaiting;
  m_fields.clear();
  m_field.clear();
  m_checksum = 0;
  m_running = 0;
  m_dropped = 0;
}

void SentenceParser::EndField() {
  m_field.push_back('\0');
  m_fields.emplace_back(m_field.data());
  m_field.clear();
}

void SentenceParser::Drop() {
  m_fields.clear();
  m_field.clear();
  m_state = State::kWaiting;
  ++m_dropped;
}

bool SentenceParser::Push(char byte) {
  if (m_state == State::kComplete) m_state = State::kWaiting;
  switch (m_state) {
    case State::kWaiting:
      m_fields.clear();
      if (byte == '$') {
        m_state = State::kBody;
        m_field.clear();
        m_running = 0;
      }
      return false;
    case State::kBody:
      if (byte == ',') {
        m_running ^= static_cast<uint8_t>(byte);
        EndField();
      } else if (byte == '*') {
        EndField();
        m_state = State::kChecksumHigh;
      } else if (byte == '\r' || byte == '\n') {
        // A sentence without checksum ends here, without the field being read.
        m_field.clear();
        m_state = State::kLineEnd;
      } else if (byte == '\0') {
        // A NUL would cut the field's text short while the checksum still matched.
        Drop();
      } else if (static_cast<int32_t>(m_field.size()) >= kMaxField) {
        Drop();
      } else {
        m_field.push_back(byte);
        m_running ^= static_cast<uint8_t>(byte);
      }
      return false;
    case State::kChecksumHigh: {
      int high = utHexDigitValue(static_cast<unsigned char>(byte));
      if (high < 0) {
        Drop();
      } else {
        m_checksum = static_cast<uint8_t>(high << 4);
        m_state = State::kChecksumLow;
      }
      return false;
    }
    case State::kChecksumLow: {
      int low = UpperHexValue(byte);
      if (low < 0 || static_cast<uint8_t>(m_checksum | low) != m_running) {
        Drop();
      } else {
        m_checksum = static_cast<uint8_t>(m_checksum | low);
        m_state = State::kLineEnd;
      }
      return false;
    }
    case State::kLineEnd:
      if (byte == '\r' || byte == '\n') {
        m_state = State::kComplete;
        return true;
      }
      Drop();
      return false;
    case State::kComplete:
      break;
  }
  return false;
}
