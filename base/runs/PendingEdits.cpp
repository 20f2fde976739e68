#include "PendingEdits.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<PendingEdits::Member*>& Members() {
  static std::vector<PendingEdits::Member*> members;
  return members;
}

}  // namespace

PendingEdits::Member::Member(std::function<void()> flush, std::function<void()> thawed)
    : m_flush(std::move(flush)), m_thawed(std::move(thawed)) {
  Members().push_back(this);
}

PendingEdits::Member::~Member() { std::erase(Members(), this); }

void PendingEdits::FlushAll() { AskEach(&Member::m_flush); }

void PendingEdits::Thawed() { AskEach(&Member::m_thawed); }

void PendingEdits::AskEach(std::function<void()> Member::*call) {
  // A call may open or close a window, and with it a member: each member still there is asked once.
  const std::vector<Member*> asked = Members();
  for (Member* member : asked) {
    if (std::find(Members().begin(), Members().end(), member) == Members().end()) continue;
    if (const std::function<void()>& each = member->*call) each();
  }
}
