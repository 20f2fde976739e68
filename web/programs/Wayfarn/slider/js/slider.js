// A horizontal slider over a Range: a track with a handle that follows clicks and drags.
function Slider(container, range) {
  var self = this;
  this.range = range;
  this.track = document.createElement("div");
  this.track.className = "luna-slider";
  this.handle = document.createElement("div");
  this.handle.className = "luna-handle";
  this.track.appendChild(this.handle);
  container.appendChild(this.track);
  range.onChange(function () { self.place(); });
  var dragging = false;
  function follow(event) {
    var box = self.track.getBoundingClientRect();
    var share = box.width > 0 ? (event.clientX - box.left) / box.width : 0;
    range.setValue(range.minimum + share * (range.maximum - range.minimum));
  }
  this.track.addEventListener("mousedown", function (event) { dragging = true; follow(event); });
  document.addEventListener("mousemove", function (event) { if (dragging) follow(event); });
  document.addEventListener("mouseup", function () { dragging = false; });
  this.place();
}
Slider.prototype.place = function () {
  var span = this.range.maximum - this.range.minimum;
  var share = span > 0 ? (this.range.value - this.range.minimum) / span : 0;
  this.handle.style.left = (share * 100) + "%";
};
