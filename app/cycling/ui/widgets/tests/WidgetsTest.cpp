#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>

#include "CTabPageWnds.h"
#include "CTrackSlider.h"
#include "IconMgr.h"
#include "NamedIconList.h"
#include "QtAppTest.h"
#include "VeloritHubCodes.h"
#include "utStrPairList.h"

namespace {

using WidgetsTest = testsupport::QtAppTest;

TEST_F(WidgetsTest, SliderPositionPlaysItsShareOfThePoints) {
  struct Case {
    int32_t position, points, index;
  };
  const Case cases[] = {{1000, 250, 249}, {0, 250, 0}, {3, 250, 0}, {500, 250, 125}, {999, 1, 0}, {1000, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CTrackSlider::PointIndexAt(c.position, c.points), c.index) << c.position << " of " << c.points;
  }
}

TEST_F(WidgetsTest, SliderStepsToTheEndThenStartsOver) {
  CTrackSlider slider;
  slider.setValue(996);
  EXPECT_TRUE(slider.Step(6));
  EXPECT_EQ(slider.value(), 1000);
  EXPECT_FALSE(slider.Step(6));
  EXPECT_EQ(slider.value(), 0);
  EXPECT_TRUE(slider.Step(6));
  EXPECT_EQ(slider.value(), 6);
}

int32_t CountMessage(int32_t, int32_t, void*, void* user) {
  ++*static_cast<int*>(user);
  return 0;
}

TEST_F(WidgetsTest, SliderWithoutALineSendsNothing) {
  int messages = 0;
  const int32_t id = GetAppMsgHub().Register(CountMessage, &messages);
  CTrackSlider slider;
  slider.setValue(500);
  slider.NotifyPosition();
  slider.SetLine(nullptr);
  slider.BroadcastPosition();
  GetAppMsgHub().Unregister(id);
  EXPECT_EQ(messages, 0);
}

// An icon pool of the tests: names and the files they point to.
class FakePool final : public IconMgr {
 public:
  std::vector<std::pair<QString, QString>> icons;
  int32_t RemoveIcon(const utWString_C&) override { return kOk; }
  int32_t ListIcons(utStrPairList_C& out) override {
    out.Clear();
    for (const auto& icon : icons) {
      out.Add(utWString_C(reinterpret_cast<const char16_t*>(icon.first.utf16())), utWString_C(u"png"));
    }
    return static_cast<int32_t>(icons.size());
  }
  utWString_C& GetIconPath(utWString_C& out, const utWString_C& name) override {
    for (const auto& icon : icons) {
      if (icon.first == QString::fromUtf16(name.GetStr())) out = utWString_C(reinterpret_cast<const char16_t*>(icon.second.utf16()));
    }
    return out;
  }
};

TEST_F(WidgetsTest, NamedIconsFallBackOnTheDefaultIcons) {
  const QString flag = QString::fromStdString((tempPath() / "flag.png").string());
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(flag));
  FakePool pool;
  pool.icons = {{QStringLiteral("Flag"), flag}, {QStringLiteral("Broken"), QString::fromStdString((tempPath() / "none.png").string())}};
  NamedIconList list(pool, 16, 16);
  list.Load();
  ASSERT_EQ(list.Count(), 3);
  struct Case {
    const char* name;
    int32_t index;
  };
  const Case cases[] = {{"Route", list.DefaultRouteIndex()},
                        {"DefaultRouteIcon", list.DefaultRouteIndex()},
                        {"Flag", 2},
                        {"Broken", list.DefaultPoiIndex()},
                        {"Unknown", list.DefaultPoiIndex()},
                        {"", list.DefaultPoiIndex()}};
  for (const Case& c : cases) EXPECT_EQ(list.Find(QString::fromUtf8(c.name)), c.index) << c.name;
  EXPECT_NE(list.DefaultPoiIndex(), list.DefaultRouteIndex());
  EXPECT_FALSE(list.Image(list.DefaultPoiIndex()).isNull());
}

TEST_F(WidgetsTest, ASelectedPageLeavesTheFocusOnItsLastFocusWindow) {
  CTabPageWnds tabs;
  auto* first = new QWidget;
  auto* second = new QWidget;
  tabs.addTab(first, QStringLiteral("one"));
  tabs.addTab(second, QStringLiteral("two"));
  QLineEdit* edits[3];
  for (QLineEdit*& edit : edits) edit = new QLineEdit(second);
  for (QLineEdit* edit : edits) tabs.AddPageWindow(1, edit);
  auto* other = new QLineEdit(first);
  tabs.show();
  tabs.activateWindow();
  ASSERT_TRUE(waitFor([&tabs] { return tabs.isActiveWindow(); }));
  other->setFocus();
  tabs.setCurrentIndex(1);
  EXPECT_TRUE(waitFor([&edits] { return edits[2]->hasFocus(); }));
}

}  // namespace
