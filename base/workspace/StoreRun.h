#pragma once

#include <functional>

// Runs the file work of a save (what follows the commit into the working copy), for example on a
// worker behind a progress window; it returns once the work ended.
using StoreRun_F = std::function<void(const std::function<void()>& store)>;

// The store through the run, or on the calling thread when there is none.
inline void RunStore(const StoreRun_F& run, const std::function<void()>& store) {
  if (run)
    run(store);
  else
    store();
}
