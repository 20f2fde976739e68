// A value range of the replay slider: a value kept between a minimum and a maximum.
function KestavRange(minimum, maximum) {
  this.minimum = minimum;
  this.maximum = maximum;
  this.value = minimum;
}
KestavRange.prototype.set = function (value) {
  this.value = Math.min(this.maximum, Math.max(this.minimum, value));
  return this.value;
};
