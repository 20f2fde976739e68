/*
 * Creates, deletes and edits sport users for the profile dialogs. Each operation clears its own
 * static result record, journals its name, makes the change and, once that went through,
 * broadcasts it on the application hub. The overloads that take a name first resolve it to a user
 * and then run the pointer version, which treats null as an unknown user. The returned record
 * belongs to the operation and is overwritten by its next call, so read it before calling again.
 */
#include "velorit/ui/commands/CProfileCmdObj.h"

#include <iterator>
#include <string_view>

#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/VeloritHubCodes.h"
#include "cmdOutcome.h"

namespace {

// Leaves the name out on purpose: AddNewUser has already given it to NewUser, and UpdateUserData
// renames only when the name differs.
void StoreData(CSportUser& user, const ProfileUserData_S& data) {
  user.SetGender(data.male ? CSportUser::kMale : CSportUser::kFemale);
  user.SetHeight(data.heightCm);
  user.SetWeight(data.weightKg);
  user.SetBirthDate(data.birthDate);
}

void BroadcastUsers(int32_t kind, CSportUser* user) {
  UsersChange_S change;
  change.kind = kind;
  change.user = user;
  GetAppMsgHub().Broadcast(-1, kAppHubUsersChanged, change);
}

// A user the sport database holds.
bool IsKnownUser(const CSportUser* user) {
  // The ID finds the candidate and the pointer comparison confirms it is the same object. The ID
  // is read from the user first, so the pointer must be null or point to a live user.
  return user && CSportDB::Instance().FindUserById(user->GetID()) == user;
}

// Treats a null string as an empty one, so the two compare equal. The view borrows the characters,
// so the text must outlive it.
std::u16string_view View(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }

constexpr cmdEntry_S kCommands[] = {
    {u"profileAddNewUser", &CProfileCmdObj::Cmd_profileAddNewUser},
    {u"profileRemoveUser", &CProfileCmdObj::Cmd_profileRemoveUser},
    {u"profileUpdateUserData", &CProfileCmdObj::Cmd_profileUpdateUserData},
};
// A new table entry needs kCommandCount raised in the header, as that count is what
// RegisterCommands passes along with the table.
static_assert(std::size(kCommands) == CProfileCmdObj::kCommandCount);

}  // namespace

bool CProfileCmdObj::s_registered = false;

CProfileCmdObj& CProfileCmdObj::Instance() {
  static CProfileCmdObj instance;
  return instance;
}

void CProfileCmdObj::RegisterCommands() {
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

CSportUser* CProfileCmdObj::FindUserByName(const utWString_C& name) {
  utList_C<CSportUser*> users;
  CSportDB::Instance().FindUsers(name.GetStr() ? name.GetStr() : u"", users);
  CSportUser* found = nullptr;
  for (utListNode_S* pos = users.GetHeadPosition(); pos;) {
    CSportUser* user = users.GetNext(pos);
    // Only an exact match counts, whatever else FindUsers put in the list.
    if (View(user->GetName()) != View(name)) continue;
    // A second exact match makes the name ambiguous: with two users called "Anna" the answer is
    // null, and RemoveUser then deletes neither.
    if (found) return nullptr;
    found = user;
  }
  return found;
}

cmdResult_S* CProfileCmdObj::AddNewUser(const ProfileUserData_S& data) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"profileAddNewUser");
  CSportUser* user = CSportDB::Instance().NewUser(data.name, true);
  if (!user) return cmdOutcome::Finish(outcome, 2, false);
  StoreData(*user, data);
  BroadcastUsers(UsersChange_S::kAdded, user);
  return cmdOutcome::Store(*cmdOutcome::Finish(outcome, 1, true));
}

cmdResult_S* CProfileCmdObj::RemoveUser(CSportUser* user) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"profileRemoveUser");
  if (!IsKnownUser(user)) return cmdOutcome::Finish(outcome, 1, false);
  if (CSportDB::Instance().DeleteUser(user) != 0) return cmdOutcome::Finish(outcome, 2, false);
  // The user object has been deleted by now, so the message carries null instead of a dangling
  // pointer.
  BroadcastUsers(UsersChange_S::kRemoved, nullptr);
  return cmdOutcome::Finish(outcome, 1, true);
}

cmdResult_S* CProfileCmdObj::RemoveUser(const utWString_C& name) { return RemoveUser(FindUserByName(name)); }

cmdResult_S* CProfileCmdObj::UpdateUserData(CSportUser* user, const ProfileUserData_S& data) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"profileUpdateUserData");
  if (!IsKnownUser(user)) return cmdOutcome::Store(*cmdOutcome::Finish(outcome, 1, false));
  if (View(user->GetName()) != View(data.name)) user->SetName(data.name);
  StoreData(*user, data);
  BroadcastUsers(UsersChange_S::kDataChanged, user);
  return cmdOutcome::Store(*cmdOutcome::Finish(outcome, 1, true));
}

cmdResult_S* CProfileCmdObj::UpdateUserData(const utWString_C& currentName, const ProfileUserData_S& data) {
  return UpdateUserData(FindUserByName(currentName), data);
}

cmdResult_S* CProfileCmdObj::Cmd_profileAddNewUser(utJsonValue_C*) {
  static cmdResult_S outcome;
  return &outcome;
}

cmdResult_S* CProfileCmdObj::Cmd_profileRemoveUser(utJsonValue_C*) {
  static cmdResult_S outcome;
  return &outcome;
}

cmdResult_S* CProfileCmdObj::Cmd_profileUpdateUserData(utJsonValue_C*) {
  static cmdResult_S outcome;
  return &outcome;
}
