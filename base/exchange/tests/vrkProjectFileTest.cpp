/*
 * Checks the wrapper that ties a project to a folder holding a description, oxuser.oxx, and a
 * database, oxuser.poi. Create writes both files, Open parses the description and then goes on to
 * the database, and saving and exporting work only while the project is open. The outcome is read
 * from the returned pointer, the state, the last error code and the message text. The tests use
 * real files in a temporary folder and, for some failures, check how far the work got.
 */
#include "vrkProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TempDir.h"
#include "utFileTime.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

class vrkProjectFileTest : public testsupport::TempDirTest {
 protected:
  std::filesystem::path Folder(const std::string& name) {
    const std::filesystem::path folder = tempPath() / name;
    std::filesystem::create_directories(folder);
    return folder;
  }
  static std::u16string Wide(const std::filesystem::path& path) { return utFromUtf8(path.string()); }
  // Binary mode keeps the UTF-16 bytes and line ends as they are on disk. A file that cannot be
  // opened reads as an empty string.
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Writes the text as UTF-16LE with its byte-order mark.
  static void WriteUtf16(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << "\xFF\xFE";
    // Low byte first: the letter o, 0x006F, is written as 6F 00. Surrogate pairs need no case of
    // their own, since they are already two units.
    for (const char16_t unit : utFromUtf8(text))
      out.put(static_cast<char>(unit & 0xFF)).put(static_cast<char>(unit >> 8));
  }
  static std::string Message(const vrkProjectFile_C& file) { return utToUtf8(file.GetMessage().GetStr()); }
};

TEST_F(vrkProjectFileTest, CreateWritesTheDescriptionAndTheDatabase) {
  const std::filesystem::path folder = Folder("user");
  vrkProjectFile_C file;
  // Language 4 is the number that the description spells out as French.
  vrkProject_C* project = file.Create(Wide(folder).c_str(), 4);
  ASSERT_NE(project, nullptr) << Message(file);
  EXPECT_EQ(file.GetState(), vrkProjectFile_C::kOpen);
  EXPECT_EQ(file.GetLastError(), 0);
  // Messages add up over the steps of one call, so the text holds both the start and the result.
  EXPECT_EQ(Message(file), " Create DB ... \nCreate successfully. \n");
  EXPECT_EQ(utToUtf8(file.GetDescriptionPath()), (folder / "oxuser.oxx").string());
  EXPECT_EQ(utToUtf8(file.GetDatabasePath()), (folder / "oxuser.poi").string());
  const std::string expected =
      "<oxPROJECT\r\n    name=\"oxuser\"\r\n    language=\"French\"\r\n    poi=\"oxuser.poi\"\r\n"
      "    >\r\n\r\n</oxPROJECT>\r\n";
  std::string utf16 = "\xFF\xFE";
  // The expected text is ASCII, so its UTF-16LE form is each character followed by a zero byte.
  for (const char c : expected) utf16 += std::string{c, '\0'};
  EXPECT_EQ(Read(folder / "oxuser.oxx"), utf16);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "oxuser.poi"));

  // A folder given with its trailing separator gets no second one.
  vrkProjectFile_C trailing;
  // Appending an empty path is what adds the trailing separator.
  ASSERT_NE(trailing.Create(Wide(Folder("other") / "").c_str(), 0), nullptr);
  EXPECT_EQ(utToUtf8(trailing.GetDescriptionPath()), (tempPath() / "other" / "oxuser.oxx").string());
}

TEST_F(vrkProjectFileTest, CreateSaveAndReopenInEveryReadLanguage) {
  // Korean, the last, is written but does not open again (a case below).
  for (int32_t language = 0; language < 11; ++language) {
    const std::filesystem::path folder = Folder("lang" + std::to_string(language));
    int32_t poiId = 0;
    {
      vrkProjectFile_C file;
      vrkProject_C* project = file.Create(Wide(folder).c_str(), language);
      ASSERT_NE(project, nullptr) << language;
      vrkPOI_C* poi = project->GetStore()->CreatePOI(kVrkPOI, u"kept", duPoint_C(1, 2),
                                                     duCoordinate_C(8, 47, 0), nullptr, nullptr, 0);
      ASSERT_NE(poi, nullptr);
      // The id is copied because Close takes the project away; it is the key for finding the
      // object after reopening.
      poiId = poi->id;
      EXPECT_TRUE(file.Save());
      // Close also clears the message and leaves no project, after which Save returns false.
      file.Close();
      EXPECT_EQ(file.GetState(), vrkProjectFile_C::kClosed);
      EXPECT_EQ(file.GetProject(), nullptr);
      EXPECT_TRUE(file.GetMessage().IsEmpty());
      EXPECT_FALSE(file.Save());
    }
    // A second wrapper, built after the first is gone, has only the files to go by.
    vrkProjectFile_C reopened;
    vrkProject_C* project = reopened.Open(Wide(folder).c_str());
    ASSERT_NE(project, nullptr) << language << ": " << Message(reopened);
    EXPECT_EQ(reopened.GetLanguage(), language);
    EXPECT_EQ(Message(reopened), " Generate DB ... \nOpen successfully. \n");
    EXPECT_NE(project->FindObject(kVrkPOI, poiId), nullptr) << language;
  }
}

