#pragma once

#include <cstdint>

#include "velorit/CSportDate.h"
#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utWString.h"

class CSportUser;

// The profile data the profile dialogs hand over.
struct ProfileUserData_S {
  utWString_C name;
  bool male = true;
  CSportDate birthDate;
  double heightCm = 0.0;
  double weightKg = 0.0;
};

// Adds, removes and updates sport users; each change goes to the application hub as code 300 from
// sender -1. Replays of the profile commands do nothing.
class CProfileCmdObj : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 3;

  static CProfileCmdObj& Instance();
  void RegisterCommands() override;

  // A new active user with the data; status 2 "false" when no user can be made (no project open).
  cmdResult_S* AddNewUser(const ProfileUserData_S& data);
  // Deletes the user; status 1 "false" for a user the sport database does not have, 2 "false"
  // when the deletion fails.
  cmdResult_S* RemoveUser(CSportUser* user);
  // The same for the one user of exactly that name; a name no user or several users have answers
  // status 1 "false" and changes nothing.
  cmdResult_S* RemoveUser(const utWString_C& name);
  // Renames the user when the name differs and stores the rest; status 1 "false" for a user the
  // sport database does not have.
  cmdResult_S* UpdateUserData(CSportUser* user, const ProfileUserData_S& data);
  // The same for the one user named currentName.
  cmdResult_S* UpdateUserData(const utWString_C& currentName, const ProfileUserData_S& data);

  // The one user whose name is exactly the name; null for none and for several.
  static CSportUser* FindUserByName(const utWString_C& name);

  static cmdResult_S* Cmd_profileAddNewUser(utJsonValue_C* param);
  static cmdResult_S* Cmd_profileRemoveUser(utJsonValue_C* param);
  static cmdResult_S* Cmd_profileUpdateUserData(utJsonValue_C* param);

 private:
  CProfileCmdObj() = default;

  static bool s_registered;
};
