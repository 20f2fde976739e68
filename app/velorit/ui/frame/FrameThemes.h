#pragma once

#include <QString>

// The frame's two looks: Luna Blue for every page, Black for the racing lap analysis page.
enum FrameTheme_E : int { kThemeLunaBlue = 0, kThemeBlack = 1 };

// The style sheet of a theme.
QString FrameThemeStyleSheet(FrameTheme_E theme);
