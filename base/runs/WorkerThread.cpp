/*
 * Runs one work at a time on a std::thread, with atomic flags for stop and end.
 */
#include "WorkerThread.h"

WorkerThread::~WorkerThread() {
  Stop();
  Join();
}

void WorkerThread::Start(Work_F work) {
  // Must come first: the former work still reads m_stop, and assigning over a joinable std::thread
  // terminates the program.
  Join();
  m_stop = false;
  m_ended = false;
  m_thread = std::thread([this, work = std::move(work)] {
    work(m_stop);
    m_ended = true;
  });
}

void WorkerThread::Join() {
  if (m_thread.joinable()) m_thread.join();
}
