#pragma once

#include <functional>

// The edits a window has taken from the user but not yet handed to the project: typed text that a
// timer applies a moment later, page commands waiting in a queue. A save, a copy, an export and a
// quit take them in first (FlushAll), so that the project holds every edit the user made before
// its work starts; while such a run holds the project (Freeze), a member applies nothing on its
// own and keeps its edits for after the run, when the end of the last freeze tells it (thawed).
// Interface thread only.
class PendingEdits {
 public:
  // A window's pending edits, for as long as the window lives; flush hands them to the project now,
  // thawed (when set) hears that the last freeze has ended.
  class Member {
   public:
    explicit Member(std::function<void()> flush, std::function<void()> thawed = {});
    ~Member();
    Member(const Member&) = delete;
    Member& operator=(const Member&) = delete;

   private:
    friend class PendingEdits;
    std::function<void()> m_flush;
    std::function<void()> m_thawed;
  };

  // Held by a run that stores, copies or reads the project (nested holds count).
  class Freeze {
   public:
    Freeze() { ++s_frozen; }
    ~Freeze() {
      if (--s_frozen == 0) Thawed();
    }
    Freeze(const Freeze&) = delete;
    Freeze& operator=(const Freeze&) = delete;
  };

  // Every member's edits into the project, frozen or not: the run about to begin asks for them.
  static void FlushAll();
  // A run holds the project: members keep their edits pending.
  static bool Frozen() { return s_frozen > 0; }

 private:
  // Tells the members that listen that the last freeze has ended.
  static void Thawed();
  // Calls that function of each member, once, of those still there when their turn comes.
  static void AskEach(std::function<void()> Member::*call);

  static inline int s_frozen = 0;
};
