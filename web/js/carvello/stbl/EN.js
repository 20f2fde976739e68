// Texts of the map page: [label, tip] per toolbar tool, [label] per context menu item.
var gvoMapStrings = {
 "hand_b": [
  "Pan",
  "Move the map"
 ],
 "placemark_b": [
  "Placemark",
  "Add a placemark"
 ],
 "line_b": [
  "Line",
  "Draw a line"
 ],
 "route_b": [
  "Route",
  "Draw a route"
 ],
 "back_b": [
  "Undo point",
  "Remove the last point"
 ],
 "finish_editing_b": [
  "Finish",
  "Finish drawing"
 ],
 "cancel_editing_b": [
  "Cancel",
  "Cancel drawing"
 ],
 "menu_edit": [
  "Edit"
 ],
 "menu_remove": [
  "Remove"
 ],
 "menu_properties": [
  "Properties..."
 ]
};
