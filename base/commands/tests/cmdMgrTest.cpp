/*
 * Checks the command manager: registering and running commands by name, the log it writes, and the
 * replay of such a log. Fake commands note their calls in g_calls and log themselves through the
 * program's manager, as real entry functions do, so a test can compare what ran with the bytes
 * that were logged. The registry tests mostly use a manager of their own, while the file tests use
 * the shared one and give it fresh files with Start. Paths go to Start in the order log, then
 * dump. Expected files are built as UTF-16 bytes, low byte first, after the mark FF FE.
 */
#include "cmdMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "owSys.h"
#include "utJsonReader.h"
#include "utUtf8Text.h"

namespace {

// Calls of the test commands: command name and the parameter as JSON text ("<null>" for none).
std::vector<std::pair<std::string, std::string>> g_calls;
// The fakes return the address of this one object, so it has to outlive the calls.
cmdResult_S g_result;

// Gives the same spacing as the log: objects and arrays have a space on both sides, plain values
// none. Expected strings depend on this.
std::string Text(const utJsonValue_C& value) {
  const utWString_C text = value.ToText(u"", true);
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

// Records the call, logs it as every entry function does, and stores a "return" result.
cmdResult_S* Record(const char16_t* name, utJsonValue_C* param) {
  // The name is the fake's own, not the one it was run under, so g_calls shows which function ran.
  // A null parameter becomes "<null>", while a value of type none gives an empty text.
  g_calls.emplace_back(utToUtf8(name), param != nullptr ? Text(*param) : "<null>");
  cmdMgr_C::Instance().LogCall(name, param);
  return &g_result;
}
cmdResult_S* ExportTrack(utJsonValue_C* param) { return Record(u"exportTrack", param); }
cmdResult_S* Undo(utJsonValue_C* param) { return Record(u"undo", param); }
cmdResult_S* SplitTrack(utJsonValue_C* param) { return Record(u"splitTrack", param); }
cmdResult_S* Other(utJsonValue_C* param) { return Record(u"other", param); }

// A faulty literal fails the test through the error count; the parsed value is moved out of the
// pointer that owns it.
utJsonValue_C Json(const char16_t* text) {
  utJsonReader_C reader;
  std::unique_ptr<utJsonValue_C> value = reader.ParseWide(text, std::char_traits<char16_t>::length(text));
  EXPECT_EQ(reader.GetErrorCount(), 0) << utToUtf8(text);
  return std::move(*value);
}

// Works unit by unit without checking pairs, so a lone surrogate gets through unchanged. It adds
// no mark; callers put FF FE in front where they want one.
std::string Utf16Le(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

std::u16string Path(const std::filesystem::path& path) { return utFromUtf8(path.string()); }

// The program's manager is the test's manager: entry functions log through Instance(). Each test
// starts it afresh with its own files.
class cmdMgrTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    g_calls.clear();
    static const cmdEntry_S table[] = {
        {u"exportTrack", ExportTrack},
        {u"undo", Undo},
        {u"splitTrack", SplitTrack},
    };
    // The shared manager keeps its commands from test to test. The first registration stays, so
    // repeating the table changes nothing.
    mgr().RegisterTable(3, table);
  }
  void TearDown() override { mgr().Start(nullptr, nullptr); }

  static cmdMgr_C& mgr() { return cmdMgr_C::Instance(); }
  std::u16string LogPath() const { return Path(tempPath() / "cmdLog.cmd"); }
  std::u16string DumpPath() const { return Path(tempPath() / "dump.log"); }
  std::string LogBytes() const { return testsupport::TempDir::readFile(tempPath() / "cmdLog.cmd"); }
  std::string DumpBytes() const { return testsupport::TempDir::readFile(tempPath() / "dump.log"); }
};

TEST(cmdMgrRegistryTest, FirstRegistrationStaysAndUnknownNamesRunNothing) {
  g_calls.clear();
  cmdMgr_C mgr;
  EXPECT_TRUE(mgr.Register(u"exportTrack", ExportTrack));
  EXPECT_FALSE(mgr.Register(u"exportTrack", Undo));
  EXPECT_FALSE(mgr.Register(nullptr, Undo));
  // The second "undo" row must lose to the first: were Other to win, the run below would be
  // recorded as "other".
  const cmdEntry_S rows[] = {{u"undo", Undo}, {u"splitTrack", SplitTrack}, {u"undo", Other}};
  mgr.RegisterTable(3, rows);
  // A count without a table must be passed over, not read.
  mgr.RegisterTable(2, nullptr);

  utJsonValue_C param(5);
  const std::u16string name = u"exportTrack";  // another copy of the text finds the same entry
  EXPECT_TRUE(mgr.Run(name.c_str(), &param));
  EXPECT_TRUE(mgr.Run(u"undo", nullptr));
  EXPECT_TRUE(mgr.Run(u"splitTrack", &param));
  EXPECT_FALSE(mgr.Run(u"ExportTrack", &param)) << "names are case-sensitive";
  EXPECT_FALSE(mgr.Run(u"redo", &param));
  EXPECT_FALSE(mgr.Run(nullptr, &param));
  EXPECT_FALSE(mgr.Run(u"", &param));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"exportTrack", "5"}, {"undo", "<null>"}, {"splitTrack", "5"}};
  EXPECT_EQ(g_calls, expected);

  EXPECT_TRUE(mgr.IsRegistered(name.c_str()));
  EXPECT_TRUE(mgr.IsRegistered(u"undo"));
  // The cast gives all four entries one type; a bare nullptr would stop the list's type from being
  // deduced.
  for (const char16_t* absent : {u"ExportTrack", u"redo", u"", static_cast<const char16_t*>(nullptr)}) {
    EXPECT_FALSE(mgr.IsRegistered(absent));
  }
  EXPECT_EQ(g_calls.size(), expected.size()) << "asking runs nothing";
}

