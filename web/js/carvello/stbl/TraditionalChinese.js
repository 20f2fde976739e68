// Texts of the map page: [label, tip] per toolbar tool, [label] per context menu item.
var gvoMapStrings = {
 "hand_b": [
  "移動",
  "移動地圖"
 ],
 "placemark_b": [
  "地標",
  "新增地標"
 ],
 "line_b": [
  "線段",
  "畫線"
 ],
 "route_b": [
  "路線",
  "畫路線"
 ],
 "back_b": [
  "復原點",
  "移除最後一點"
 ],
 "finish_editing_b": [
  "完成",
  "完成繪製"
 ],
 "cancel_editing_b": [
  "取消",
  "取消繪製"
 ],
 "menu_edit": [
  "編輯"
 ],
 "menu_remove": [
  "移除"
 ],
 "menu_properties": [
  "內容..."
 ]
};
