#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

#include "HandOverQueue.h"
#include "WorkerThread.h"
#include "utList.h"
#include "utWString.h"

struct vrkLine_C;

// The import wizard's log read on a worker thread of its own. The worker fills the caller's line
// list and track-file name, then clears busy, which hands them over to the user-interface thread;
// progress is handed over to the user-interface thread, which sends the latest on as Progress when
// it polls (DeliverProgress), so the worker never touches a widget, never posts to the
// user-interface thread and never waits for it. What the read changes that the windows read (the journal, the
// open track files) the worker hands over, and Wait does it on the user-interface thread. A failed logger
// session is handed over as its code (LoggerResult), for the user-interface thread to show. Cancel stops the
// read at once, also while it waits for the logger; the destructor cancels and waits.
class ImportLogReader : public QObject {
  Q_OBJECT

 public:
  explicit ImportLogReader(QObject* parent = nullptr) : QObject(parent) {}
  ~ImportLogReader() override;

  // Starts the read into lines and projectName, which stay untouched by the caller until the
  // reader is no longer busy. Nothing while a read runs.
  void Start(utList_C<vrkLine_C*>* lines, utWString_C* projectName);
  // Cancels the read that runs; the next Start clears it.
  void Cancel() { m_worker.Stop(); }
  bool IsCancelled() const { return m_worker.Stopping(); }
  // Waits for the worker and does what it handed over; its results are then the caller's. Call
  // once the reader is no longer busy (the destructor excepted), so that the caller does not wait.
  void Wait();
  bool IsBusy() const { return !m_worker.Ended(); }
  // User-interface thread: sends the latest progress the read reported since the last call as
  // Progress; nothing when there is none.
  void DeliverProgress();
  // 0 when the last read succeeded.
  int32_t Result() const { return m_result; }
  // The logger session's code of the last read; 0 when the session did not fail.
  int32_t LoggerResult() const { return m_loggerResult; }

 signals:
  void Progress(int percent, const QString& text);

 private:
  // The worker's progress, handed over for the interface thread's read timer; false after a Cancel.
  bool OnReadProgress(int32_t percent, const utWString_C& text);

  HandOverQueue m_handedOver;
  HandOverQueue m_progress;
  int32_t m_result = 0;
  int32_t m_loggerResult = 0;
  // Last, so that it ends first (the destructor waits for it anyway).
  WorkerThread m_worker;
};