// A fake put in with Replace gives back what it replaced; a name it leaves empty takes the next
// registration.
TEST(cmdMgrRegistryTest, AReplacedCommandIsGivenBack) {
  g_calls.clear();
  cmdMgr_C mgr;
  ASSERT_TRUE(mgr.Register(u"undo", Undo));
  EXPECT_EQ(mgr.Replace(u"undo", Other), Undo);
  EXPECT_EQ(mgr.Replace(u"redo", Other), nullptr) << "an unknown name is registered";
  EXPECT_TRUE(mgr.IsRegistered(u"redo"));
  EXPECT_EQ(mgr.Replace(u"undo", Undo), Other);
  // Replacing with null empties the name: it no longer counts as registered and cannot be run.
  EXPECT_EQ(mgr.Replace(u"redo", nullptr), Other);
  EXPECT_FALSE(mgr.IsRegistered(u"redo"));
  EXPECT_FALSE(mgr.Run(u"redo", nullptr));
  EXPECT_TRUE(mgr.Register(u"redo", SplitTrack)) << "the emptied name takes a registration";
  EXPECT_FALSE(mgr.Register(u"redo", Undo));
  EXPECT_EQ(mgr.Replace(nullptr, Undo), nullptr);
  EXPECT_TRUE(mgr.Run(u"undo", nullptr));
  EXPECT_TRUE(mgr.Run(u"redo", nullptr));
  // "redo" ran SplitTrack, hence the second entry's name; "undo" is back at its first function
  // after the two replacements.
  const std::vector<std::pair<std::string, std::string>> expected = {{"undo", "<null>"}, {"splitTrack", "<null>"}};
  EXPECT_EQ(g_calls, expected);
}

TEST(cmdMgrRegistryTest, ResultIsADeepCopyAndStartKeepsOneSystemObject) {
  cmdMgr_C mgr;
  EXPECT_EQ(mgr.GetResult().status, 0);
  EXPECT_EQ(mgr.GetResult().result.GetType(), utJsonValue_C::TypeNone);
  utJsonValue_C result = Json(u"{ \"return\" : \"true\" }");
  mgr.SetResult(3, result);
  // Changes the caller's value after SetResult; the stored result must still say "true".
  result.ObjectGetOrAdd(u"return")->SetString(u"false");
  EXPECT_EQ(mgr.GetResult().status, 3);
  EXPECT_EQ(Text(mgr.GetResult().result), " { \"return\" : \"true\" } ");

  EXPECT_EQ(mgr.GetSys(), nullptr) << "no system object before Start";

  cmdMgr_C& program = cmdMgr_C::Instance();
  // This first Start makes sure the system object exists before it is counted, so the test does
  // not depend on which tests ran earlier.
  program.Start(nullptr, nullptr);
  const int live = owSys_C::GetLiveCount();
  testing::internal::CaptureStdout();
  program.Start(nullptr, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "")
      << "a second Start must not make a second system object";
  EXPECT_EQ(owSys_C::GetLiveCount(), live);
  EXPECT_NE(program.GetSys(), nullptr);
}

