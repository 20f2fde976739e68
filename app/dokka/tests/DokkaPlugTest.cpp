#include "dokka/DokkaPlug.h"

#include "dokka/tests/DokkaFixture.h"

namespace {

class DokkaPlugTest : public DokkaFixture {
 protected:
  DokkaPrograms programs(std::vector<std::string> running = {}) {
    return DokkaPrograms(dokkaFolder(), [running](std::vector<std::string>& names) {
      names = running;
      return true;
    });
  }
};

TEST_F(DokkaPlugTest, DefaultProgramDecides) {
  const std::filesystem::path wayfarn = installProgram("Wayfarn");
  const std::filesystem::path velorit = installProgram("Velorit");
  const std::filesystem::path sprinta = installStub(tempPath() / "racing" / "Sprinta");
  struct Case {
    const char* name;
    const char16_t* stored;
    std::optional<int32_t> answer;  // of the selection dialog
    LaunchResult result;
    std::filesystem::path started;
    bool asks;
  };
  const Case cases[] = {
      {"Wayfarn", u"1", {}, LaunchResult::kStarted, wayfarn, false},
      {"Velorit", u"2", {}, LaunchResult::kStarted, velorit, false},
      {"Sprinta", u"3", {}, LaunchResult::kStarted, sprinta, false},
      {"out of range", u"4", {}, LaunchResult::kNothingToStart, {}, false},
      {"negative", u"-1", {}, LaunchResult::kNothingToStart, {}, false},
      {"ask, Wayfarn chosen", u"0", kSelectWayfarn, LaunchResult::kStarted, wayfarn, true},
      {"ask, Velorit chosen", u"0", kSelectVelorit, LaunchResult::kStarted, velorit, true},
      {"ask, Sprinta chosen", u"0", kSelectSprinta, LaunchResult::kStarted, sprinta, true},
      {"ask, no program", u"0", kSelectNoProgram, LaunchResult::kNothingToStart, {}, true},
      {"ask, cancelled", u"0", std::nullopt, LaunchResult::kNothingToStart, {}, true},
      {"nothing stored asks", nullptr, kSelectVelorit, LaunchResult::kStarted, velorit, true},
  };
  setRacingProgramPath(sprinta.u16string());
  for (const Case& c : cases) {
    for (const auto& stub : {wayfarn, velorit, sprinta}) std::filesystem::remove(stub.string() + ".argv");
    if (c.stored) {
      setUserValue(u"DefaultProgramForPlug", c.stored);
    } else {
      CRegistry::DeleteKeyTree(platform::RegKey::currentUser(), kOptionsSettingKey);
    }
    bool asked = false;
    const LaunchResult result = StartProgramForPlug(programs(), [&] {
      asked = true;
      return c.answer;
    });
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(asked, c.asks) << c.name;
    if (!c.started.empty()) {
      EXPECT_EQ(argumentsOf(c.started), (std::vector<std::string>{c.started.string(), "/readLog"})) << c.name;
    }
    for (const auto& stub : {wayfarn, velorit, sprinta}) {
      if (stub != c.started) {
        EXPECT_FALSE(wasStarted(stub)) << c.name << ": " << stub;
      }
    }
  }
}

TEST_F(DokkaPlugTest, NothingStartsWhileOneOfTheProgramsRuns) {
  const std::filesystem::path velorit = installProgram("Velorit");
  setUserValue(u"DefaultProgramForPlug", u"2");
  for (const char* running : {"Wayfarn", "Velorit", "Sprinta"}) {
    bool asked = false;
    EXPECT_EQ(StartProgramForPlug(programs({"bash", running}),
                                  [&] {
                                    asked = true;
                                    return std::optional<int32_t>(kSelectVelorit);
                                  }),
              LaunchResult::kAlreadyRunning)
        << running;
    EXPECT_FALSE(asked);
  }
  setUserValue(u"DefaultProgramForPlug", u"0");
  bool asked = false;
  EXPECT_EQ(StartProgramForPlug(programs({"Wayfarn"}),
                                [&] {
                                  asked = true;
                                  return std::optional<int32_t>(kSelectVelorit);
                                }),
            LaunchResult::kAlreadyRunning);
  EXPECT_FALSE(asked) << "no question while a program runs";
  EXPECT_FALSE(wasStarted(velorit));
}

TEST_F(DokkaPlugTest, StoredRacingChoiceWithoutTheRacingProgramStartsNothing) {
  setUserValue(u"DefaultProgramForPlug", u"3");
  EXPECT_EQ(StartProgramForPlug(programs(), [] { return std::optional<int32_t>(); }),
            LaunchResult::kNothingToStart);
}

}  // namespace
