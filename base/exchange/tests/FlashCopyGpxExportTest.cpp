// A logger's flash copy written straight to GPX, against the download's tracks of the same copy
// exported from a project.

#include "FlashCopyGpxExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FlashLogDecoder.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "MtkTrackBuilder.h"
#include "OutsideTools.h"
#include "TempDir.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

// The logger tests' sample dump, beside this program's own data.
const fs::path kSample = testsupport::testData("../../../logger/tests/data/mtk_logger.bin");
const std::string kSchema = testsupport::testData("schema/gpx11-garmin.xsd").string();

// The lines of a GPX file without the metadata's time, the time of writing.
std::vector<std::string> BodyLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  bool inMetadata = false;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("<metadata>")) inMetadata = true;
    if (!inMetadata) lines.push_back(line);
    if (line.starts_with("</metadata>")) inMetadata = false;
  }
  return lines;
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using FlashCopyGpxExportTest = testsupport::TempDirTest;

// The file holds the tracks the download builds of the copy, point for point, and is valid. The
// sample twice over: its second time starts a track of its own, as the logger's time goes back.
TEST_F(FlashCopyGpxExportTest, TheFileHoldsTheDownloadsTracks) {
  const std::vector<uint8_t> once = ReadBytes(kSample);
  std::vector<uint8_t> copy = once;
  copy.insert(copy.end(), once.begin(), once.end());
  const fs::path copyFile = temp().writeFile("copy.bin", std::string(copy.begin(), copy.end()));
  const fs::path direct = tempPath() / "direct.gpx";
  FileReplaceResult saved;
  ASSERT_EQ(ExportFlashCopyGpx(copyFile.u16string().c_str(), direct.u16string().c_str(), &saved),
            LoggerResult::kOk);
  EXPECT_TRUE(saved);
  EXPECT_EQ(ValidateWithSchema(kSchema, direct.string()).exitCode, 0);

  auto project = std::make_unique<vrkProject_C>(nullptr);
  ASSERT_TRUE(project->Open((tempPath() / "project.db").u16string().c_str()));
  const vrkType_C* lineType = project->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
  LogPointList points(false);
  FlashLogDecoder(copy.data(), copy.size()).DecodeMemoryFile(points);
  utList_C<vrkLine_C*> lines;
  LoggerProgress progress;
  ASSERT_EQ(MtkTrackBuilder(*project, lineType, lines, u"", 0).BuildTracks(points, progress),
            LoggerResult::kOk);
  ASSERT_GT(lines.GetCount(), 1);
  const fs::path exported = tempPath() / "project.gpx";
  ASSERT_TRUE(project->ExportGPX(exported.u16string().c_str(), lines, utList_C<vrkPOI_C*>(), nullptr, nullptr,
                                 false, false, 0));
  const std::vector<std::string> want = BodyLines(exported);
  const std::vector<std::string> got = BodyLines(direct);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
}

// A copy that cannot be read or holds nothing usable, and a file that cannot be written, are told
// and leave no file behind.
TEST_F(FlashCopyGpxExportTest, FailuresAreToldAndWriteNothing) {
  const fs::path empty = temp().writeFile("empty.bin", "");
  const fs::path erased = temp().writeFile("erased.bin", std::string(FlashLogDecoder::kSectorSize, '\xFF'));
  struct Case {
    const char* name;
    fs::path copy;
    fs::path gpx;
    int32_t result;
  };
  const Case cases[] = {
      {"missing copy", tempPath() / "missing.bin", tempPath() / "out.gpx", LoggerResult::kReadFailed},
      {"empty copy", empty, tempPath() / "out.gpx", LoggerResult::kNoData},
      {"erased copy", erased, tempPath() / "out.gpx", LoggerResult::kNoData},
      {"missing folder", kSample, tempPath() / "gone" / "out.gpx", LoggerResult::kDestinationWriteFailed},
  };
  for (const Case& c : cases) {
    FileReplaceResult saved;
    EXPECT_EQ(ExportFlashCopyGpx(c.copy.u16string().c_str(), c.gpx.u16string().c_str(), &saved), c.result)
        << c.name;
    EXPECT_FALSE(fs::exists(c.gpx)) << c.name;
    EXPECT_FALSE(fs::exists(ReplacementFileOf(c.gpx))) << c.name;
    if (c.result == LoggerResult::kDestinationWriteFailed) {
      EXPECT_EQ(saved.file, c.gpx) << c.name;
    }
  }
}

}  // namespace