TEST_F(cmdMgrTest, CommandLogIsWrittenByteForByte) {
  mgr().Start(LogPath().c_str(), DumpPath().c_str());
  utJsonValue_C track = Json(u"{ \"file\" : \"C:\\\\a b.gpx\", \"n\" : 3, \"lat\" : 47.123456789 }");
  mgr().LogCall(u"exportTrack", &track);
  mgr().LogCall(u"undo", nullptr);
  // A value of type none is logged like a null pointer, with empty parentheses.
  utJsonValue_C none;
  mgr().LogCall(u"redo", &none);
  utJsonValue_C number(5);
  mgr().LogCall(u"splitTrack", &number);
  utJsonValue_C name(u"Z\u00fcrich \"\u20ac\"\n\U0001F600");
  mgr().LogCall(u"setName", &name);
  utJsonValue_C list = Json(u"[ 1, 2.5, true, null ]");
  mgr().LogCall(u"setLaps", &list);

  // Members come out sorted by name, so "lat" precedes "n" although it was given last. The line
  // break inside the string is written as an escape, which keeps one call on one line; the euro
  // sign and the surrogate pair are written as they are.
  const std::u16string expected =
      u"exportTrack( { \"file\" : \"C:\\\\a b.gpx\" , \"lat\" : 47.123456789 , \"n\" : 3 } );\r\n"
      u"undo();\r\n"
      u"redo();\r\n"
      u"splitTrack(5);\r\n"
      u"setName(\"Z\u00fcrich \\\"\u20ac\\\"\\n\U0001F600\");\r\n"
      u"setLaps( [ 1 , 2.5 , true , null ] );\r\n";
  EXPECT_EQ(LogBytes(), "\xFF\xFE" + Utf16Le(expected));
  EXPECT_EQ(DumpBytes(), "\xFF\xFE") << "the dump is opened empty";
}

TEST_F(cmdMgrTest, SecretParametersAreRedactedInTheLog) {
  struct Case {
    const char* name;
    const char16_t* command;
    const char16_t* param;
    std::u16string expected;
  } cases[] = {
      {"password member", u"login", u"{ \"user\" : \"bob\", \"password\" : \"hunter2\" }",
       u"login( { \"password\" : \"***\" , \"user\" : \"bob\" } );\r\n"},
      {"names ignore case and match inside", u"upload",
       u"{ \"apiToken\" : \"t1\", \"ClientSecret\" : \"s1\", \"KEY\" : 7, \"OAuthCode\" : \"c1\", \"title\" "
       u": \"x\" }",
       u"upload( { \"ClientSecret\" : \"***\" , \"KEY\" : \"***\" , \"OAuthCode\" : \"***\" , \"apiToken\" : "
       u"\"***\" , "
       u"\"title\" : \"x\" } );\r\n"},
      {"nested objects and arrays", u"sync",
       u"{ \"account\" : { \"auth\" : { \"user\" : \"u\" }, \"name\" : \"n\" }, \"list\" : [ { \"secret\" : "
       u"\"s\" } ] }",
       u"sync( { \"account\" :  { \"auth\" : \"***\" , \"name\" : \"n\" }  , \"list\" :  [  { \"secret\" : "
       u"\"***\" }  ]  "
       u"} );\r\n"},
      {"bare parameter of a secret command", u"setPassword", u"\"hunter2\"", u"setPassword(\"***\");\r\n"},
      {"bare parameter of another command", u"setName", u"\"hunter2\"", u"setName(\"hunter2\");\r\n"},
  };
  for (const Case& c : cases) {
    // Start empties the file, so the bytes compared below belong to this case alone.
    mgr().Start(LogPath().c_str(), nullptr);
    utJsonValue_C param = Json(c.param);
    const std::string before = Text(param);
    mgr().LogCall(c.command, &param);
    EXPECT_EQ(LogBytes(), "\xFF\xFE" + Utf16Le(c.expected)) << c.name;
    EXPECT_EQ(Text(param), before) << c.name << ": the caller's value is untouched";
  }
}

