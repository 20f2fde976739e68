// Carvello's map page: the plan's placemarks and routes on the map, the editing toolbar, and the
// commands that tell the program what the user did. The program calls the app* functions below
// with texts; names and descriptions only ever land in the page as text.
var gvsProductPath = gvsProductPath || '';
var gvoInitOption = gvoInitOption || {};
var gBrowserEngine = gBrowserEngine || 'CHROME';

var CarvelloMap = (function () {
  'use strict';

  var map = null;
  // The context menu shown last.
  var menuPopup = null;
  var placemarks = {};   // POI id -> { marker, record, label }
  var lines = {};        // own line id -> { layer, record, alongRoad, description }
  var labels = {};       // POI id -> slot label
  var total = 0;
  var mode = 'none';     // 'none', 'placemark', 'line', 'route', 'edit'
  var drawn = [];        // points being drawn: [lat, lng]
  var drawLayer = null;
  var editing = null;    // { id, handles }
  var position = null;
  var toolsEnabled = false;
  var keepFitted = false;  // the whole plan stays in view while the window resizes, until the user moves the map
  // The object the user just clicked on the map ('9:id' or '11:id'): the program's answer that
  // selects it leaves the view where it is, so that a second click still lands on the object.
  var clicked = null;

  // The program's command channel: the bridge object of engine 0, the appData form of engine 1.
  function send(name, argument) { KestavCommand.send(gBrowserEngine !== 'IE', name, argument); }

  function textElement(text, className) {
    var span = document.createElement('span');
    if (className) span.className = className;
    span.textContent = text;
    return span;
  }

  function point(latlng) { return { Lat: latlng.lat, Lng: latlng.lng }; }

  function create() {
    map = KestavMap.create('gMap', window.gvsTileUrl, window.gvsTileAttribution);
    var o = gvoInitOption;
    map.setView([o.startLat || 0, o.startLon || 0], o.zoomLevel || 2);
    map.doubleClickZoom.disable();
    map.on('click', onMapClick);
    map.on('dragstart', function () { keepFitted = false; });
    map.on('resize', function () { if (keepFitted) fitAll(); });
    map.on('zoomend moveend', declutterSoon);
    ['pointerdown', 'mousedown', 'touchstart'].forEach(function (type) {
      map.getPane('markerPane').addEventListener(type, function (e) {
        var marker = e.target.planMarker;
        if (marker && marker.dragging && !marker.dragging.enabled()) marker.dragging.enable();
      }, true);
    });
    map.on('mousemove', function (e) { send('mapMouseMove', point(e.latlng)); });
    drawLayer = L.polyline([], { color: '#0000ff', weight: 3, dashArray: '6 4' }).addTo(map);
    setTools(false);
    send('onInitGMap');
  }

  // The id of the route whose drawn line passes within a few pixels of latlng; null for none.
  function routeAt(latlng) {
    var at = map.latLngToLayerPoint(latlng);
    var found = null;
    var nearest = 6;
    Object.keys(lines).forEach(function (id) {
      lines[id].layer.eachLayer(function (line) {
        var pts = line.getLatLngs().map(function (p) { return map.latLngToLayerPoint(p); });
        for (var i = 1; i < pts.length; ++i) {
          var d = L.LineUtil.pointToSegmentDistance(at, pts[i - 1], pts[i]);
          if (d <= nearest) { nearest = d; found = Number(id); }
        }
      });
    });
    return found;
  }

  function onMapClick(e) {
    if (mode === 'placemark') {
      setMode('none');
      var added = { Name: '', Lat: e.latlng.lat, Lng: e.latlng.lng, Description: '' };
      var route = routeAt(e.latlng);
      if (route !== null) added.OnLine = route;
      send('userAddPlacemark', added);
    } else if (mode === 'line' || mode === 'route') {
      drawn.push([e.latlng.lat, e.latlng.lng]);
      drawLayer.setLatLngs(drawn);
    }
  }

  function setMode(next) {
    if (editing && next !== 'edit') stopEdit();
    mode = next;
    drawn = [];
    if (drawLayer) drawLayer.setLatLngs([]);
    var ids = { placemark: 'placemark_b', line: 'line_b', route: 'route_b' };
    ['hand_b', 'placemark_b', 'line_b', 'route_b'].forEach(function (id) {
      var cell = document.getElementById(id);
      if (cell) cell.classList.toggle('active', ids[mode] === id || (mode === 'none' && id === 'hand_b'));
    });
    if (map) map.getContainer().style.cursor = mode === 'none' || mode === 'edit' ? '' : 'crosshair';
  }

  function setTools(enabled) {
    toolsEnabled = enabled;
    ['placemark_b', 'line_b', 'route_b'].forEach(function (id) {
      var cell = document.getElementById(id);
      if (cell) cell.classList.toggle('disabled', !enabled);
    });
  }

  function start(next) {
    if (!toolsEnabled) return;
    setMode(next);
  }

  function finish() {
    if (mode === 'line' && drawn.length >= 2) {
      var pts = drawn.map(function (p) { return { Lat: p[0], Lng: p[1] }; });
      setMode('none');
      send('userAddLine', { Color: '#0000ff', Opacity: 0.7, Width: 3, PntAry: pts });
    } else if (mode === 'route' && drawn.length >= 2) {
      // No routing service: the route runs through the placed points.
      var way = drawn.map(function (p) { return { Lat: p[0], Lng: p[1] }; });
      setMode('none');
      send('userAddRoute', { PntAry: way, WayPointAry: way });
    } else if (mode === 'edit') {
      stopEdit();
      setMode('none');
    }
  }

  function back() {
    if ((mode === 'line' || mode === 'route') && drawn.length) {
      drawn.pop();
      drawLayer.setLatLngs(drawn);
    }
  }

  // Places an icon, its shadow or a label by a plain translation: the page then paints the
  // placemarks of a large plan together, where Leaflet's translate3d gives each a layer of its own.
  function placeFlat(element, at) {
    element._leaflet_pos = at;
    element.style.transform = 'translate(' + at.x + 'px,' + at.y + 'px)';
  }

  // Leaflet's default marker picture and its shadow as boxes the page's style paints: the pictures
  // are loaded once for all placemarks instead of once for each of their images.
  var PlanIcon = L.Icon.Default.extend({
    _createIcon: function (name, oldIcon) {
      var box = oldIcon && oldIcon.tagName === 'DIV' ? oldIcon : document.createElement('div');
      box.className = 'leaflet-marker-' + name + ' carvello-marker-' + name;
      return box;
    }
  });
  var planIcon = new PlanIcon();

  // A placemark is made draggable at the first press on it (the pane hears the press before the
  // icon does, in time for the icon to take it): drawing a plan's thousand placemarks then sets up
  // none of their dragging.
  var PlanMarker = L.Marker.extend({
    onAdd: function (map) {
      L.Marker.prototype.onAdd.call(this, map);
      this._icon.planMarker = this;
    },

    _setPos: function (pos) {
      if (this._icon) placeFlat(this._icon, pos);
      if (this._shadow) placeFlat(this._shadow, pos);
      this._zIndex = pos.y + this.options.zIndexOffset;
      this._resetZIndex();
    }
  });

  // Labels whose height is not known yet, placed together: the page lays itself out once for all
  // of them rather than once for each.
  var unplacedLabels = [];

  function placeLabels() {
    var waiting = unplacedLabels;
    unplacedLabels = [];
    waiting.forEach(function (tip) { if (tip._map) tip._height = tip._container.offsetHeight; });
    waiting.forEach(function (tip) {
      tip._waiting = false;
      if (tip._map) tip._place();
    });
  }

  // A placemark's label sits right of its icon, so its height alone places it; the height is read
  // once, before the next frame or the next look at the labels' places.
  var LabelTooltip = L.Tooltip.extend({
    _setPosition: function (pos) {
      this._at = pos;
      if (this._height !== undefined) {
        this._place();
      } else if (!this._waiting) {
        this._waiting = true;
        if (unplacedLabels.push(this) === 1) L.Util.requestAnimFrame(placeLabels);
      }
    },

    _place: function () {
      if (!this._sided) {
        L.DomUtil.addClass(this._container, 'leaflet-tooltip-right');
        this._sided = true;
      }
      var at = this._at.subtract(L.point(0, this._height / 2, true)).add(L.point(this.options.offset))
          .add(this._getAnchor());
      placeFlat(this._container, at);
    }
  });

  function showLabel(id) {
    var entry = placemarks[id];
    if (!entry) return;
    var text = (labels[id] ? labels[id] + ' ' : '') + (entry.record.name || '');
    var permanent = !!labels[id];
    // The same label again stays as it is.
    if (entry.marker.getTooltip() && entry.labelText === text && entry.labelPermanent === permanent) return;
    entry.labelText = text;
    entry.labelPermanent = permanent;
    entry.marker.unbindTooltip();
    var options = { permanent: permanent, direction: 'right' };
    entry.marker.bindTooltip(new LabelTooltip(options, entry.marker).setContent(textElement(text)), options);
  }

  // The labels are sorted out before the next frame, once however many changes came before it:
  // reading their places lays the page out, which the frame then need not do again.
  var declutterAsked = false;
  function declutterSoon() {
    if (declutterAsked) return;
    declutterAsked = true;
    L.Util.requestAnimFrame(function () {
      declutterAsked = false;
      declutter();
    });
  }

  // A shown label that would cover one shown before it is hidden until the view leaves it room;
  // its placemark still names itself on hover. Every label is shown before the places are read,
  // so that reading them lays the page out once.
  function declutter() {
    placeLabels();
    var shown = [];
    Object.keys(placemarks).forEach(function (id) {
      var tip = placemarks[id].marker.getTooltip();
      var element = tip && tip.options.permanent ? tip.getElement() : null;
      if (!element) return;
      element.style.visibility = '';
      shown.push(element);
    });
    var taken = [];
    shown.map(function (element) { return element.getBoundingClientRect(); }).forEach(function (r, i) {
      var covers = taken.some(function (t) {
        return r.left < t.right && t.left < r.right && r.top < t.bottom && t.top < r.bottom;
      });
      if (covers) shown[i].style.visibility = 'hidden';
      else taken.push(r);
    });
  }

  function menuText(id) { return ((window.gvoMapStrings || {})[id] || [])[0] || ''; }

  // The context menu of a placemark or a route at the click: rows of [text id of the language
  // table, action]; null rows are separators.
  function showMenu(e, rows) {
    L.DomEvent.stopPropagation(e);
    var menu = document.createElement('div');
    menu.className = 'carvello-menu';
    rows.forEach(function (row) {
      var entry = document.createElement('div');
      if (!row) {
        entry.className = 'carvello-menu-separator';
      } else {
        entry.className = 'carvello-menu-item';
        entry.textContent = menuText(row[0]);
        entry.addEventListener('click', function () {
          map.closePopup();
          row[1]();
        });
      }
      menu.appendChild(entry);
    });
    menuPopup = L.popup({ closeButton: false, autoPan: false, className: 'carvello-menu-popup', offset: [0, 0] })
        .setLatLng(e.latlng).setContent(menu).openOn(map);
  }

  // Escape closes an open menu wherever the keyboard focus is in the page.
  document.addEventListener('keydown', function (e) {
    if (e.key === 'Escape' && menuPopup && menuPopup.isOpen()) map.closePopup(menuPopup);
  });

  function clickedObject(type, id) {
    clicked = type + ':' + id;
    send('userSelectObj', { Type: type, Id: id });
  }

  // True once for the object the user clicked: its selection leaves the view alone.
  function takeClicked(type, id) {
    var was = clicked === type + ':' + id;
    clicked = null;
    return was;
  }

  function addPlacemark(text, category, onRoute, label) {
    var record = KestavLiteral.parse(text);
    removePlacemark(String(record.id));
    var marker = new PlanMarker([record.lat, record.lon], { icon: planIcon, title: record.name || '' });
    marker.on('click', function () { clickedObject(9, record.id); });
    marker.on('dblclick', function () { send('userEditPlacemark', { Id: record.id }); });
    marker.on('contextmenu', function (e) {
      showMenu(e, [['menu_remove', function () { send('userRemovePlacemark', { Id: record.id }); }], null,
                   ['menu_properties', function () { send('userEditPlacemark', { Id: record.id }); }]]);
    });
    marker.on('dragend', function () {
      var p = marker.getLatLng();
      send('userMovePlacemark', { Id: record.id, Lat: p.lat, Lng: p.lng });
      // Its label may now cover another one, or leave room for one.
      declutterSoon();
    });
    placeSoon(marker);
    placemarks[record.id] = { marker: marker, record: record, category: Number(category), onRoute: onRoute === 'true' };
    if (label) labels[record.id] = label;
    showLabel(record.id);
  }

  // Placemarks given by a script join the map once the script has run: those of a whole plan are
  // then placed once, in the view the plan is fitted to, not first in the old view and then again.
  var unplacedMarkers = [];

  function placeSoon(marker) {
    marker.waiting = true;
    if (unplacedMarkers.push(marker) === 1) queueMicrotask(placeMarkers);
  }

  function placeMarkers() {
    var waiting = unplacedMarkers;
    unplacedMarkers = [];
    waiting.forEach(function (marker) {
      if (!marker.waiting) return;
      marker.waiting = false;
      marker.addTo(map);
    });
  }

  function removePlacemark(id) {
    var entry = placemarks[id];
    if (!entry) return;
    entry.marker.waiting = false;
    map.removeLayer(entry.marker);
    delete placemarks[id];
  }

  function routeLayer(record, alongRoad, description) {
    var group = L.featureGroup();
    var own = L.polyline(record.pathAry || [], { color: record.color || '#000080', weight: record.width || 3, opacity: 1 });
    group.addLayer(own);
    if (alongRoad) {
      group.addLayer(L.polyline(alongRoad.pathAry || [], { color: record.color || '#000080', weight: 1, opacity: 0.6 }));
    }
    var tip = record.name || '';
    if (description) tip += '\n' + description;
    if (tip) group.bindTooltip(textElement(tip, 'carvello-tip'), { sticky: true });
    group.on('click', function () { if (mode !== 'placemark') clickedObject(11, record.id); });
    group.on('dblclick', function () { send('userEditLine', { Id: record.id }); });
    group.on('contextmenu', function (e) {
      showMenu(e, [['menu_edit', function () { editLine(record.id); }],
                   ['menu_remove', function () { send('userRemoveLine', { Id: record.id }); }], null,
                   ['menu_properties', function () { send('userEditLine', { Id: record.id }); }]]);
    });
    return { layer: group, own: own };
  }

  function addRoute(text, description, along, alongText) {
    var record = KestavLiteral.parse(text);
    var alongRecord = along === 'true' && alongText ? KestavLiteral.parse(alongText) : null;
    removeRoute(String(record.id));
    var made = routeLayer(record, alongRecord, description);
    made.layer.addTo(map);
    lines[record.id] = { layer: made.layer, own: made.own, record: record, alongRoad: !!alongRecord };
  }

  function removeRoute(id) {
    var entry = lines[id];
    if (!entry) return;
    if (editing && String(editing.id) === String(id)) stopEdit();
    map.removeLayer(entry.layer);
    delete lines[id];
  }

  function select(layer) {
    Object.keys(lines).forEach(function (id) { lines[id].own.setStyle({ weight: lines[id].record.width || 3 }); });
    if (layer) layer.setStyle({ weight: (layer.options.weight || 3) + 3 });
  }

  // Each point of the line gets a handle; moving one sends the line's new points.
  function editLine(id) {
    var entry = lines[id];
    if (!entry) return;
    setMode('edit');
    var pts = entry.own.getLatLngs().slice();
    var handles = pts.map(function (p, index) {
      var handle = L.circleMarker(p, { radius: 6, color: '#ffffff', fillColor: '#0000ff', fillOpacity: 1, weight: 2 });
      handle.addTo(map);
      handle.on('mousedown', function () {
        map.dragging.disable();
        map.on('mousemove', dragTo);
        map.once('mouseup', function () {
          map.off('mousemove', dragTo);
          map.dragging.enable();
          var list = pts.map(function (q) { return { Lat: q.lat, Lng: q.lng }; });
          if (entry.alongRoad) send('userUpdateRoute', { Id: Number(id), Distance: 0, PntAry: list, WayPointAry: list });
          else send('userUpdateLine', { Id: Number(id), Distance: 0, PntAry: list });
        });
        function dragTo(e) { pts[index] = e.latlng; handle.setLatLng(e.latlng); entry.own.setLatLngs(pts); }
      });
      return handle;
    });
    editing = { id: id, handles: handles };
  }

  function stopEdit() {
    if (!editing) return;
    editing.handles.forEach(function (h) { map.removeLayer(h); });
    editing = null;
  }

  function fitAll() {
    var bounds = L.latLngBounds([]);
    Object.keys(placemarks).forEach(function (id) { bounds.extend(placemarks[id].marker.getLatLng()); });
    Object.keys(lines).forEach(function (id) { bounds.extend(lines[id].own.getBounds()); });
    keepFitted = true;
    if (bounds.isValid()) map.fitBounds(bounds, { padding: [48, 48], maxZoom: 16, animate: false });
  }

  function showPosition(lat, lon) {
    var p = [Number(lat), Number(lon)];
    if (!position) position = L.circleMarker(p, { radius: 7, color: '#ffffff', fillColor: '#e05000', fillOpacity: 1, weight: 2 }).addTo(map);
    else position.setLatLng(p);
  }

  function updateMappingTable(text) {
    var table = JSON.parse(text);
    labels = {};
    (table.placemarkAry || []).forEach(function (row) { if (row.value) labels[row.id] = String(row.value); });
    Object.keys(placemarks).forEach(showLabel);
    declutterSoon();
    (table.planRouteAry || []).forEach(function (row) {
      var entry = lines[row.id];
      if (entry) entry.numbers = [row.start, row.end];
    });
  }

  function setTotal(text) {
    total = Number(text) || 0;
    var counter = document.getElementById('insert_total');
    if (counter) counter.textContent = String(total);
  }

  return {
    create: create, send: send, start: start, setMode: setMode, finish: finish,
    back: back, addPlacemark: addPlacemark, removePlacemark: removePlacemark, addRoute: addRoute,
    removeRoute: removeRoute, editLine: editLine, fitAll: fitAll, showPosition: showPosition,
    updateMappingTable: updateMappingTable, setTotal: setTotal, setTools: setTools,
    selectPlacemark: function (id) {
      var e = placemarks[id];
      // A placemark in view, such as one just placed, leaves the map where it is.
      if (!e || takeClicked(9, e.record.id)) return;
      if (!map.getBounds().contains(e.marker.getLatLng())) map.panTo(e.marker.getLatLng());
    },
    selectRoute: function (id) {
      var e = lines[id];
      if (!e) return;
      select(e.own);
      // A route in view, such as one just drawn, leaves the map where it is.
      if (takeClicked(11, e.record.id) || map.getBounds().contains(e.own.getBounds())) return;
      map.fitBounds(e.own.getBounds(), { maxZoom: 16 });
    },
    placemarks: function () { return placemarks; },
    lines: function () { return lines; },
    total: function () { return total; },
    mode: function () { return mode; },
    map: function () { return map; }
  };
})();

