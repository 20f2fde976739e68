// Velorit's map page: one activity's track, its placemarks, the chart's markers, the replay
// position and the lap points on a Leaflet map drawn by the shared core (KestavMap). The program
// writes the globals below into the page and calls the app* and on* functions with texts; the
// page tells the program what the user did with "cmd:" texts. Names only ever land as text.
var gvoInitOption = window.gvoInitOption || {};
var gvsProductPath = window.gvsProductPath || '';
var gvbChinaMap = window.gvbChinaMap || false;
var gApJsCtrl = window.gApJsCtrl || false;
var gBrowserEngine = window.gBrowserEngine || 'CHROME';
var gvoaMarkers = window.gvoaMarkers || [];
var gvoaLines = window.gvoaLines || [];
var gvoGMapText = window.gvoGMapText || {};
var gEchoError = false;

// Shows an error of the page's own start-up (only while gEchoError is set).
function expose(error, how) {
  if (how === 'popup' && window.console) console.error(error);
}

var VeloritMap = (function () {
  'use strict';

  var map = null;
  var lines = {};        // line id -> polyline
  var trackIcon = null;  // icon object of the track's start
  var position = null;
  var chartMarkers = [];
  var lapPoints = {};    // lap point id -> marker
  var editEnabled = false;
  var fitted = false;
  var movingFromApp = false;
  var toolbar = null;
  // The view the program gave the map ({bounds} or {center, zoom}); it is placed again whenever the
  // map changes size (a page laid out while hidden has no size), until the user moves the map.
  var wanted = null;
  var placing = false;
  var kPadding = 24;

  function text(key, fallback) { return gvoGMapText[key] || fallback; }

  // The program's command channel: the bridge object of engine 0, the appData form of engine 1.
  function send() {
    if (!gApJsCtrl) return;
    var parts = Array.prototype.slice.call(arguments).map(String);
    KestavCommand.sendText(gBrowserEngine !== 'IE', parts[0], 'cmd:' + parts.join(':'));
  }

  function iconOf(option) {
    if (!option || !option.fileName) return null;
    return L.icon({
      iconUrl: gvsProductPath + option.relPath + option.fileName,
      iconSize: [option.width, option.height],
      iconAnchor: [option.anchorX, option.anchorY]
    });
  }

  function button(label, onClick) {
    var b = document.createElement('button');
    b.type = 'button';
    b.textContent = label;
    b.addEventListener('click', onClick);
    toolbar.appendChild(b);
    return b;
  }

  function initLayout() {
    var area = document.createElement('div');
    area.id = 'gMap';
    document.body.appendChild(area);
    toolbar = document.createElement('div');
    toolbar.id = 'gMapToolbar';
    document.body.appendChild(toolbar);
    send('onInitLayout');
  }

  function place() {
    if (!wanted) return;
    var size = map.getSize();
    placing = true;
    try {
      // Bounds cannot be fitted into an area smaller than their padding: the map waits at their
      // centre for its size.
      if (wanted.bounds && size.x > 2 * kPadding && size.y > 2 * kPadding)
        map.fitBounds(wanted.bounds, { padding: [kPadding, kPadding], maxZoom: 16, animate: false });
      else if (wanted.bounds) map.setView(wanted.bounds.getCenter(), map.getZoom(), { animate: false });
      else map.setView(wanted.center, wanted.zoom, { animate: false });
    } finally {
      placing = false;
    }
  }

  function show(view) {
    wanted = view;
    place();
  }

  // The map lays itself out again when its area changes size, and shows the program's view anew.
  function followSize(area) {
    map.on('resize', place);
    map.on('dragstart', function () { wanted = null; });
    map.on('zoomstart', function () { if (!placing) wanted = null; });
    if (window.ResizeObserver) new ResizeObserver(function () { map.invalidateSize({ pan: false }); }).observe(area);
  }

  function mapMain() {
    if (!document.getElementById('gMap')) initLayout();
    var o = gvoInitOption;
    map = KestavMap.create('gMap', o.tileUrl || '', o.tileAttribution || '');
    followSize(document.getElementById('gMap'));
    show({ center: [Number(o.startLat) || 0, Number(o.startLon) || 0], zoom: Number(o.zoomLevel) || 2 });
    if (o.minLat > -5000 && o.maxLat > -5000) show({ bounds: L.latLngBounds([[o.minLat, o.minLon], [o.maxLat, o.maxLon]]) });
    trackIcon = iconOf(o.iconPosOpt);
    var lastMove = 0;
    map.on('mousemove', function (e) {
      var now = Date.now();
      if (now - lastMove < 50) return;
      lastMove = now;
      send('mapMouseMove', e.latlng.lat.toFixed(8), e.latlng.lng.toFixed(8));
    });
    map.on('moveend', function () {
      if (movingFromApp) { movingFromApp = false; return; }
      var c = map.getCenter();
      send('wndZoomTo', c.lat.toFixed(8), c.lng.toFixed(8), map.getZoom());
    });
    if (o.enableLapAnalysis || o.enableSkiLapAnalysis) map.on('contextmenu', lapMenu);
    if (o.showOfflineBtn) button(text('offlineMap', 'Offline Map'), function () { send('ShowOfflineMap'); });
    if (gApJsCtrl) {
      var editor = button(text('mapEditor', 'Map Editor'), function () { if (editEnabled) send('MapEditor'); });
      editor.id = 'gMapEditor';
      editor.style.display = 'none';
      send('GenerateData');
    } else {
      showData(gvoaLines, gvoaMarkers);
      addLogo(o.logo);
    }
  }

  function addLogo(logo) {
    if (!logo || !logo.imgURL) return;
    var img = document.createElement('img');
    img.src = logo.imgURL;
    img.alt = logo.imgAlt || '';
    img.width = logo.width || 16;
    img.height = logo.height || 16;
    img.className = 'gmap-logo';
    document.body.appendChild(img);
  }

  // The icon of a track on an exported page, by the sport type of its name.
  function lineIcon(line) {
    var o = gvoInitOption;
    var types = o.trackTypeMappingAry || [];
    for (var i = 0; i < types.length; ++i) {
      if (types[i].trackName === line.name && o.iconTypeAryOpt) return iconOf(o.iconTypeAryOpt[types[i].type]);
    }
    return trackIcon;
  }

  // pathAry is one array of points, or for a merged track one array per piece, drawn apart.
  function pointsOf(line) {
    var points = line.pathAry || [];
    return points.length && Array.isArray(points[0][0]) ? [].concat.apply([], points) : points;
  }

  function drawLine(line) {
    var points = pointsOf(line);
    // A line without a style of its own gets the track colour.
    var colour = /^#[0-9a-fA-F]{6}$/.test(line.color || '') ? line.color : '#d0342c';
    var polyline = KestavMap.addTrack(line.pathAry || [], colour);
    polyline.setStyle({ weight: Math.max(2, Number(line.width) || 3) });
    lines[line.id] = polyline;
    var icon = lineIcon(line);
    if (points.length && icon) {
      var start = L.marker(points[0], { icon: icon, title: line.name || '' }).addTo(map);
      lines[line.id].start = start;
    }
  }

  function removeLine(id) {
    var old = lines[id];
    if (!old) return;
    if (old.start) map.removeLayer(old.start);
    map.removeLayer(old);
    delete lines[id];
  }

  // The bounds of the lines' points and the placemarks: what the map shows on the first data.
  function dataBounds(lineList, markerList) {
    var bounds = L.latLngBounds([]);
    lineList.forEach(function (line) { pointsOf(line).forEach(function (p) { bounds.extend(p); }); });
    markerList.forEach(function (m) { bounds.extend([m.lat, m.lon]); });
    return bounds;
  }

  function showData(lineList, markerList) {
    KestavMap.clear();
    Object.keys(lines).forEach(removeLine);
    // The map moves before the lines are drawn, so that a long track is laid out once.
    if (!fitted && gvoInitOption.fitToTrack !== false && lineList.length) {
      var bounds = dataBounds(lineList, markerList);
      if (bounds.isValid()) show({ bounds: bounds });
      fitted = true;
    }
    lineList.forEach(drawLine);
    markerList.forEach(function (m) { KestavMap.addPlacemark(m.lat, m.lon, m.name); });
  }

  function parseList(textOfList) {
    try {
      var list = KestavLiteral.parse(textOfList);
      return Array.isArray(list) ? list : [];
    } catch (e) {
      expose(e, 'popup');
      return [];
    }
  }

  function appGenerateData(lineText, markerText, iconText) {
    try { trackIcon = iconOf(JSON.parse(iconText)); } catch (e) { expose(e, 'popup'); }
    showData(parseList(lineText), parseList(markerText));
    send('onAfterInitGData');
  }

  function appEnableEditMap(flag) {
    editEnabled = flag === 'true';
    var editor = document.getElementById('gMapEditor');
    if (editor) editor.style.display = editEnabled && gvoInitOption.enableEditMap ? '' : 'none';
  }

  function wndZoomToFromAP(lat, lng, zoom) {
    movingFromApp = true;
    show({ center: [Number(lat), Number(lng)], zoom: Number(zoom) });
  }

  function onPosition(lat, lng) {
    var at = [Number(lat), Number(lng)];
    if (!position) position = L.circleMarker(at, { radius: 6, color: '#1f4fd0', fillOpacity: 0.8 }).addTo(map);
    else position.setLatLng(at);
  }

  function onEditLine(lineText) {
    var line;
    try { line = KestavLiteral.parse(lineText); } catch (e) { expose(e, 'popup'); return; }
    removeLine(line.id);
    drawLine(line);
  }

  function onUpdateMarker(markerText) {
    var info = JSON.parse(markerText);
    chartMarkers.forEach(function (m) { map.removeLayer(m); });
    chartMarkers = [1, 2].map(function (n) {
      var lines = [info['Marker' + n], info.Time + ': ' + info['TimeData' + n],
                   info.Distance + ': ' + info['DistanceData' + n], info.Speed + ': ' + info['SpeedData' + n],
                   info.Elevation + ': ' + info['ElevationData' + n]];
      var box = document.createElement('div');
      lines.forEach(function (t) { var row = document.createElement('div'); row.textContent = t; box.appendChild(row); });
      return L.marker([Number(info['Marker' + n + 'Lat']), Number(info['Marker' + n + 'Lng'])], { title: info.MarkerInfo })
          .bindPopup(box).addTo(map);
    });
  }

  function lapMenu(e) {
    var menu = document.createElement('div');
    menu.className = 'gmap-menu';
    [['addStartFinish', 'Add Start/Finish Point', 'LapAnalysisAddStartFinishPnt'],
     ['addSplit', 'Add Split Point', 'LapAnalysisAddSplitPnt']].forEach(function (item) {
      var entry = document.createElement('div');
      entry.textContent = text(item[0], item[1]);
      entry.addEventListener('click', function () {
        map.closePopup();
        send(item[2], e.latlng.lat.toFixed(8), e.latlng.lng.toFixed(8));
      });
      menu.appendChild(entry);
    });
    L.popup().setLatLng(e.latlng).setContent(menu).openOn(map);
  }

  function appAddLapPoint(pointText) {
    var p = JSON.parse(pointText);
    var marker = L.marker([Number(p.lat), Number(p.lng)], { draggable: true, title: p.name || '' }).addTo(map);
    marker.lapType = p.type;
    marker.on('dragend', function () {
      var at = marker.getLatLng();
      send('LapAnalysisMoveLapPnt', p.id, at.lat.toFixed(8), at.lng.toFixed(8));
    });
    marker.on('contextmenu', function () { send('LapAnalysisRemoveLapPnt', p.id); });
    lapPoints[p.id] = marker;
  }

  function appUpdateLapPoint(pointText) {
    var p = JSON.parse(pointText);
    if (lapPoints[p.id]) lapPoints[p.id].setLatLng([Number(p.lat), Number(p.lng)]);
  }

  function appRemoveLapPoint(id) {
    var marker = lapPoints[id];
    if (!marker) return;
    map.removeLayer(marker);
    delete lapPoints[id];
  }

  function lineCount() { return Object.keys(lines).length; }

  return {
    initLayout: initLayout,
    mapMain: mapMain,
    appReloadData: function () { send('GenerateData'); },
    appReload: function () { send('GenerateData'); },
    appGenerateData: appGenerateData,
    appEnableEditMap: appEnableEditMap,
    wndZoomToFromAP: wndZoomToFromAP,
    onPosition: onPosition,
    onEditLine: onEditLine,
    onUpdateMarker: onUpdateMarker,
    appAddLapPoint: appAddLapPoint,
    appUpdateLapPoint: appUpdateLapPoint,
    appRemoveLapPoint: appRemoveLapPoint,
    lineCount: lineCount,
    lapPointCount: function () { return Object.keys(lapPoints).length; },
    map: function () { return map; }
  };
})();

// The page's functions under the names the program calls.
function initLayout() { VeloritMap.initLayout(); }
function mapMain() { VeloritMap.mapMain(); }
function appReloadData() { VeloritMap.appReloadData(); }
function appReload() { VeloritMap.appReload(); }
function appGenerateData(l, m, i) { VeloritMap.appGenerateData(l, m, i); }
function appEnableEditMap(flag) { VeloritMap.appEnableEditMap(flag); }
function wndZoomToFromAP(lat, lng, zoom) { VeloritMap.wndZoomToFromAP(lat, lng, zoom); }
function onPosition(lat, lng) { VeloritMap.onPosition(lat, lng); }
function onEditLine(line) { VeloritMap.onEditLine(line); }
function onUpdateMarker(markers) { VeloritMap.onUpdateMarker(markers); }
function appAddLapPoint(p) { VeloritMap.appAddLapPoint(p); }
function appUpdateLapPoint(p) { VeloritMap.appUpdateLapPoint(p); }
function appRemoveLapPoint(id) { VeloritMap.appRemoveLapPoint(id); }
