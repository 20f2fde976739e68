// The replay slider of an exported page: a range input over a KestavRange.
function KestavSlider(parent, range, onChange) {
  this.range = range;
  this.input = document.createElement('input');
  this.input.type = 'range';
  this.input.min = range.minimum;
  this.input.max = range.maximum;
  this.input.className = 'kestav-slider';
  var self = this;
  this.input.addEventListener('input', function () { onChange(self.range.set(Number(self.input.value))); });
  parent.appendChild(this.input);
}
