// A bounded integer value with listeners: the model behind the time slider.
function Range(minimum, maximum) {
  this.minimum = minimum;
  this.maximum = maximum;
  this.value = minimum;
  this.listeners = [];
}
Range.prototype.setValue = function (value) {
  var v = Math.max(this.minimum, Math.min(this.maximum, Math.round(value)));
  if (v === this.value) return;
  this.value = v;
  for (var i = 0; i < this.listeners.length; ++i) this.listeners[i](v);
};
Range.prototype.onChange = function (listener) { this.listeners.push(listener); };
