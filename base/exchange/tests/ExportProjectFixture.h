#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "utFileTime.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

// A map project on a database file in the test's folder, with helpers that make the lines,
// styles and POIs the export tests write.
class ExportProjectFixture : public testsupport::TempDirTest {
 protected:
  // A GPS log record of file time 0, as points read without times get.
  static constexpr int64_t kUntimed = std::numeric_limits<int64_t>::min();
  // One point of a test line; another negative time makes a waypoint without GPS log record.
  struct Pt {
    double lon, lat, alt;
    int64_t unixSeconds;
    double speed = 0;
    // The waypoint's order word; the logger download stores its fix flags negated.
    int32_t value = 0;
  };

  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "project.db").string()).c_str()));
    type_ = Store()->CreateType(kVrkTypeD, u"t", u"i", nullptr, kVrkPOI);
    ASSERT_NE(type_, nullptr);
  }

  vrkObjStore_C* Store() const { return project_->GetStore(); }

  static utFileTime_C At(int64_t unixSeconds) {
    utFileTime_C time;
    time.SetFromUnix(unixSeconds, 0);
    return time;
  }

  // A line of the points; like a logger track, it keeps the time of a logged first point as its
  // start time.
  vrkLine_C* Line(const char16_t* name, const std::vector<Pt>& points) {
    vrkLine_C* line = CreateLine(project_.get(), name, type_, nullptr, nullptr);
    EXPECT_NE(line, nullptr);
    if (!points.empty() && points[0].unixSeconds >= 0) {
      const utFileTime_C start = At(points[0].unixSeconds);
      EXPECT_TRUE(vrkObj::SetTimes(line, start.high, start.low));
    }
    vrkWayPoint_C* w = nullptr;
    int i = 0;
    for (const Pt& p : points) {
      const duCoordinate_C c(p.lon, p.lat, p.alt);
      const duPoint_C pixel(i, i);
      ++i;
      if (p.unixSeconds < 0 && p.unixSeconds != kUntimed) {
        w = InsertWayPointAfter(project_.get(), line, pixel, c, nullptr, w, p.value, false, vrkMeasures_S());
      } else {
        vrkLogValues_S log;
        const utFileTime_C t = p.unixSeconds == kUntimed ? utFileTime_C() : At(p.unixSeconds);
        log.timeHigh = t.high;
        log.timeLow = t.low;
        log.speed = p.speed;
        w = InsertWayPointWithLogAfter(project_.get(), line, pixel, c, nullptr, w, p.value, false,
                                       vrkMeasures_S(), log);
      }
      EXPECT_NE(w, nullptr);
    }
    return line;
  }

  vrkVStyle_C* Style(const vrkObj_C* owner, const char16_t* name, uint32_t color, int32_t width,
                     const char16_t* icon = nullptr) {
    vrkVStyle_C* style =
        Store()->CreateVStyle(kVrkVStyle, name, 0, 0, 0, width, 0, color, 0, 0, 0, nullptr, nullptr, icon);
    EXPECT_NE(style, nullptr);
    if (owner) {
      EXPECT_NE(Store()->CreateLink(kVrkVSTag, owner, style), nullptr);
    }
    return style;
  }

  vrkPOI_C* Poi(const char16_t* name, double lon, double lat, double alt) {
    return Store()->CreatePOI(kVrkPOI, name, duPoint_C(1, 2), duCoordinate_C(lon, lat, alt), type_, nullptr,
                              0);
  }

  std::string PathOf(const std::string& name) const { return (tempPath() / name).string(); }
  std::u16string WidePath(const std::string& name) const { return utFromUtf8(PathOf(name)); }
  std::string Read(const std::string& name) const { return testsupport::TempDir::readFile(PathOf(name)); }

  template <typename T>
  static std::vector<T> Items(const utList_C<T>& list) {
    std::vector<T> items;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) items.push_back(utList_C<T>::GetNext(pos));
    return items;
  }

  // Lines of a text, without their CR LF.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  std::unique_ptr<vrkProject_C> project_;
  vrkType_C* type_ = nullptr;
};
