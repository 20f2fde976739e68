#include "PendingEdits.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<PendingEdits::Member*>& Members() {
  static std::vector<PendingEdits::Member*> members;
  return members;
}

}  // namespace

PendingEdits::Member::Member(std::function<void()> flush) : m_flush(std::move(flush)) { Members().push_back(this); }

PendingEdits::Member::~Member() { std::erase(Members(), this); }

void PendingEdits::FlushAll() {
  // A flush may open or close a window, and with it a member: each member still there is asked once.
  const std::vector<Member*> asked = Members();
  for (Member* member : asked)
    if (std::find(Members().begin(), Members().end(), member) != Members().end()) member->m_flush();
}
