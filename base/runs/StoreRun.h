#pragma once

#include <functional>

// Tells, from the thread of a project's file work, that the work waits for another program that
// holds the project's save lock.
using LockWait_F = std::function<void()>;
// A project's file work: what a save stores after its commit into the working copy, a copy under
// another name, an export's copy and archive, an import's unpacking. It tells a wait for the lock
// through the function it is given (empty: the wait is not told); work that waits for no lock
// leaves it unused.
using Store_F = std::function<void(const LockWait_F& lockWait)>;
// Runs such work, for example on a worker behind a progress window that shows what the work waits
// for; it returns once the work ended.
using StoreRun_F = std::function<void(const Store_F& store)>;

// The work through the run, or on the calling thread when there is none.
inline void RunStore(const StoreRun_F& run, const Store_F& store) {
  if (run)
    run(store);
  else
    store({});
}

// Work that waits for no lock (an open's copy and reading, a folder's deletion) through the run.
inline void RunFileWork(const StoreRun_F& run, const std::function<void()>& work) {
  RunStore(run, [&work](const LockWait_F&) { work(); });
}

// Work that changes what the interface thread owns (a save's commit), run on that thread: it calls
// the function it is given after each block of its own, so that the windows paint meanwhile.
using HereWork_F = std::function<void(const std::function<void()>& betweenBlocks)>;
// Runs such work, for example behind a progress window; it returns once the work ended.
using HereRun_F = std::function<void(const HereWork_F& work)>;

// The work through the run, or without pauses when there is none.
inline void RunHere(const HereRun_F& run, const HereWork_F& work) {
  if (run)
    run(work);
  else
    work([] {});
}