TEST_F(cmdMgrTest, FilesThatAreOffAndTheDumpFallback) {
  utJsonValue_C param(1);
  // An empty path turns the log off as null does; LogCall must then write nothing, and the dump
  // still works.
  mgr().Start(u"", DumpPath().c_str());
  mgr().LogCall(u"undo", &param);
  mgr().WriteDump(u"diag \u00e4");
  // A null text still ends its line, which gives the second line break expected below.
  mgr().WriteDump(nullptr);
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "cmdLog.cmd"));
  EXPECT_EQ(DumpBytes(), "\xFF\xFE" + Utf16Le(u"diag \u00e4\r\n\r\n"));

  mgr().Start(LogPath().c_str(), nullptr);
  // Without a dump file the text goes to the log, in order with the logged calls.
  mgr().WriteDump(u"to the log");
  mgr().LogCall(u"undo", &param);
  EXPECT_EQ(LogBytes(), "\xFF\xFE" + Utf16Le(u"to the log\r\nundo(1);\r\n"));

  // The parent directory does not exist, so the file cannot be opened. Later writes must be
  // dropped quietly, and the directory must not be created.
  const std::u16string unusable = Path(tempPath() / "missing" / "cmdLog.cmd");
  mgr().Start(unusable.c_str(), nullptr);
  mgr().LogCall(u"undo", &param);
  mgr().WriteDump(u"nowhere");
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "missing"));
}

TEST_F(cmdMgrTest, ReplayRunsLinesUpToTheFirstUnusableOne) {
  using Calls = std::vector<std::pair<std::string, std::string>>;
  // A line of 8191 units is read, one of 8192 is not.
  const auto longLine = [](size_t units) {
    return u"splitTrack(\"" + std::u16string(units - 15, u'x') + u"\");";
  };
  const std::u16string notJson =
      u"replay: line 2 not run, the replay stops there: the parameter is not valid JSON: ";
  const std::u16string noEnd =
      u"replay: line 2 not run, the replay stops there: the parameter does not end with );";
  // Unknown names are skipped and the replay goes on. An empty line, a missing parenthesis, a line
  // that ends at its parenthesis and one of 8192 units stop it without a word; a parameter that is
  // not JSON or lacks its ending stops it with a message in the dump. The first case has a byte
  // order mark and the others none, so both forms must be read.
  struct Case {
    const char* name;
    std::u16string journal;
    Calls calls;
    std::u16string dump;
  } cases[] = {
      {"the fifth line is empty",
       u"\uFEFF"
       u"exportTrack( { \"file\" : \"a.gpx\" } );\r\n"
       u"undo();\r\n"
       u"splitTrack( [ ] );\r\n"
       u"un\rdo(\n);\r\n"  // a lone CR and a lone LF are dropped
       u"\r\n"
       u"splitTrack(7);\r\n",
       {{"exportTrack", " { \"file\" : \"a.gpx\" } "}, {"undo", ""}, {"splitTrack", " [  ] "}, {"undo", ""}},
       u""},
      {"unknown names are passed over",
       u"unknownCmd(1);\r\nundo( );\r\nsplitTrack(7);",
       {{"undo", ""}, {"splitTrack", "7"}},
       u""},
      {"a line without a parenthesis", u"undo();\r\ngarbage\r\nundo();", {{"undo", ""}}, u""},
      {"a line ending at its parenthesis", u"undo();\r\nsplitTrack(\r\nundo();", {{"undo", ""}}, u""},
      {"a line of 8191 units",
       longLine(8191) + u"\r\nundo();",
       {{"splitTrack", "\"" + std::string(8191 - 15, 'x') + "\""}, {"undo", ""}},
       u""},
      {"a line of 8192 units", u"undo();\r\n" + longLine(8192) + u"\r\nundo();", {{"undo", ""}}, u""},
      {"a parameter that is not JSON",
       u"undo();\r\nsplitTrack({ \"at\" : 3 );\r\nundo();",
       {{"undo", ""}},
       notJson + u"Tried to read past End of File\r\n"},
      {"a parameter cut short", u"undo();\r\nsplitTrack(5)\r\nundo();", {{"undo", ""}}, noEnd + u"\r\n"},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    mgr().Start(LogPath().c_str(), DumpPath().c_str());
    mgr().ReplayFile(Path(temp().writeFile("play.cmd", Utf16Le(c.journal))).c_str());
    EXPECT_EQ(g_calls, c.calls) << c.name;
    std::u16string log;
    // Rebuilds the log from the recorded calls. This works because Text spaces values as the log
    // does and none of these parameters is redacted.
    for (const auto& [name, param] : g_calls) log += utFromUtf8(name + "(" + param + ");\r\n");
    EXPECT_EQ(LogBytes(), "\xFF\xFE" + Utf16Le(log))
        << c.name << ": replayed commands log themselves, nothing else";
    EXPECT_EQ(DumpBytes(), "\xFF\xFE" + Utf16Le(c.dump)) << c.name;
  }
}

