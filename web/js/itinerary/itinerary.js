// The itinerary page: the sections of one route as a table. The program fills it with
// appAddItineraryContents and marks a placemark with appSelectNode; the page sends its commands
// through the element "appData" and a "cmd:" navigation. Every program text is inserted as text.
(function () {
  'use strict';

  var contents = null;
  var rows = [];

  function send(name, argument) { KestavCommand.send(false, name, argument); }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = String(text);
    return e;
  }

  function input(value, className, onChange) {
    var e = document.createElement('input');
    e.type = 'text';
    e.className = className;
    e.value = value === undefined ? '' : String(value);
    // Times and dates are as wide as their text, however long.
    if (className !== 'desc') {
      var fit = function () { e.size = Math.max(5, e.value.length + 1); };
      fit();
      e.addEventListener('input', fit);
    }
    e.addEventListener('change', onChange);
    e.addEventListener('click', function (event) { event.stopPropagation(); });
    return e;
  }

  function minutesText(minutes) {
    var m = Math.max(0, Math.floor(Number(minutes) || 0));
    var mm = String(m % 60);
    return Math.floor(m / 60) + ':' + (mm.length < 2 ? '0' + mm : mm);
  }

  // "h:mm" or a plain number of minutes.
  function readMinutes(text) {
    var parts = String(text).split(':');
    if (parts.length === 2) return (parseInt(parts[0], 10) || 0) * 60 + (parseInt(parts[1], 10) || 0);
    return parseInt(text, 10) || 0;
  }

  function update() {
    var sections = contents.planSectionAry.map(function (section, i) {
      var row = rows[i];
      return {
        startTime: row.start.value,
        endTime: row.end.value,
        totalTime: readMinutes(row.travel.value),
        averageSpeed: section.averageSpeed,
        restTime: readMinutes(row.rest.value),
        placemarkDesc: row.desc ? row.desc.value : (section.placemarkDesc || '')
      };
    });
    send('userUpdateItinerary', {
      startDate: document.getElementById('startDate').value,
      startTime: document.getElementById('startTime').value,
      planSectionAry: sections
    });
  }

  function select(index) {
    rows.forEach(function (row, i) { row.tr.classList.toggle('selected', i === index); });
  }

  function header(table) {
    var tr = element('tr');
    ['#', 'From', 'To', 'Depart', 'Arrive', 'Distance', 'Climb', 'Travel', 'Speed', 'Rest', 'Description']
      .forEach(function (title) { tr.appendChild(element('th', null, title)); });
    table.appendChild(element('thead')).appendChild(tr);
  }

  function draw() {
    var grid = document.getElementById('grid');
    grid.textContent = '';
    rows = [];
    var title = element('div', 'title');
    title.appendChild(element('span', 'routeName', contents.planRouteName));
    title.appendChild(element('label', null, 'Start'));
    title.appendChild(input(contents.startDate, 'date', update)).id = 'startDate';
    title.appendChild(input(contents.startTime, 'clock', update)).id = 'startTime';
    grid.appendChild(title);
    var table = element('table', 'sections');
    header(table);
    var body = table.appendChild(element('tbody'));
    contents.planSectionAry.forEach(function (section, i) {
      var tr = element('tr');
      var row = { tr: tr };
      tr.appendChild(element('td', 'index', i + 1));
      tr.appendChild(element('td', 'name', section.startName));
      tr.appendChild(element('td', 'name', section.endName));
      tr.appendChild(element('td')).appendChild(row.start = input(section.startTime, 'clock', update));
      tr.appendChild(element('td')).appendChild(row.end = input(section.endTime, 'clock', update));
      tr.appendChild(element('td', 'number', section.distance));
      tr.appendChild(element('td', 'number', section.elevation));
      tr.appendChild(element('td')).appendChild(row.travel = input(minutesText(section.totalTime), 'clock', update));
      tr.appendChild(element('td', 'number', section.averageSpeed + ' ' + section.averageSpeedUnit));
      tr.appendChild(element('td')).appendChild(row.rest = input(minutesText(section.restTime), 'clock', update));
      var desc = tr.appendChild(element('td'));
      if (section.placemarkName !== undefined) row.desc = desc.appendChild(input(section.placemarkDesc, 'desc', update));
      tr.addEventListener('click', function () {
        select(i);
        send('userSelPlansection', { nSelIdx: i });
      });
      body.appendChild(tr);
      rows.push(row);
    });
    grid.appendChild(table);
  }

  window.showContextMenu = function () { return false; };

  window.appAddItineraryContents = function (text) {
    contents = JSON.parse(text);
    if (!Array.isArray(contents.planSectionAry)) contents.planSectionAry = [];
    draw();
    if (typeof contents.selNodeIdx === 'number') window.appSelectNode(String(contents.selNodeIdx), 'true');
  };

  // The placemark at index ends section index (the route's placemarks end sections 0, 1, ...).
  window.appSelectNode = function (index) {
    var n = parseInt(index, 10);
    if (n >= 0 && n < rows.length) select(n);
  };

  window.addEventListener('load', function () { send('userInitItinerary'); });
})();
