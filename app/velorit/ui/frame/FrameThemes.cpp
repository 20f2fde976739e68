/*
 * Builds the main window's Qt style sheet for a theme as one fixed string, leaving it to the
 * caller to apply it.
 */
#include "velorit/ui/frame/FrameThemes.h"

QString FrameThemeStyleSheet(FrameTheme_E theme) {
  // Any value other than kThemeBlack falls through to the light blue sheet, so there is no failure
  // result.
  if (theme == kThemeBlack) {
    return QStringLiteral(
        "QMainWindow, QToolBar, QStatusBar, QMenuBar { background: #262626; color: #e8e8e8; }"
        "QToolBar { border-top: 1px solid #4a4a4a; }"
        "QToolBar QLabel { color: #e8e8e8; }"
        "QSplitter::handle { background: #4a4a4a; }"
        "#PageNavigator { background: #333333; }"
        "#NavigatorTitle { background: #1c1c1c; color: #ffffff; }"
        "#PaneCaption { background: #3d3d3d; color: #e8e8e8; }"
        "#NavigatorItem { color: #e8e8e8; text-align: left; padding: 4px; }"
        "#NavigatorItem:checked { background: #5a5a5a; }"
        "QStatusBar QLabel { color: #e8e8e8; }");
  }
  // Selectors with # match a widget's objectName, so renaming a widget silently drops its colours.
  // Both sheets list the same selectors; a rule added to one needs its counterpart here.
  return QStringLiteral(
      "QMainWindow, QToolBar, QStatusBar, QMenuBar { background: #d7e6f7; color: #15428b; }"
      "QToolBar { border-top: 1px solid #99bbe8; }"
      "QToolBar QLabel { color: #15428b; }"
      "QSplitter::handle { background: #99bbe8; }"
      "#PageNavigator { background: #e3effc; }"
      "#NavigatorTitle { background: #c4dbf5; color: #15428b; }"
      "#PaneCaption { background: #d0e3f8; color: #15428b; }"
      "#NavigatorItem { color: #15428b; text-align: left; padding: 4px; }"
      "#NavigatorItem:checked { background: #ffd87a; }"
      "QStatusBar QLabel { color: #15428b; }");
}
