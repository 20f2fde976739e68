// Texts of Velorit's map page.
var gvoGMapText = {
  "mapEditor": "Map Editor",
  "offlineMap": "Offline Map",
  "addStartFinish": "Add Start/Finish Point",
  "addSplit": "Add Split Point",
  "removeLapPoint": "Remove Lap Point",
  "markerInfo": "Marker Info",
  "position": "Position",
  "slideShow": "Play",
  "createdBy": "Created by Kestav Ambrel"
};