// The page text's calls.
function initLayout() {
  var strings = window.gvoMapStrings || {};
  Object.keys(strings).forEach(function (id) {
    var tool = document.getElementById(id);
    if (tool) tool.textContent = strings[id][0];
  });
  var bar = document.getElementById('editor_toolbar');
  if (bar) {
    var counter = document.createElement('span');
    counter.id = 'insert_total';
    bar.appendChild(counter);
  }
  CarvelloMap.create();
}
function positiontip(e) {
  var tip = document.getElementById('dhtmltooltip');
  if (!tip || tip.style.display !== 'block') return;
  tip.style.left = (e.clientX + 14) + 'px';
  tip.style.top = (e.clientY + 14) + 'px';
}
function stopEditing() { CarvelloMap.setMode('none'); }
function placeMarker() { CarvelloMap.start('placemark'); }
function startLine() { CarvelloMap.start('line'); }
function startRoute() { CarvelloMap.start('route'); }
function back2LastPnt() { CarvelloMap.back(); }
function finishEditing() { CarvelloMap.finish(); }
function cancelEditing() { CarvelloMap.setMode('none'); }

// Tool tips of the toolbar, from the page language's table.
['hand_b', 'placemark_b', 'line_b', 'route_b', 'back_b', 'finish_editing_b', 'cancel_editing_b'].forEach(function (id) {
  window[id + '_mouse_over'] = function () {
    var tip = document.getElementById('dhtmltooltip');
    if (!tip) return;
    tip.textContent = ((window.gvoMapStrings || {})[id] || [])[1] || '';
    tip.style.display = tip.textContent ? 'block' : 'none';
  };
  window[id + '_mouse_out'] = function () {
    var tip = document.getElementById('dhtmltooltip');
    if (tip) tip.style.display = 'none';
  };
});

