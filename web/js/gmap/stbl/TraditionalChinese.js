// Texts of the trip map page in Traditional Chinese.
var gvoaMapText = {
  slideShow: "幻燈片播放",
  stopShow: "停止播放",
  play: "播放",
  pause: "暫停",
  photos: "相片",
  close: "關閉",
  previous: "上一張",
  next: "下一張"
};
