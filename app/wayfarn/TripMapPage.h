#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

#include "MapTileServer.h"
#include "PageFileNumbers.h"
#include "utList.h"

class QTemporaryDir;
class utJsonValue_C;
class vrkProject_C;
struct vrkLine_C;
struct vrkPOI_C;

// The live map page of the open trip in the program's map view: the page file and its language
// script in the run's private page folder, numbered 0 to 4 in turn, with the option object the
// page starts from. The page loads only the program's own web files; the tiles come from the tile
// server of the settings. Also the data texts the page asks for with "GenerateData".
struct TripMapPage_S {
  QString programFolder;  // ends with '/'
  QString pageFolder;     // ends with '/'
  QString photoFolder;
  QString status;  // the page's saved status; empty for none
  int32_t selectedLineId = 0;  // 0: no line selected
  int32_t zoom = 0;
  double latitude = 0.0;
  double longitude = 0.0;
  bool enableEarthView = true;
  bool enableEditMap = true;
  int32_t engine = 0;
  bool china = false;
  int32_t languageIndex = 0;
  // The tile server; its physical address draws the map type "PhysicalMap" (none: no map types).
  MapTileServer tiles;
  vrkProject_C* project = nullptr;
};

// The numbers of the next page file and of its language script (0 to 4); each write takes one.
MapPageNumbers_S NextTripMapPageNumbers();

// The folders the page folder is made in: the system's temporary folder, else the user's cache.
QStringList TripMapPageParents();
// A new folder private to the user, in the system's temporary folder or, when none can be made
// there, in the user's cache folder; null when neither works, with each folder and its reason in
// error.
std::unique_ptr<QTemporaryDir> MakeTripMapPageFolder(QString& error);
// The folder the pages of this run go to: made on first use (tried again while it fails), removed at
// exit. Empty when none could be made, with the reason in *error.
QString TripMapPageFolder(QString* error = nullptr);
// The Content-Security-Policy of the trip's map pages shown in the program: scripts and styles from
// files and the page's own blocks, pictures from files, data: and the tile servers, nothing else.
QString TripMapContentPolicy(const QString& tileUrl, const QString& physicalUrl);

// The option object gvoInitOption of a page.
std::unique_ptr<utJsonValue_C> TripMapInitOption(const TripMapPage_S& page);

// Writes the language script and the page; the page's path on success, empty when the page could
// not be written. *scriptError gets the file and the reason when the language script could not be
// written (the page is written all the same), else it is emptied.
QString WriteTripMapPage(const TripMapPage_S& page, QString* scriptError = nullptr);

// One line's object as the page takes it: each piece of a merged track (TrackPieces) is a point
// array of its own, so that the page draws no line between the pieces.
QString TripLineText(vrkLine_C* line, bool china);
// The script arrays "appGenerateData" takes: the lines' and the placemarks' objects.
QString TripLineArrayText(const utList_C<vrkLine_C*>& lines, bool china);
QString TripMarkerArrayText(const utList_C<vrkPOI_C*>& pois, const QString& photoFolder, bool china);
// The page's object " { 'name' : 'file:///...' } " of the icons the placemarks' styles name, each
// found when the text is made: the open trip's own icon of the name, else the program pool's; names
// that neither pool holds are left out. It goes with every placemark the page is given, so the page
// never draws an icon from a pool of another trip.
QString TripMarkerIconText(const utList_C<vrkPOI_C*>& pois);

// Where the page starts after "GenerateData": the zoom model's view, replaced by the box of the
// project's data fitted to the map size, then by a valid saved status; latitude 45, longitude 10
// and zoom 2 without data.
struct TripMapView_S {
  int32_t zoom = 0;
  double latitude = 0.0;
  double longitude = 0.0;
};
TripMapView_S TripMapStartView(vrkProject_C* project, bool hasData, const TripMapView_S& model,
                               const QString& status, int32_t width, int32_t height);

// Every line (groups included) and every placemark of the project; none without one.
void CollectTripObjects(vrkProject_C* project, utList_C<vrkLine_C*>& lines, utList_C<vrkPOI_C*>& pois);
