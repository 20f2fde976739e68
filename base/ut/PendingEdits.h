#pragma once

#include <functional>

// The edits a window has taken from the user but not yet handed to the project: typed text that a
// timer applies a moment later, page commands waiting in a queue. A save, a copy, an export and a
// quit take them in first (FlushAll), so that the project holds every edit the user made before
// its work starts; while such a run holds the project (Freeze), a member applies nothing on its
// own and keeps its edits for after the run. Interface thread only.
class PendingEdits {
 public:
  // A window's pending edits, for as long as the window lives; flush hands them to the project now.
  class Member {
   public:
    explicit Member(std::function<void()> flush);
    ~Member();
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;

   private:
    friend class PendingEdits;
    std::function<void()> m_flush;
  };

  // Held by a run that stores, copies or reads the project (nested holds count).
  class Freeze {
   public:
    Freeze() { ++s_frozen; }
    ~Freeze() { --s_frozen; }
    Freeze(const Freeze&) = delete;
    Freeze& operator=(const Freeze&) = delete;
  };

  // Every member's edits into the project, frozen or not: the run about to begin asks for them.
  static void FlushAll();
  // A run holds the project: members keep their edits pending.
  static bool Frozen() { return s_frozen > 0; }

 private:
  static inline int s_frozen = 0;
};
