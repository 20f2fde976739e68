#pragma once

#include <functional>

// Tells, from the thread of a save's file work, that the save waits for another program that holds
// the project's save lock.
using LockWait_F = std::function<void()>;
// The file work of a save (what follows the commit into the working copy); it tells a wait for the
// lock through the function it is given (empty: the wait is not told).
using Store_F = std::function<void(const LockWait_F& lockWait)>;
// Runs the file work, for example on a worker behind a progress window that shows what the work
// waits for; it returns once the work ended.
using StoreRun_F = std::function<void(const Store_F& store)>;

// Runs file work that touches no object of the interface thread (an export's copy and archive, an
// import's unpacking), for example on a worker behind a progress window; it returns once the work ended.
using FileWorkRun_F = std::function<void(const std::function<void()>& work)>;

// The work through the run, or on the calling thread when there is none.
inline void RunFileWork(const FileWorkRun_F& run, const std::function<void()>& work) {
  if (run)
    run(work);
  else
    work();
}

// The store through the run, or on the calling thread when there is none.
inline void RunStore(const StoreRun_F& run, const Store_F& store) {
  if (run)
    run(store);
  else
    store({});
}