TEST_F(cmdMgrTest, LoggedParametersReplayToEqualValues) {
  // The values are hard to carry through text: many decimals, a small exponent, escaped line
  // breaks, and 9007199254740993, which is 2^53 + 1 and would change if it passed through a
  // double.
  utJsonValue_C param = Json(
      u"{ \"lat\" : 47.12345678912345, \"lon\" : -122.000001, \"ele\" : 1e-7, \"name\" : \"a\\\\b "
      u"\\\"c\\\"\\r\\n\", "
      u"\"laps\" : [ 1, 2.5, true, false, null, { } ], \"id\" : 9007199254740993 }");
  mgr().Start(LogPath().c_str(), nullptr);
  ExportTrack(&param);
  mgr().Start(DumpPath().c_str(), nullptr);  // the replay logs into a second file
  // Forgets the direct call above, so the single entry checked below comes from the replay.
  g_calls.clear();
  mgr().ReplayFile(LogPath().c_str());
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].second, Text(param));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "dump.log"), LogBytes());
}

TEST_F(cmdMgrTest, HostileCommandFilesNeverFault) {
  std::string noise;
  uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A fixed start value gives the same noise on each run; unsigned arithmetic wraps by
    // definition, and the top byte is taken.
    state = state * 1103515245 + 12345;
    noise += static_cast<char>(state >> 24);
  }
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"mark only", "\xFF\xFE"},
      {"odd byte count", "\xFF\xFE" + Utf16Le(u"undo();") + "u"},
      {"noise", noise},
      {"deep nesting", Utf16Le(u"splitTrack(" + std::u16string(100000, u'[') + u");")},
      {"lone surrogates", Utf16Le(std::u16string(u"splitTrack(\"") + char16_t(0xD800) + u"\");\r\n")},
      {"long line without end", Utf16Le(std::u16string(100000, u'('))},
  };
  for (const Case& c : cases) {
    g_calls.clear();
    mgr().Start(LogPath().c_str(), nullptr);
    mgr().ReplayFile(Path(temp().writeFile("hostile.cmd", c.bytes)).c_str());
    // What a case runs is left open. The check is that a call, if there is one, goes to a command
    // these inputs could name, and that the replay returns at all.
    for (const auto& call : g_calls)
      EXPECT_TRUE(call.first == "undo" || call.first == "splitTrack") << c.name;
  }
  g_calls.clear();
  mgr().Start(LogPath().c_str(), nullptr);
  // The length 9 is given because the constructor would otherwise stop at the NUL and leave a
  // plain "undo".
  mgr().ReplayFile(Path(temp().writeFile("nul.cmd", Utf16Le(std::u16string(u"undo\0x();", 9)))).c_str());
  EXPECT_TRUE(g_calls.empty()) << "a name with a NUL must not run the command its first part names";

  mgr().Start(LogPath().c_str(), DumpPath().c_str());
  mgr().ReplayFile(Path(tempPath() / "missing.cmd").c_str());
  mgr().ReplayFile(nullptr);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(LogBytes() + DumpBytes(), "\xFF\xFE\xFF\xFE")
      << "a log that cannot be read replays nothing, silently";
}

}  // namespace
