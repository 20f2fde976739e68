#include "LogPointList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

LogPoint FixAt(int64_t time, double latitude = 52.5, double longitude = 13.4) {
  LogPoint point;
  point.validity = 1;
  point.time = time;
  point.latitude = latitude;
  point.longitude = longitude;
  return point;
}

TEST(LogPointListTest, FilterDropsWhatCannotBeRight) {
  LogPointList list(true);
  const int64_t now = std::time(nullptr);
  struct Case {
    const char* name;
    LogPoint point;
    bool kept;
  };
  LogPoint noFix = FixAt(now);
  noFix.validity = 0;
  const Case cases[] = {
      {"no fix", noFix, false},
      {"latitude 90.5", FixAt(now, 90.5), false},
      {"longitude -180.01", FixAt(now, 0, -180.01), false},
      {"latitude not a number", FixAt(now, std::nan("")), false},
      {"one second before the window start", FixAt(list.GetWindowStart() - 1), false},
      {"at the window start", FixAt(list.GetWindowStart()), false},
      {"a second after the window start", FixAt(list.GetWindowStart() + 1), true},
      {"before the GPS epoch", FixAt(315964799), false},
      {"undecoded time", FixAt(0), false},
      {"eleven days ahead", FixAt(now + 11 * 86400), false},
      {"erased time", FixAt(4294967295LL), false},
      {"latitude 90, longitude -180", FixAt(now, 90.0, -180.0), true},
      {"now", FixAt(now, -90.0, 180.0), true},
  };
  for (const Case& c : cases) {
    int32_t before = list.GetCount();
    EXPECT_EQ(list.Add(c.point), c.kept) << c.name;
    EXPECT_EQ(list.GetCount(), before + (c.kept ? 1 : 0)) << c.name;
  }
}

TEST(LogPointListTest, UnfilteredKeepsEveryPointAndGrowsInSteps) {
  LogPointList list(false);
  EXPECT_EQ(list.GetWindowEnd(), 0);
  EXPECT_EQ(list.GetCapacity(), LogPointList::kGrowth);
  for (int32_t i = 0; i <= LogPointList::kGrowth; ++i) {
    LogPoint point;
    point.time = i;
    ASSERT_TRUE(list.Add(point));
  }
  EXPECT_EQ(list.GetCount(), LogPointList::kGrowth + 1);
  EXPECT_EQ(list.GetCapacity(), 2 * LogPointList::kGrowth);
  for (int32_t i : {0, 1, 8191, 8192}) EXPECT_EQ(list.GetAt(i)->time, i);
  EXPECT_EQ(list.GetAt(-1), list.GetAt(0));
  EXPECT_EQ(list.GetAt(list.GetCount()), list.GetAt(0));
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCapacity(), 2 * LogPointList::kGrowth);
}

TEST(LogPointListTest, EmptyListHasNoPoint) {
  LogPointList list(false);
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  const LogPointList& constant = list;
  EXPECT_EQ(constant.GetAt(5), nullptr);
}

TEST(LogPointListTest, AddMarkedSetsKindAndTrackStart) {
  struct Case {
    bool flagged, marker, starts;
    int32_t kind, trackStart;
  };
  const Case cases[] = {{true, true, false, 2, 0}, {true, false, true, 1, 1}, {false, false, false, 0, 0}};
  LogPointList list(false);
  for (const Case& c : cases) {
    LogPoint point;
    list.AddMarked(point, c.flagged, c.marker, c.starts);
    EXPECT_EQ(point.kind, c.kind) << c.flagged << c.marker;
    EXPECT_EQ(list.GetAt(list.GetCount() - 1)->trackStart, c.trackStart) << c.flagged << c.marker;
  }
}

TEST(LogPointListTest, NamesShareOnePooledText) {
  LogPoint first;
  LogPoint second;
  const char16_t* name = first.SetName(u"Summit");
  EXPECT_EQ(second.SetName(u"Summit"), name);
  second.SetName(nullptr);
  EXPECT_EQ(second.name, name);
  first.SetDescription(u"view");
  LogPoint copy = first;
  EXPECT_EQ(copy.description, first.description);
  LogPoint fresh;
  EXPECT_EQ(fresh.name, nullptr);
  EXPECT_EQ(fresh.time, 0);
}

TEST(LogPointListTest, AppendCopiesAnotherList) {
  LogPointList first(false);
  LogPointList second(false);
  for (int i = 0; i < 3; ++i) second.Add(FixAt(i));
  ASSERT_TRUE(first.Append(second));
  ASSERT_TRUE(first.Append(second));
  ASSERT_EQ(first.GetCount(), 6);
  EXPECT_EQ(first.GetAt(5)->time, 2);
}

}  // namespace
