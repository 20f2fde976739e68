// Turns every span of class "progressBar" into a bar filled to the percentage it holds (a leading
// number, capped at 100), with the percentage written after the bar.
(function () {
  var BAR_WIDTH = 120;

  function makeBar(span) {
    var text = span.innerHTML.stripTags().strip();
    var percent = parseFloat(text);
    if (isNaN(percent)) percent = 0;
    var filled = Math.round(BAR_WIDTH * Math.max(0, Math.min(percent, 100)) / 100);
    var frame = new Element('span', { 'class': 'progressBarFrame' });
    frame.setStyle({ display: 'inline-block', width: BAR_WIDTH + 'px', height: '10px', border: '1px solid #5a7fa8',
                     backgroundColor: '#ffffff', verticalAlign: 'middle', marginRight: '6px' });
    var fill = new Element('span', { 'class': 'progressBarFill' });
    fill.setStyle({ display: 'block', width: filled + 'px', height: '10px', backgroundColor: '#3c8c3c' });
    frame.insert(fill);
    span.update('');
    span.insert(frame);
    span.insert(text.escapeHTML());
  }

  document.observe('dom:loaded', function () {
    $$('span.progressBar').each(makeBar);
  });
})();
