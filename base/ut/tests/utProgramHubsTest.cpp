#include "utProgramHubs.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int32_t CountCall(int32_t, int32_t code, utHubParam_C, void* user) {
  *static_cast<int32_t*>(user) += code;
  return 0;
}

TEST(utProgramHubsTest, OneHubOfEachKindForTheProgram) {
  int32_t app = 0;
  int32_t project = 0;
  const int32_t appId = GetAppMsgHub().Register(CountCall, &app);
  const int32_t projectId = GetPrjMsgHub().Register(CountCall, &project);
  GetAppMsgHub().Broadcast(-1, utHubCode_T<void>{302});
  GetPrjMsgHub().Broadcast(-1, utHubCode_T<void>{7});
  GetAppMsgHub().Unregister(appId);
  GetPrjMsgHub().Unregister(projectId);
  GetAppMsgHub().Broadcast(-1, utHubCode_T<void>{306});
  GetPrjMsgHub().Broadcast(-1, utHubCode_T<void>{9});
  EXPECT_EQ(app, 302) << "the application hub reaches only its own listeners";
  EXPECT_EQ(project, 7) << "the project hub reaches only its own listeners";
}

}  // namespace
