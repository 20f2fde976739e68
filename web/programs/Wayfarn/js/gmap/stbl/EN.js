// Texts of the trip map page in English.
var gvoaMapText = {
  slideShow: "Slide Show",
  stopShow: "Stop Show",
  play: "Play",
  pause: "Pause",
  photos: "Photos",
  close: "Close",
  previous: "Previous",
  next: "Next"
};
