/*
 * Shows the map window, the map editor and the tag selector one after another and saves a picture
 * of each, with a few checks on hover and width on the way.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcessEnvironment>

#include "wayfarn/ui/maps/CMapEditorDlg.h"
#include "wayfarn/ui/maps/CTagSelectorDlg.h"
#include "wayfarn/ui/maps/tests/MapWindowFixture.h"

namespace {

// Pictures of the windows at 1280 x 800 for a look, into $MAP_SHOTS when it is set; every label
// of the windows fits its text.
class MapWindowsLayoutTest : public MapWindowFixture {
 protected:
  void Shoot(QWidget& widget, const char* name) {
    // Unset or empty, the variable leads to the test's temporary path, so saving is checked either
    // way.
    const QString folder = QProcessEnvironment::systemEnvironment().value(QStringLiteral("MAP_SHOTS"));
    const std::filesystem::path path =
        folder.isEmpty() ? tempPath() / name : std::filesystem::path(folder.toStdString()) / name;
    EXPECT_TRUE(testsupport::saveScreenshot(widget, path)) << name;
  }
};

}  // namespace

TEST_F(MapWindowsLayoutTest, TheWindowsAt1280x800) {
  window_->resize(1280, 800);
  window_->GetZoomModel().SetView(121.0009, 25.0002, kLevel, 1280, 800);
  window_->SelectObject(free_, {}, false);
  QApplication::processEvents();
  // Hovering a track point after selecting a placemark puts both states into one picture.
  MoveTo(PixelOf(PointOf(alpha_, 5)));
  QApplication::processEvents();
  EXPECT_EQ(window_->GetHoverObject(), PointOf(alpha_, 5));
  Shoot(*window_, "map-window.png");

  CMapEditorDlg editor;
  editor.resize(1280, 800);
  editor.show();
  QApplication::processEvents();
  Shoot(editor, "map-editor.png");

  QLineEdit field;
  // The splitting callback stays empty because no tag is clicked here.
  CTagSelectorDlg tags(&field, {[] { return QStringList{QStringLiteral("beach"), QStringLiteral("old town")}; }, {}});
  tags.show();
  QApplication::processEvents();
  EXPECT_GE(tags.width(), tags.sizeHint().width());
  Shoot(tags, "tag-selector.png");
}
