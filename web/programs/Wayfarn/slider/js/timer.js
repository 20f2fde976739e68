// A repeating timer that can be started and stopped.
function Timer(intervalMs, tick) {
  this.intervalMs = intervalMs;
  this.tick = tick;
  this.handle = null;
}
Timer.prototype.start = function () {
  if (this.handle !== null) return;
  var self = this;
  this.handle = window.setInterval(function () { self.tick(); }, this.intervalMs);
};
Timer.prototype.stop = function () {
  if (this.handle === null) return;
  window.clearInterval(this.handle);
  this.handle = null;
};
Timer.prototype.running = function () { return this.handle !== null; };
