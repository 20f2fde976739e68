/*
 * Shifts the shot times of real photo copies through CPhotoManager and checks the outcome in two
 * places: the tag on disk, read back with exiftool, and the time the CPhoto holds in memory. The
 * fixture stamps a copy with a known time before handing it to the manager, so each test starts
 * from known values. Progress goes to a recording callback, whose calls are then compared one by
 * one.
 */
#include <gtest/gtest.h>

#include <QString>

#include "CPhotoManager.h"
#include "ExifText.h"
#include "PhotoTestFiles.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Call {
  int32_t percent;
  std::u16string text;
};

// The callback holds a reference to calls, so the vector must outlive the shift. It copies the
// text and returns true each time.
PhotoProgress_F Record(std::vector<Call>& calls) {
  return [&calls](int32_t percent, const char16_t* text) {
    calls.push_back({percent, text});
    return true;
  };
}

class PhotoTimeShiftTest : public testsupport::TempDirTest {
 protected:
  // A copy of a real photo shot at the time given ("YYYY:MM:DD hh:mm:ss").
  CPhoto* Add(const std::string& name, const char* shot) {
    fs::path file = CopyTestPhoto("kodak-dc210.jpg", tempPath() / name);
    EXPECT_TRUE(EditWithExifTool({std::string("-DateTimeOriginal=") + shot}, file));
    return manager_.AddPhotoFile(file.u16string());
  }
  static std::string Shot(const CPhoto* photo) {
    return ReadBackTags(photo->GetSourcePath()).value("DateTimeOriginal").toString().toStdString();
  }

  CPhotoManager manager_;
};

TEST_F(PhotoTimeShiftTest, SpansAndDirections) {
  CPhoto* photo = Add("a.jpg", "2010:05:01 10:00:00");
  std::vector<Call> calls;
  // A shift of zero is refused with false, before any progress is told.
  EXPECT_FALSE(manager_.ShiftAllTimes(true, 0, 0, 0, 0, Record(calls)));
  EXPECT_TRUE(calls.empty());
  struct Case {
    const char* name;
    bool forward;
    int32_t days, hours, minutes, seconds;
    const char* expected;
  } cases[] = {
      {"back one hour", false, 0, 1, 0, 0, "2010:05:01 09:00:00"},
      {"forward 1 h and -30 min", true, 0, 1, -30, 0, "2010:05:01 09:30:00"},
      {"forward a day and a second", true, 1, 0, 0, 1, "2010:05:02 09:30:01"},
  };
  // The cases build on one another, so their order matters: 10:00 goes back to 09:00, then one
  // hour less 30 minutes gives 09:30, then a day and a second more.
  for (const Case& c : cases) {
    EXPECT_TRUE(manager_.ShiftAllTimes(c.forward, c.days, c.hours, c.minutes, c.seconds, nullptr)) << c.name;
    EXPECT_EQ(Shot(photo), c.expected) << c.name;
    EXPECT_EQ(photo->GetShotTime(), ParseExifDateTime(c.expected).value()) << c.name;
  }
}

TEST_F(PhotoTimeShiftTest, FailuresAreToldAndTheRunGoesOn) {
  Add("1.jpg", "2010:05:01 10:00:00");
  CPhoto* broken = Add("2.jpg", "2010:05:01 11:00:00");
  Add("3.jpg", "2010:05:01 12:00:00");
  // Damaged only after the manager has taken it in, so the photo is still listed with its 11:00
  // time and the failure comes during the shift.
  temp().writeFile("2.jpg", "no longer a picture");
  std::vector<Call> calls;
  EXPECT_TRUE(manager_.ShiftAllTimes(true, 0, 0, 1, 0, Record(calls)));
  ASSERT_EQ(calls.size(), 4u);
  // The percentage is that of the photos done: 1 of 3 gives 33. The failure message repeats the 33
  // because the second photo is not yet counted; its name then follows with 66.
  EXPECT_EQ(calls[0].percent, 33);
  EXPECT_EQ(calls[0].text, u"1.jpg");
  EXPECT_EQ(calls[1].percent, 33);
  EXPECT_EQ(calls[1].text, u"Can not change time of 2.jpg");
  EXPECT_EQ(calls[2].percent, 66);
  EXPECT_EQ(calls[2].text, u"2.jpg");
  EXPECT_EQ(calls[3].percent, 100);
  // A failed photo keeps its old time in memory too, in step with its unchanged file.
  EXPECT_EQ(broken->GetShotTime(), ParseExifDateTime("2010:05:01 11:00:00").value());
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "2.jpg"), "no longer a picture");
}

TEST_F(PhotoTimeShiftTest, SelectionsAndOrderAfterAShift) {
  CPhoto* first = Add("1.jpg", "2010:05:01 10:00:00");
  CPhoto* second = Add("2.jpg", "2010:05:01 11:00:00");
  Add("3.jpg", "2010:05:01 12:00:00");
  ASSERT_EQ(manager_.Photos().front().get(), first);
  std::vector<Call> calls;
  EXPECT_TRUE(manager_.ShiftPhotoTimes({first, second}, true, 0, 3, 0, 0, Record(calls)));
  ASSERT_EQ(calls.size(), 2u);
  // Counted over the two photos given, not the three managed: 1 of 2 is 50.
  EXPECT_EQ(calls[0].percent, 50);
  EXPECT_EQ(calls[1].percent, 100);
  // 13:00 and 14:00 now come after the unshifted 12:00 photo.
  std::vector<std::u16string> order;
  for (const auto& photo : manager_.Photos()) order.push_back(photo->GetFileName());
  EXPECT_EQ(order, (std::vector<std::u16string>{u"3.jpg", u"1.jpg", u"2.jpg"}));
}

}  // namespace
