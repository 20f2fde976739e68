#include "ProgramStart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// No bus is autolaunched: without an address and without the runtime folder's socket the session
// bus is missing; an address or the socket is a bus to use.
TEST(ProgramStartTest, ASessionBusIsMissingWithoutAnAddressOrTheRuntimeFoldersSocket) {
  char folder[] = "/tmp/suite-bus-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string socketPath = std::string(folder) + "/bus";
  const std::string plain = std::string(folder) + "/plain";
  ::mkdir(plain.c_str(), 0700);
  std::fclose(std::fopen((plain + "/bus").c_str(), "w"));
  struct Case {
    const char* address;
    const char* runtime;
    bool missing;
  } cases[] = {
      {nullptr, nullptr, true},
      {"", nullptr, true},
      {"unix:path=/run/user/1000/bus", nullptr, false},
      {nullptr, "/nonexistent-runtime", true},
      {nullptr, plain.c_str(), true},  // a file named "bus" is no socket
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::ProgramStart::sessionBusMissing(c.address, c.runtime), c.missing)
        << (c.address ? c.address : "unset") << " " << (c.runtime ? c.runtime : "unset");
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(platform::ProgramStart::sessionBusMissing(nullptr, folder));
  ::close(listener);
  std::filesystem::remove_all(folder);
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
