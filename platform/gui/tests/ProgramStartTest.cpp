#include "ProgramStart.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ProgramStartTest, InfoSwitchesGetTheirAnswerAndOtherArgumentsNone) {
  const QString version = platform::ProgramStart::version();
  const QString help = QStringLiteral("Usage: Velorit [--help | --version]\n");
  struct Case {
    const char* name;
    std::vector<const char*> args;  // after the program's own path
    std::optional<QString> starts;  // beginning of the answer
  };
  const Case cases[] = {
      {"no arguments", {}, std::nullopt},
      {"version", {"--version"}, QStringLiteral("Velorit ") + version + QStringLiteral("\n")},
      {"help", {"--help"}, help},
      {"first of both wins", {"--help", "--version"}, help},
      {"after the program's own switches",
       {"/readLog", "-log:x.cmd", "--version"},
       QStringLiteral("Velorit ")},
      {"only whole arguments", {"--versions", "-help", "help", "--Restart"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"/opt/Velorit/Velorit"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const std::optional<QString> answer = platform::ProgramStart::infoSwitchAnswer(
        static_cast<int>(argv.size()), argv.data(), QStringLiteral("Velorit"));
    ASSERT_EQ(answer.has_value(), c.starts.has_value()) << c.name;
    if (answer) {
      EXPECT_TRUE(answer->startsWith(*c.starts)) << c.name << ": " << answer->toStdString();
      EXPECT_TRUE(answer->endsWith(QLatin1Char('\n'))) << c.name;
    }
  }
}

TEST(ProgramStartTest, RootTurnsTheSandboxOffUnlessTheUserChose) {
  struct Case {
    bool root;
    const char* variable;
    bool note;
  } cases[] = {{true, nullptr, true}, {true, "0", false}, {true, "1", false}, {false, nullptr, false}};
  for (const Case& c : cases) {
    const std::optional<QString> note =
        platform::ProgramStart::rootSandboxNote(c.root, c.variable, QStringLiteral("Wayfarn"));
    ASSERT_EQ(note.has_value(), c.note) << c.root << " " << (c.variable ? c.variable : "unset");
    if (note) {
      EXPECT_TRUE(note->startsWith(QStringLiteral("Wayfarn: "))) << note->toStdString();
      EXPECT_EQ(note->count(QLatin1Char('\n')), 1) << "one line";
      EXPECT_TRUE(note->endsWith(QLatin1Char('\n')));
    }
  }
}

TEST(ProgramStartTest, TheHelpListsTheProgramsOwnArguments) {
  const platform::ProgramStart::Arguments arguments{QStringLiteral("[/readLog] [<trip file>]"),
                                                     QStringLiteral("  /readLog  read the logger\n")};
  std::vector<const char*> argv{"/opt/Wayfarn/Wayfarn", "--help"};
  const std::optional<QString> answer = platform::ProgramStart::infoSwitchAnswer(
      static_cast<int>(argv.size()), argv.data(), QStringLiteral("Wayfarn"), arguments);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->startsWith(QStringLiteral("Usage: Wayfarn [--help | --version]\n"
                                                "       Wayfarn [/readLog] [<trip file>]\n")))
      << answer->toStdString();
  EXPECT_TRUE(answer->endsWith(QStringLiteral("  --version  show the program's name and version and quit\n"
                                              "  /readLog  read the logger\n")))
      << answer->toStdString();
}

}  // namespace
