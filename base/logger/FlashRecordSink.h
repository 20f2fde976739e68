#pragma once

#include "LogRecord.h"

// Takes the records of a flash log walk one by one, in order, as they are decoded.
class FlashRecordSink {
 public:
  virtual ~FlashRecordSink() = default;
  // The next record; false stops the walk.
  virtual bool TakeRecord(const LogRecord& record) = 0;
};
