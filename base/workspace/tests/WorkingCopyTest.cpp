#include "WorkingCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "FolderUtils.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

class WorkingCopyTest : public testsupport::TempDirTest {
 protected:
  fs::path Copy(const char* name) const {
    fs::create_directories(tempPath() / name);
    return tempPath() / name;
  }
  // The stored project the copies belong to; only its path is used here.
  fs::path Stored() const { return tempPath() / "stored" / "Trip"; }
};

TEST_F(WorkingCopyTest, AHeldCopyIsSparedAndDeletedWhenReleased) {
  WorkingCopy copy;
  ASSERT_TRUE(copy.Hold(Wide(Copy("open")), Wide(Stored())));
  EXPECT_FALSE(copy.Hold(Wide(Copy("second")), Wide(Stored()))) << "one copy per object";
  WorkingCopy other;
  EXPECT_FALSE(other.Hold(Wide(tempPath() / "open"), Wide(Stored()))) << "a held copy is not held twice";
  WorkingCopy::RemoveAbandoned(Wide(tempPath()));
  EXPECT_TRUE(fs::exists(tempPath() / "open"));
  EXPECT_FALSE(fs::exists(tempPath() / "second")) << "nobody holds it";
  EXPECT_TRUE(copy.Release());
  EXPECT_FALSE(fs::exists(tempPath() / "open"));
  EXPECT_TRUE(copy.Release()) << "nothing held";
}

TEST_F(WorkingCopyTest, UnsavedWorkKeepsTheCopy) {
  WorkingCopy copy;
  ASSERT_TRUE(copy.Hold(Wide(Copy("work")), Wide(Stored())));
  ASSERT_TRUE(copy.SetUnsaved(true));
  EXPECT_TRUE(copy.IsUnsaved());
  EXPECT_FALSE(copy.Release());
  EXPECT_TRUE(fs::exists(tempPath() / "work" / "unsaved"));
  WorkingCopy::RemoveAbandoned(Wide(tempPath()));
  EXPECT_TRUE(fs::exists(tempPath() / "work")) << "a later start-up keeps it too";

  WorkingCopy again;
  ASSERT_TRUE(again.Hold(Wide(tempPath() / "work"), Wide(Stored())));
  EXPECT_TRUE(again.IsUnsaved()) << "a marked copy holds unsaved work";
  ASSERT_TRUE(again.SetUnsaved(false));
  EXPECT_FALSE(fs::exists(tempPath() / "work" / "unsaved"));
  EXPECT_TRUE(again.Release());
  EXPECT_FALSE(fs::exists(tempPath() / "work"));
  EXPECT_FALSE(again.SetUnsaved(true)) << "nothing held";
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(WorkingCopyTest, UnsavedWorkIsOfferedBackWhenItsProjectOpens) {
  enum class Holder { kNobody, kRunningProgram };
  struct Case {
    const char* name;
    bool answer;
    Holder holder;
    const char* project;  // the stored project being opened
    bool limitDisk;
    bool asked;
    bool recovered;
    bool told;
  };
  const Case cases[] = {
      {"recovered", true, Holder::kNobody, "Trip", false, true, true, false},
      {"kept when declined", false, Holder::kNobody, "Trip", false, true, false, true},
      {"open in a running program", true, Holder::kRunningProgram, "Trip", false, false, false, false},
      {"of another project", true, Holder::kNobody, "Other", false, false, false, false},
      {"disk full while recovering", true, Holder::kNobody, "Trip", true, true, false, true},
  };
  const std::string work(64 * 1024, 'w');
  for (const Case& c : cases) {
    const fs::path copies = tempPath() / c.name / "copies";
    const fs::path copyFolder = copies / "Trip";
    const fs::path stored = tempPath() / c.name / "Trip";
    fs::create_directories(copyFolder / "imagegrid" / "added");
    fs::create_directories(stored / "imagegrid");
    std::ofstream(stored / "data.db", std::ios::binary) << "stored";
    std::ofstream(copyFolder / "data.db", std::ios::binary) << work;
    std::ofstream(copyFolder / "imagegrid" / "added" / "0.jpg", std::ios::binary) << "grid";
    {
      WorkingCopy killed;
      ASSERT_TRUE(killed.Hold(Wide(copyFolder), Wide(stored))) << c.name;
      ASSERT_TRUE(killed.SetUnsaved(true)) << c.name;
      EXPECT_FALSE(killed.Release()) << c.name;
    }
    WorkingCopy running;
    if (c.holder == Holder::kRunningProgram) {
      ASSERT_TRUE(running.Hold(Wide(copyFolder), Wide(stored))) << c.name;
    }

    std::vector<std::u16string> asked;
    std::vector<std::u16string> told;
    UnsavedWorkPrompts_S prompts;
    prompts.ask = [&](const utWString_C& question) {
      asked.push_back(ToText(question));
      return c.answer;
    };
    prompts.tell = [&](const utWString_C& text) { told.push_back(ToText(text)); };
    const auto files = [](const utWString_C& from, const utWString_C& to) {
      return std::vector<FileCopyPair>{{ToFsPath(from) / "data.db", ToFsPath(to) / "data.db"}};
    };
    {
      std::unique_ptr<testsupport::FileSizeLimit> limit;
      if (c.limitDisk) limit = std::make_unique<testsupport::FileSizeLimit>(16 * 1024);
      WorkingCopy::OfferUnsaved(Wide(copies), Wide(tempPath() / c.name / c.project), Wide(tempPath() / c.name / c.project),
                                files, prompts);
    }
    running.Release();

    EXPECT_EQ(asked.size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked && !asked.empty()) {
      EXPECT_NE(asked[0].find(copyFolder.u16string()), std::u16string::npos) << c.name;
    }
    EXPECT_EQ(Read(stored / "data.db"), c.recovered ? work : "stored") << c.name;
    EXPECT_EQ(fs::exists(stored / "imagegrid" / "added" / "0.jpg"), c.recovered) << c.name;
    EXPECT_EQ(fs::exists(copyFolder), !c.recovered) << c.name << ": never deleted unasked";
    if (!c.recovered) {
      EXPECT_TRUE(fs::exists(copyFolder / "unsaved")) << c.name;
    }
    ASSERT_EQ(told.size(), c.told ? 1u : 0u) << c.name;
    if (c.told) {
      EXPECT_NE(told[0].find(copyFolder.u16string()), std::u16string::npos) << c.name << ": says where";
    }
    if (c.limitDisk) {
      EXPECT_NE(told[0].find((stored / "data.db").u16string()), std::u16string::npos) << c.name;
    }
  }
}

}  // namespace