TEST_F(vrkProjectFileTest, DescriptionsThatDoNotOpen) {
  struct Case {
    const char* name;
    const char* text;
    bool opens;
    int32_t language;
  };
  // The description needs a closed root element oxPROJECT with the attributes name, language and
  // poi and no fourth one. Language names compare with case, so french does not match French. The
  // value of poi is not followed: with elsewhere.db the database is still oxuser.poi, and the name
  // may differ from oxuser too. Korean fails here although Create can write it.
  const Case cases[] = {
      {"Korean", "<oxPROJECT name=\"oxuser\" language=\"Korean\" poi=\"oxuser.poi\"></oxPROJECT>", false, 0},
      {"no language attribute", "<oxPROJECT name=\"oxuser\" poi=\"oxuser.poi\"></oxPROJECT>", false, 0},
      {"other poi value", "<oxPROJECT name=\"n\" language=\"Dutch\" poi=\"elsewhere.db\"/>", true, 3},
      {"fourth attribute", "<oxPROJECT name=\"oxuser\" language=\"EN\" poi=\"oxuser.poi\" extra=\"1\"/>",
       false, 0},
      {"no poi", "<oxPROJECT name=\"oxuser\" language=\"EN\"/>", false, 0},
      {"no name", "<oxPROJECT language=\"EN\" poi=\"oxuser.poi\"/>", false, 0},
      {"unknown language", "<oxPROJECT name=\"oxuser\" language=\"Klingon\" poi=\"oxuser.poi\"/>", false, 0},
      {"language in other case", "<oxPROJECT name=\"oxuser\" language=\"french\" poi=\"oxuser.poi\"/>", false,
       0},
      {"other root", "<oxProject name=\"oxuser\" language=\"EN\" poi=\"oxuser.poi\"/>", false, 0},
      {"not XML", "oxPROJECT name=oxuser", false, 0},
      {"cut off", "<oxPROJECT name=\"oxuser\" language=\"EN\" poi=\"oxuser.poi\">", false, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case has its own folder, so a database made by one cannot upset the file checks of
    // another.
    const std::filesystem::path folder = Folder("d" + std::to_string(n++));
    WriteUtf16(folder / "oxuser.oxx", c.text);
    vrkProjectFile_C file;
    vrkProject_C* project = file.Open(Wide(folder).c_str());
    EXPECT_EQ(project != nullptr, c.opens) << c.name << ": " << Message(file);
    if (c.opens) {
      EXPECT_EQ(file.GetLanguage(), c.language) << c.name;
      // Only the description was put there, so Open itself made the database.
      EXPECT_TRUE(std::filesystem::is_regular_file(folder / "oxuser.poi")) << c.name;
    } else {
      EXPECT_EQ(file.GetLastError(), vrkProjectFile_C::kParseFailed) << c.name;
      EXPECT_EQ(file.GetState(), vrkProjectFile_C::kFailed) << c.name;
      EXPECT_NE(Message(file).find("Error: failed to parse. \n"), std::string::npos) << c.name;
      // Parsing comes before the database step, so a refused description leaves no oxuser.poi
      // behind.
      EXPECT_FALSE(std::filesystem::exists(folder / "oxuser.poi")) << c.name;
    }
  }
}

TEST_F(vrkProjectFileTest, FailuresLeaveTheirCodes) {
  vrkProjectFile_C missing;
  EXPECT_EQ(missing.Open(Wide(Folder("empty")).c_str()), nullptr);
  EXPECT_EQ(missing.GetLastError(), vrkProjectFile_C::kParseFailed);
  EXPECT_TRUE(Message(missing).ends_with("Error: failed to parse. \n")) << Message(missing);
  // The failed wrapper has let its pool go: it opens nothing more.
  EXPECT_EQ(missing.Open(Wide(Folder("empty")).c_str()), nullptr);
  EXPECT_EQ(missing.GetLastError(), vrkProjectFile_C::kInitFailed);
  // The whole text is compared: the messages of the first attempt are gone.
  EXPECT_EQ(Message(missing), "Error: init project failed. \n");
  EXPECT_EQ(missing.Create(Wide(Folder("again")).c_str(), 0), nullptr);
  // The same spent wrapper gives kInitFailed from Open but kCreateFailed from Create, so the code
  // depends on the call as well as on the cause.
  EXPECT_EQ(missing.GetLastError(), vrkProjectFile_C::kCreateFailed);

  struct Case {
    const char* name;
    const char16_t* folder;
    int32_t language;
  };
  // Kept in a variable because the cases below hold bare pointers into it.
  const std::u16string good = Wide(Folder("good"));
  const Case cases[] = {
      {"no folder", nullptr, 0},
      {"empty folder", u"", 0},
      {"language past the table", good.c_str(), 12},
      {"negative language", good.c_str(), -1},
      {"folder that does not exist", u"/nonexistent-folder/x", 0},
  };
  for (const Case& c : cases) {
    // A new wrapper for each case, since one that has failed cannot be used again.
    vrkProjectFile_C file;
    EXPECT_EQ(file.Create(c.folder, c.language), nullptr) << c.name;
    EXPECT_EQ(file.GetLastError(), vrkProjectFile_C::kCreateFailed) << c.name;
    EXPECT_EQ(file.GetState(), vrkProjectFile_C::kFailed) << c.name;
  }
  vrkProjectFile_C noFolder;
  // Without a folder Open stops before parsing, with kInitFailed, where Create given null reports
  // kCreateFailed.
  EXPECT_EQ(noFolder.Open(nullptr), nullptr);
  EXPECT_EQ(noFolder.GetLastError(), vrkProjectFile_C::kInitFailed);

  // A database path that is a folder cannot be made.
  const std::filesystem::path blocked = Folder("blocked");
  std::filesystem::create_directories(blocked / "oxuser.poi");
  vrkProjectFile_C file;
  EXPECT_EQ(file.Create(Wide(blocked).c_str(), 0), nullptr);
  EXPECT_EQ(file.GetLastError(), vrkProjectFile_C::kDBFailed);
  EXPECT_EQ(Message(file), " Create DB ... \nError: failed to create DB. \n");
  vrkProjectFile_C reader;
  // An empty folder gives kParseFailed above, so reaching kDBFailed here shows that the failed
  // Create had already written a readable description.
  EXPECT_EQ(reader.Open(Wide(blocked).c_str()), nullptr);
  EXPECT_EQ(reader.GetLastError(), vrkProjectFile_C::kDBFailed);
  EXPECT_NE(Message(reader).find(" Generate DB ... \nError: failed to generate DB. \n"), std::string::npos);
}

TEST_F(vrkProjectFileTest, ExportsPassThroughOnlyWhileOpen) {
  vrkProjectFile_C file;
  vrkProject_C* project = file.Create(Wide(Folder("p")).c_str(), 0);
  ASSERT_NE(project, nullptr);
  vrkType_C* type = project->GetStore()->CreateType(kVrkTypeD, u"t", u"i", nullptr, kVrkLine);
  vrkLine_C* line = CreateLine(project, u"ride", type, nullptr, nullptr);
  ASSERT_NE(line, nullptr);
  // Holds the waypoint to insert after: null for the first, then the one just made, which keeps
  // the points in time order.
  vrkWayPoint_C* w = nullptr;
  for (int i = 0; i < 3; ++i) {
    utFileTime_C time;
    time.SetFromUnix(1700000000 + i, 0);
    vrkLogValues_S log;
    // The 64-bit file time is passed on as its two 32-bit halves.
    log.timeHigh = time.high;
    log.timeLow = time.low;
    w = InsertWayPointWithLogAfter(project, line, duPoint_C(1, 1), duCoordinate_C(8 + 0.01 * i, 47, 400),
                                   nullptr, w, 0, false, vrkMeasures_S(), log);
    ASSERT_NE(w, nullptr);
  }
  utList_C<vrkPOI_C*> pois;
  utList_C<vrkLine_C*> lines;
  lines.AddTail(line);
  struct Case {
    const char* name;
    // Takes the wrapper as an argument so that the same call can run on a closed one and on the
    // open one.
    std::function<bool(vrkProjectFile_C&, const std::u16string&)> run;
  };
  const Case cases[] = {
      {"gpx",
       [&](vrkProjectFile_C& f, const std::u16string& p) {
         return f.ExportGPX(p.c_str(), lines, pois, nullptr, nullptr, false, false);
       }},
      {"kml",
       [&](vrkProjectFile_C& f, const std::u16string& p) { return f.ExportKML(p.c_str(), u"ph", u"ic"); }},
      {"kml with points",
       [&](vrkProjectFile_C& f, const std::u16string& p) {
         return f.ExportKMLWithPoints(p.c_str(), lines, true, false, true);
       }},
      {"nmea", [&](vrkProjectFile_C& f, const std::u16string& p) { return f.ExportNMEA(p.c_str(), lines); }},
      {"text", [&](vrkProjectFile_C& f,
                   const std::u16string& p) { return f.ExportTrackPointText(p.c_str(), lines); }},
      {"pcx5", [&](vrkProjectFile_C& f, const std::u16string& p) { return f.ExportPCX5(p.c_str(), lines); }},
      {"csv", [&](vrkProjectFile_C& f, const std::u16string& p) { return f.ExportCSV(p.c_str(), lines, 0); }},
  };
  for (const Case& c : cases) {
    const std::filesystem::path path = tempPath() / (std::string(c.name) + ".out");
    vrkProjectFile_C closed;
    // The closed wrapper goes first: the open one writes to the same path, and the check that no
    // file was made would then fail.
    EXPECT_FALSE(c.run(closed, Wide(path))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    EXPECT_TRUE(c.run(file, Wide(path))) << c.name;
    EXPECT_GT(std::filesystem::file_size(path), 0u) << c.name;
  }
}

}  // namespace
