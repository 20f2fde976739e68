#pragma once

class QComboBox;

// The series a chart list offers, with the chart's series code as item data: Speed, Altitude,
// Distance, Time, Acceleration, Total Ascent and SRTM Elevation, after a blank item (code 0) when
// the list can leave a series out.
namespace ChartSeriesList {

// Refills the list in the display language, keeping its selected position.
void Fill(QComboBox* list, bool withBlank);
// The series code of the selected item; 0 for none.
int SelectedCode(const QComboBox* list);

}  // namespace ChartSeriesList
