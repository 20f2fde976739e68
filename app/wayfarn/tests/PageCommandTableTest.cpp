/*
 * Checks how a text of the form cmd:name:parameter is taken apart and how its name selects rows of
 * a handler table. The recorder stands in for the owner object: its two handlers log the call with
 * the prjID they read, and the value they return tells the dispatcher whether to stop. The tests
 * then compare the log, the return value and the handled number.
 */
#include "wayfarn/PageCommandTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wayfarn/ServiceReply.h"
#include "utUtf8Text.h"

namespace {

struct Recorder {
  uint8_t First(const utJsonValue_C& parameter) {
    calls.push_back("first " + utToUtf8(JsonMemberText(parameter, u"prjID").c_str()));
    // A nonzero result ends the dispatch; 0 lets the next row with the same name run too.
    return firstResult;
  }
  uint8_t Second(const utJsonValue_C& parameter) {
    calls.push_back("second " + utToUtf8(JsonMemberText(parameter, u"prjID").c_str()));
    return 1;
  }
  uint8_t firstResult = 1;
  std::vector<std::string> calls;
};

const PageCmdEntry_S<Recorder> kTable[] = {
    {u"userDeletePrj", &Recorder::First},
    {u"userDeletePrj", &Recorder::Second},
    {u"onInitWeb", &Recorder::Second},
};

TEST(PageCommandTableTest, Split) {
  struct Case {
    const char* text;
    bool command;
    const char* name;
    const char* parameter;
  };
  // Runs of colons count as one, even inside the parameter, so "a"::"b:c" comes back as "a":"b:c".
  // The prefix must be exactly cmd in lower case; cmd alone is still a command, with an empty
  // name.
  const Case cases[] = {
      {"cmd:userDeletePrj:{\"prjID\":\"7\"}", true, "userDeletePrj", "{\"prjID\":\"7\"}"},
      {"cmd::onInitWeb", true, "onInitWeb", ""},
      {"cmd:x:{\"a\"::\"b:c\"}", true, "x", "{\"a\":\"b:c\"}"},
      {"cmd", true, "", ""},
      {"cmdx:onInitWeb", false, "", ""},
      {"CMD:onInitWeb", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    QString name, parameter;
    EXPECT_EQ(SplitPageCommand(QString::fromUtf8(c.text), name, parameter), c.command) << c.text;
    if (!c.command) continue;
    EXPECT_EQ(name.toStdString(), c.name) << c.text;
    EXPECT_EQ(parameter.toStdString(), c.parameter) << c.text;
  }
}

TEST(PageCommandTableTest, DispatchRunsRowsInOrderUntilDone) {
  Recorder owner;
  int32_t handled = 0;
  EXPECT_TRUE(DispatchPageCommand<Recorder>(owner, kTable, QStringLiteral("cmd:userDeletePrj:{\"prjID\":\"7\"}"), &handled));
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(owner.calls, std::vector<std::string>{"first 7"});

  owner.firstResult = 0;
  owner.calls.clear();
  EXPECT_TRUE(DispatchPageCommand<Recorder>(owner, kTable, QStringLiteral("cmd:userDeletePrj:not json"), &handled));
  // A parameter that is not JSON still reaches the handlers, which read an empty prjID.
  EXPECT_EQ(owner.calls, (std::vector<std::string>{"first ", "second "}));
}

TEST(PageCommandTableTest, UnknownAndForeignTexts) {
  Recorder owner;
  int32_t handled = 0;
  EXPECT_FALSE(DispatchPageCommand<Recorder>(owner, kTable, QStringLiteral("cmd:nothing:{}"), &handled));
  // An unknown name after cmd still sets handled to 1 though the call returns false; a text
  // without the prefix leaves the caller's number alone.
  EXPECT_EQ(handled, 1);
  handled = 5;
  EXPECT_FALSE(DispatchPageCommand<Recorder>(owner, kTable, QStringLiteral("go:onInitWeb"), &handled));
  EXPECT_EQ(handled, 5);
  EXPECT_TRUE(owner.calls.empty());
}

}  // namespace
