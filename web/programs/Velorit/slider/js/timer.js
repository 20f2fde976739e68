// A repeating step of the replay slider.
function KestavTimer(periodMs, step) {
  this.periodMs = periodMs;
  this.step = step;
  this.id = null;
}
KestavTimer.prototype.start = function () {
  if (this.id === null) this.id = window.setInterval(this.step, this.periodMs);
};
KestavTimer.prototype.stop = function () {
  if (this.id !== null) window.clearInterval(this.id);
  this.id = null;
};
