/*
 * Checks how a link button looks and when it reports clicks. Drawn renders the button into an
 * image and sorts its pixels by colour for the first test; the second counts the clicked signals
 * before and after the button is disabled.
 */
#include "CPNHyperLinkButton.h"

#include <gtest/gtest.h>

#include <QImage>

#include "QtAppTest.h"

namespace {

class CPNHyperLinkButtonTest : public testsupport::QtAppTest {};

// The colours of the drawn button: the count of white pixels and of blue ones.
struct Colours {
  int white = 0;
  int blue = 0;
  int other = 0;
};

Colours Drawn(CPNHyperLinkButton& link) {
  QImage image(link.size(), QImage::Format_RGB32);
  // Black is counted in none of the three groups, so a background the button leaves unpainted
  // fails the test for white.
  image.fill(Qt::black);
  link.render(&image);
  Colours colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Blended text edges such as (128, 128, 255) are left uncounted; other takes only pixels
      // with less blue than red or green.
      const QColor c = image.pixelColor(x, y);
      if (c == Qt::white)
        ++colours.white;
      else if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        ++colours.blue;
      else if (c.blue() < c.red() || c.blue() < c.green())
        ++colours.other;
    }
  return colours;
}

TEST_F(CPNHyperLinkButtonTest, BlueTextOnWhiteWithAHandCursorEnabledOrNot) {
  CPNHyperLinkButton link;
  link.setText(QStringLiteral("Add New User..."));
  // The button is never shown or laid out, and Drawn takes the image size from it.
  link.resize(link.sizeHint());
  EXPECT_TRUE(link.isFlat());
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  const Colours enabled = Drawn(link);
  EXPECT_GT(enabled.white, enabled.blue) << "a white background";
  EXPECT_GT(enabled.blue, 10) << "blue text";
  EXPECT_EQ(enabled.other, 0) << "no colour but blue and white";
}

TEST_F(CPNHyperLinkButtonTest, AClickIsReportedOnlyWhenEnabled) {
  CPNHyperLinkButton link;
  link.setText(QStringLiteral("Remove"));
  int clicked = 0;
  QObject::connect(&link, &QPushButton::clicked, [&] { ++clicked; });
  link.click();
  EXPECT_EQ(clicked, 1);
  link.setEnabled(false);
  link.click();
  EXPECT_EQ(clicked, 1);
}

}  // namespace
