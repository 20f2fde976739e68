#pragma once

#include <QLocale>
#include <QStringList>
#include <cstdint>

struct vrkLine_C;

// The texts of a track in the track check grid: name, start time, end time and total distance.
namespace TrackRowText {

// A track time (100-ns units since 1601, UTC) less the display bias in minutes, as the locale's
// short date and short time joined by a blank; empty when the time cannot be converted.
QString TimeText(uint32_t high, uint32_t low, int32_t biasMinutes, const QLocale& locale);
// Name, start, end ("" without the time) and "<number> <unit>" in the distance system (0 metric,
// 1 imperial, 2 nautical). The process-wide unit system is not touched.
QStringList RowTexts(vrkLine_C* line, int32_t biasMinutes, int32_t distanceSystem, const QLocale& locale);

}  // namespace TrackRowText