// The program's calls.
function appReload() { window.location.reload(); }
function onEditLine(id) { CarvelloMap.editLine(id); }
function onPosition(lat, lon) { CarvelloMap.showPosition(lat, lon); }
function appAddPlacemark(text, category, onRoute, label) { CarvelloMap.addPlacemark(text, category, onRoute, label); }
function appUpdatePlacemark(text, category, onRoute, label) { CarvelloMap.addPlacemark(text, category, onRoute, label); }
function appRemovePlacemark(id) { CarvelloMap.removePlacemark(id); }
function appSelectPlacemark(type, id) { CarvelloMap.selectPlacemark(id); }
function appAddRouteLine(text, description, along, alongText) { CarvelloMap.addRoute(text, description, along, alongText); }
function appUpdateRouteLine(text, description, along, alongText) { CarvelloMap.addRoute(text, description, along, alongText); }
function appRemoveRouteLine(id) { CarvelloMap.removeRoute(id); }
function appSelectRouteLine(type, id) { CarvelloMap.selectRoute(id); }
function appSetTotalInsertNum(total) { CarvelloMap.setTotal(total); }
function appUpdateMappingTable(text) { CarvelloMap.updateMappingTable(text); }
// Until a plan arrives there is nothing to add to.
function appDisableAddRouteCmd() { CarvelloMap.setTools(false); }
function appFitAllObject() { CarvelloMap.setTools(true); CarvelloMap.fitAll(); }
