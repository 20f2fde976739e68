/*
 * Adds, removes and updates users through CProfileCmdObj on the sport database of CommandsFixture.
 * A test runs a command, then compares its status and return item with the users in the database
 * and the broadcasts kept in hub. A user can be given by name or by pointer: a name that fits no
 * user or two users returns "false", while a pointer picks one of two namesakes.
 */
#include "velorit/ui/commands/CProfileCmdObj.h"

#include "velorit/ui/commands/tests/CommandsFixture.h"

namespace {

class CProfileCmdObjTest : public CommandsFixture {
 protected:
  // Apart from the name the values are fixed, and the tests look for some of them after a command:
  // male = false must arrive as kFemale, 61.5 as the weight.
  static ProfileUserData_S Data(const char16_t* name) {
    ProfileUserData_S data;
    data.name = name;
    data.male = false;
    data.birthDate = CSportDate(1990, 5, 17);
    data.heightCm = 172.0;
    data.weightKg = 61.5;
    return data;
  }
  std::vector<CSportUser*> Users(const char16_t* name) const {
    utList_C<CSportUser*> list;
    db.FindUsers(name, list);
    std::vector<CSportUser*> users;
    // GetNext() returns the element and moves pos on, so the loop has no step of its own.
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) users.push_back(utList_C<CSportUser*>::GetNext(pos));
    return users;
  }

  // Built after the constructors of the base fixtures, so it keeps no broadcasts from those, but
  // it does record what a test's own db calls send.
  HubRecorder hub;
};

TEST_F(CProfileCmdObjTest, AddedUserIsActiveWithItsData) {
  const cmdResult_S* outcome = CProfileCmdObj::Instance().AddNewUser(Data(u"Bea"));
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(Returned(outcome), u"true");
  CSportUser* bea = db.GetActiveUser();
  ASSERT_NE(bea, nullptr);
  EXPECT_EQ(Str(bea->GetName()), u"Bea");
  EXPECT_EQ(bea->GetGender(), CSportUser::kFemale);
  EXPECT_DOUBLE_EQ(bea->GetHeight(), 172.0);
  EXPECT_DOUBLE_EQ(bea->GetWeight(), 61.5);
  EXPECT_EQ(bea->GetBirthDate().GetYear(), 1990);
  ASSERT_EQ(hub.events.size(), 1u);
  EXPECT_EQ(hub.events[0].code, kAppHubUsersChanged);
  EXPECT_EQ(hub.events[0].kind, UsersChange_S::kAdded);
  EXPECT_EQ(journal.Count("profileAddNewUser"), 1u);
}

TEST_F(CProfileCmdObjTest, ANameInsideAnotherNameFindsNoUser) {
  CSportUser* abc = db.NewUser(utWString_C(u"abc"), false);
  ASSERT_NE(abc, nullptr);
  const cmdResult_S* outcome = CProfileCmdObj::Instance().RemoveUser(utWString_C(u"ab"));
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(Returned(outcome), u"false");
  EXPECT_EQ(Users(u"abc").size(), 1u);
  // The recorder was already listening during db.NewUser(), so the empty list covers that call as
  // well as the removal.
  EXPECT_TRUE(hub.events.empty());
}

TEST_F(CProfileCmdObjTest, OfTwoUsersNamedAlikeTheSelectedOneGoes) {
  CSportUser* first = db.NewUser(utWString_C(u"Kim"), false);
  CSportUser* second = db.NewUser(utWString_C(u"Kim"), false);
  ASSERT_TRUE(first && second);
  // With equal names, the ID is what tells which of the two users is left.
  const int32_t keptId = first->GetID();
  const cmdResult_S* byName = CProfileCmdObj::Instance().RemoveUser(utWString_C(u"Kim"));
  EXPECT_EQ(Returned(byName), u"false") << "an ambiguous name is refused";
  EXPECT_EQ(Users(u"Kim").size(), 2u);
  const cmdResult_S* outcome = CProfileCmdObj::Instance().RemoveUser(second);
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(Returned(outcome), u"true");
  const std::vector<CSportUser*> left = Users(u"Kim");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->GetID(), keptId);
  // The refused call by name sent nothing; the one event belongs to the removal by pointer.
  ASSERT_EQ(hub.events.size(), 1u);
  EXPECT_EQ(hub.events[0].kind, UsersChange_S::kRemoved);
}

TEST_F(CProfileCmdObjTest, AnUpdateRenamesTheUserAndItsRecord) {
  CSportUser* first = db.NewUser(utWString_C(u"Kim"), false);
  CSportUser* second = db.NewUser(utWString_C(u"Kim"), false);
  EXPECT_EQ(Returned(CProfileCmdObj::Instance().UpdateUserData(utWString_C(u"Kim"), Data(u"Lee"))), u"false");
  const cmdResult_S* outcome = CProfileCmdObj::Instance().UpdateUserData(second, Data(u"Lee"));
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(cmdMgr_C::Instance().GetResult().status, 1);
  EXPECT_EQ(Str(second->GetName()), u"Lee");
  // The name is held twice, in the user and in its record, and a rename has to reach both.
  EXPECT_EQ(std::u16string(vrkPOI::GetName(second->GetRecord())), u"Lee");
  EXPECT_EQ(Str(first->GetName()), u"Kim");
  EXPECT_DOUBLE_EQ(second->GetWeight(), 61.5);
  EXPECT_EQ(hub.events.back().kind, UsersChange_S::kDataChanged);
  // The same name keeps the record's name.
  CProfileCmdObj::Instance().UpdateUserData(first, Data(u"Kim"));
  EXPECT_EQ(std::u16string(vrkPOI::GetName(first->GetRecord())), u"Kim");
  EXPECT_EQ(first->GetGender(), CSportUser::kFemale);
}

TEST_F(CProfileCmdObjTest, ReplaysDoNothing) {
  CProfileCmdObj::Instance().RegisterCommands();
  CProfileCmdObj::Instance().RegisterCommands();
  utJsonValue_C none;
  for (cmdEntryFn entry : {&CProfileCmdObj::Cmd_profileAddNewUser, &CProfileCmdObj::Cmd_profileRemoveUser,
                           &CProfileCmdObj::Cmd_profileUpdateUserData}) {
    const cmdResult_S* outcome = entry(&none);
    EXPECT_EQ(outcome->status, 0);
    EXPECT_EQ(outcome->result.GetType(), utJsonValue_C::TypeNone);
  }
  // The one user left is the fixture's own: calling the entries directly added and removed nobody.
  EXPECT_EQ(db.GetUserCount(), 1);
  EXPECT_TRUE(hub.events.empty());
}

}  // namespace
