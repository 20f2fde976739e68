// The trip map page: a Leaflet map over the tile server of the option object (gvoInitOption), the
// tracks of gvoaLines, the placemarks and photos of gvoaMarkers, a photo slide show and a time
// slider that replays the tracks. initLayout builds the page's elements, mapMain fills the map.
var gvoMap = null;
var gvoMarkerLayer = null;
var gvoLineLayer = null;

var gvoTripPage = (function () {
  "use strict";
  var slideTimer = null, slideAt = -1;
  // The placemarks the slide show walks: the page's own, or those the program gave the live page.
  var shownMarkers = function () { return gvoaMarkers; };
  var playTimer = null, range = null, riders = [];

  function text(key, fallback) {
    return (typeof gvoaMapText !== "undefined" && gvoaMapText[key]) || fallback;
  }

  function option(key, fallback) {
    return typeof gvoInitOption !== "undefined" && gvoInitOption[key] !== undefined ? gvoInitOption[key] : fallback;
  }

  function productPath() { return typeof gvsProductPath !== "undefined" ? gvsProductPath : ""; }

  function iconOf(opt) {
    // The live page names its icon folder by address, the exported page relative to its folder.
    var base = /^[a-z]+:/.test(opt.relPath || "") ? "" : productPath();
    return L.icon({
      iconUrl: base + opt.relPath + opt.fileName,
      iconSize: [opt.width, opt.height],
      iconAnchor: [opt.anchorX, opt.anchorY]
    });
  }

  function button(id, label, action) {
    var b = document.createElement("button");
    b.type = "button";
    b.id = id;
    b.textContent = label;
    b.addEventListener("click", action);
    return b;
  }

  function layout() {
    var bar = document.createElement("div");
    bar.id = "mapToolBar";
    var tools = option("tBar", {});
    if (tools.funcSlideShow) bar.appendChild(button("slideShowButton", text("slideShow", "Slide Show"), toggleSlideShow));
    // The replay belongs to the exported page; the program replays tracks itself.
    if (typeof gApJsCtrl === "undefined" || !gApJsCtrl) {
      var play = button("playButton", "", togglePlay);
      play.className = "play";
      play.title = text("play", "Play");
      bar.appendChild(play);
      var slider = document.createElement("div");
      slider.id = "timeSlider";
      bar.appendChild(slider);
    }
    var canvas = document.createElement("div");
    canvas.id = "map_canvas";
    document.body.insertBefore(canvas, document.body.firstChild);
    document.body.insertBefore(bar, canvas);
  }

  function pictures(marker) {
    var list = [];
    for (var i = 0; i < (marker.photos || []).length; ++i)
      list.push({
        link: marker.photos[i].link,
        title: marker.photos[i].title || marker.photos[i].name || marker.name
      });
    return list;
  }

  function popupOf(marker) {
    var box = document.createElement("div");
    box.className = "markerInfo";
    var title = document.createElement("div");
    title.className = "markerName";
    title.textContent = marker.name || "";
    box.appendChild(title);
    if (marker.memo) {
      // The program writes the memo as escaped markup.
      var memo = document.createElement("div");
      memo.innerHTML = marker.memo;
      box.appendChild(memo);
    }
    var list = pictures(marker);
    for (var i = 0; i < (marker.photos || []).length; ++i) {
      var thumb = document.createElement("img");
      thumb.className = "markerThumb";
      thumb.src = marker.photos[i].thumb || marker.photos[i].link;
      thumb.addEventListener("click", (function (index) {
        return function () { myLytebox.show(list, index); };
      })(i));
      box.appendChild(thumb);
    }
    return box;
  }

  // A photo's thumbnail as its placemark, standing on the place: in its own proportions, at most
  // 40 pixels on its longer side, shown once it has loaded and its size is known.
  function photoIcon(url) {
    var picture = document.createElement("img");
    picture.className = "photoIcon";
    picture.style.visibility = "hidden";
    picture.addEventListener("load", function () {
      var scale = 40 / Math.max(picture.naturalWidth, picture.naturalHeight, 1);
      picture.style.width = Math.round(picture.naturalWidth * scale) + "px";
      picture.style.height = Math.round(picture.naturalHeight * scale) + "px";
      picture.style.visibility = "";
    });
    picture.src = url;
    return L.divIcon({ html: picture, className: "photoMarker", iconSize: [40, 40], iconAnchor: [20, 40] });
  }

  // A placemark stands on its photo's thumbnail, else on the icon its style names (iconUrl, the
  // file the program found for it), else on the position marker.
  function addMarker(marker) {
    var icon = iconOf(option("iconPosOpt", { relPath: "", fileName: "", width: 32, height: 32, anchorX: 16, anchorY: 16 }));
    if (marker.photos && marker.photos.length > 0 && marker.photos[0].thumb) icon = photoIcon(marker.photos[0].thumb);
    else if (marker.iconUrl) icon = L.icon({ iconUrl: marker.iconUrl, iconSize: [16, 16], iconAnchor: [8, 8] });
    var m = L.marker([marker.lat, marker.lon], { icon: icon, title: marker.name || "" });
    m.bindPopup(function () { return popupOf(marker); });
    m.addTo(gvoMarkerLayer);
    marker.marker = m;
  }

  // pathAry is one array of points, or for a merged track one array per piece: the pieces are
  // drawn apart.
  function addLine(line) {
    var points = line.pathAry || [];
    if (points.length === 0) return;
    var first = Array.isArray(points[0][0]) ? points[0][0] : points[0];
    var path = L.polyline(points, { color: line.color && line.color !== "null" ? line.color : "#d0342c",
                                    weight: Math.max(2, line.width || 3), opacity: 0.9 });
    var name = document.createElement("div");
    name.textContent = line.name || "";
    path.bindTooltip(name.innerHTML);
    path.addTo(gvoLineLayer);
    line.marker = path;
    line.startMarker = L.marker(first, { icon: iconOf(option("iconLineOpt", {})), interactive: false })
        .addTo(gvoLineLayer);
  }

  function startView() {
    var minLon = option("minLon", -5000), minLat = option("minLat", -5000);
    var maxLat = option("maxLat", -5000), maxLon = option("maxLon", -5000);
    if (minLon > -5000 && minLat > -5000 && maxLat > -5000 && maxLon > -5000) {
      gvoMap.fitBounds([[minLat, minLon], [maxLat, maxLon]], { padding: [20, 20] });
    } else {
      gvoMap.setView([option("startLat", 45), option("startLon", 10)], option("zoomLevel", 2));
    }
  }

  function addLogo() {
    var logo = option("logo", null);
    if (!logo) return;
    var control = L.control({ position: "bottomleft" });
    control.onAdd = function () {
      var link = document.createElement("a");
      link.href = logo.url;
      link.target = "_blank";
      var img = document.createElement("img");
      img.src = logo.imgURL;
      img.alt = logo.imgAlt;
      img.width = logo.width;
      img.height = logo.height;
      link.appendChild(img);
      return link;
    };
    control.addTo(gvoMap);
  }

  // The slide show opens the photo markers' pictures one after the other.
  function photoMarkers() {
    var list = [], all = shownMarkers();
    for (var i = 0; i < all.length; ++i)
      if (all[i].photos && all[i].photos.length > 0) list.push(all[i]);
    return list;
  }

  function slideStep() {
    var list = photoMarkers();
    if (list.length === 0) { stopSlideShow(); return; }
    slideAt = (slideAt + 1) % list.length;
    gvoMap.panTo([list[slideAt].lat, list[slideAt].lon]);
    myLytebox.show(pictures(list[slideAt]), 0);
  }

  function stopSlideShow() {
    if (!slideTimer.running()) return;
    slideTimer.stop();
    myLytebox.close();
    var b = document.getElementById("slideShowButton");
    if (b) b.textContent = text("slideShow", "Slide Show");
  }

  function toggleSlideShow() {
    if (slideTimer.running()) { stopSlideShow(); return; }
    if (photoMarkers().length === 0) return;
    slideAt = -1;
    slideTimer.start();
    var b = document.getElementById("slideShowButton");
    if (b) b.textContent = text("stopShow", "Stop Show");
    slideStep();
  }

  function placeRiders(step) {
    for (var i = 0; i < riders.length; ++i) {
      var points = riders[i].points;
      riders[i].marker.setLatLng(points[Math.min(points.length - 1, step)]);
    }
  }

  function togglePlay() {
    var b = document.getElementById("playButton");
    if (playTimer.running()) {
      playTimer.stop();
      b.className = "play";
      b.title = text("play", "Play");
    } else {
      if (range.value >= range.maximum) range.setValue(range.minimum);
      playTimer.start();
      b.className = "pause";
      b.title = text("pause", "Pause");
    }
  }

  function buildReplay() {
    var most = 0;
    for (var i = 0; i < gvoaLines.length; ++i) {
      var points = gvoaLines[i].playPoints || [];
      if (points.length === 0) continue;
      most = Math.max(most, points.length);
      riders.push({ points: points, marker: L.circleMarker(points[0], { radius: 5, color: "#1f3f66" }).addTo(gvoLineLayer) });
    }
    range = new Range(0, Math.max(0, most - 1));
    range.onChange(placeRiders);
    new Slider(document.getElementById("timeSlider"), range);
    playTimer = new Timer(100, function () {
      if (range.value >= range.maximum) { togglePlay(); return; }
      range.setValue(range.value + 1);
    });
  }

  function tileLayer(url, attribution) {
    var credit = document.createElement("div");
    credit.textContent = attribution || "";
    return L.tileLayer(url, { maxZoom: 19, attribution: credit.innerHTML });
  }

  function makeMap() {
    gvoMap = L.map("map_canvas", { worldCopyJump: true });
    gvoMap.attributionControl.setPrefix("Leaflet");
    gvoLineLayer = L.featureGroup().addTo(gvoMap);
    gvoMarkerLayer = L.featureGroup().addTo(gvoMap);
  }

  function main() {
    slideTimer = new Timer(4000, slideStep);
    // Closing the picture ends the show.
    myLytebox.onClose(stopSlideShow);
    if (typeof gApJsCtrl !== "undefined" && gApJsCtrl) { gvoLivePage.main(); return; }
    var tiles = option("tileLayer", {});
    makeMap();
    if (tiles.url) tileLayer(tiles.url, tiles.attribution).addTo(gvoMap);
    startView();
    for (var i = 0; i < gvoaLines.length; ++i) addLine(gvoaLines[i]);
    for (var j = 0; j < gvoaMarkers.length; ++j) addMarker(gvoaMarkers[j]);
    addLogo();
    buildReplay();
  }

  return {
    layout: layout, main: main, makeMap: makeMap, tileLayer: tileLayer, option: option, text: text,
    iconOf: iconOf, addMarker: addMarker, addLine: addLine, startView: startView,
    showMarkersOf: function (source) { shownMarkers = source; },
    markerCount: function () { return gvoMarkerLayer.getLayers().length; }
  };
})();

var gEchoError = false;

// Shows an error of the page's own start-up (only while gEchoError is set).
function expose(error, how) {
  if (how === "popup" && window.console) console.error(error);
}

// The program's command channel: the bridge object of engine 0 ('CHROME'), a "cmd:" address with
// the text in appData for engine 1 ('IE'), each command once the one before has been read.
function commSendCmd(command) {
  var ie = typeof gBrowserEngine !== "undefined" && gBrowserEngine === "IE";
  KestavCommand.sendText(!ie, command.split(":")[0], "cmd:" + command);
}

// The live page inside the program: the data come from the program ("GenerateData"), and the
// page follows what the program tells it and reports what the user does.
var gvoLivePage = (function () {
  "use strict";
  var page = gvoTripPage;
  var lines = {}, markers = {};
  var normal = null, physical = null, position = null, startEnd = [];
  var movingForApp = false;

  function send() { commSendCmd(Array.prototype.slice.call(arguments).map(String).join(":")); }

  function parse(text) {
    try { return KestavLiteral.parse(text); } catch (e) { expose(e, "popup"); return null; }
  }

  function list(text) { var l = parse(text); return Array.isArray(l) ? l : []; }

  function clear() {
    gvoLineLayer.clearLayers();
    gvoMarkerLayer.clearLayers();
    lines = {};
    markers = {};
  }

  // icons: the program's table of icon files by name, given with the marker.
  function putMarker(marker, icons) {
    if (!marker || marker.id === undefined) return;
    marker.iconUrl = icons && marker.icon && Object.prototype.hasOwnProperty.call(icons, marker.icon) ?
        String(icons[marker.icon]) : null;
    delMarker(marker.id);
    page.addMarker(marker);
    markers[marker.id] = marker;
    marker.marker.on("click", function () { send("onSelectPOI", gvnPoiType, marker.id); });
    marker.marker.on("contextmenu", function () {
      send(marker.isdest ? "DestProperyEdit" : "POIProperyEdit", marker.id);
    });
  }

  // One placemark the program gives with the table of its icon.
  function putGiven(text, iconText) { putMarker(parse(text), parse(iconText || "{}")); }

  function delMarker(id) {
    var old = markers[id];
    if (old && old.marker) gvoMarkerLayer.removeLayer(old.marker);
    delete markers[id];
  }

  function putLine(line) {
    if (!line || line.id === undefined) return;
    delLine(line.id);
    page.addLine(line);
    lines[line.id] = line;
    if (line.marker) line.marker.on("click", function () { send("onSelectPOI", gvnLineType, line.id); });
  }

  function delLine(id) {
    var old = lines[id];
    if (old) {
      if (old.marker) gvoLineLayer.removeLayer(old.marker);
      if (old.startMarker) gvoLineLayer.removeLayer(old.startMarker);
    }
    delete lines[id];
  }

  function select(id, table) {
    var item = table[id];
    if (!item || !item.marker) return;
    if (item.marker.openPopup && table === markers) item.marker.openPopup();
    if (item.marker.getBounds) gvoMap.fitBounds(item.marker.getBounds(), { padding: [20, 20] });
    else if (item.marker.getLatLng) gvoMap.panTo(item.marker.getLatLng());
  }

  function status() {
    var c = gvoMap.getCenter();
    var type = gvoMap.hasLayer(physical) ? 1 : 0;
    return [type, gvoMap.getZoom(), c.lat.toFixed(8), c.lng.toFixed(8), 0, "true"].join(":");
  }

  function tools() {
    var bar = document.getElementById("mapToolBar");
    var option = page.option("tBar", {});
    function add(id, label, action) {
      var b = document.createElement("button");
      b.type = "button";
      b.id = id;
      b.textContent = label;
      b.addEventListener("click", action);
      bar.appendChild(b);
    }
    if (option.funcReload) add("reloadButton", page.text("reload", "Reload"), function () { send("RefreshStatus", status()); });
    if (option.funcAddPOI) {
      add("addPoiButton", page.text("addPOI", "Add Placemark"), function () {
        var c = gvoMap.getCenter();
        send("UserAddPOI", c.lat.toFixed(8), c.lng.toFixed(8), page.text("newPOI", "My PlaceMark"), "false");
      });
      add("addDestButton", page.text("addDest", "Add Destination"), function () {
        var c = gvoMap.getCenter();
        send("UserAddDest", c.lat.toFixed(8), c.lng.toFixed(8));
      });
    }
    if (page.option("enableEditMap", false))
      add("mapEditorButton", page.text("mapEditor", "Map Editor"), function () { send("MapEditor"); });
  }

  function main() {
    var o = gvoInitOption;
    page.makeMap();
    normal = page.tileLayer(o.tileUrl || "", o.tileAttribution);
    physical = o.tileUrlPhysical ? page.tileLayer(o.tileUrlPhysical, o.tileAttribution) : null;
    ((o.mapType === 1 && physical) ? physical : normal).addTo(gvoMap);
    if (physical) {
      var types = {};
      types[page.text("normalMap", "Map")] = normal;
      types[page.text("physicalMap", "Terrain")] = physical;
      L.control.layers(types, null).addTo(gvoMap);
      gvoMap.on("baselayerchange", function (e) { send("mapTypeChanged", e.layer === physical ? "PhysicalMap" : "NormalMap"); });
    }
    page.startView();
    page.showMarkersOf(function () { return Object.keys(markers).map(function (id) { return markers[id]; }); });
    tools();
    var lastMove = 0;
    gvoMap.on("mousemove", function (e) {
      var now = Date.now();
      if (now - lastMove < 50) return;
      lastMove = now;
      send("mapMouseMove", e.latlng.lat.toFixed(8), e.latlng.lng.toFixed(8));
    });
    gvoMap.on("moveend", function () {
      if (movingForApp) { movingForApp = false; return; }
      var c = gvoMap.getCenter();
      send("wndZoomTo", c.lat.toFixed(8), c.lng.toFixed(8), gvoMap.getZoom());
    });
    send("GenerateData");
  }

  return {
    main: main,
    appGenerateData: function (lineText, markerText, iconText) {
      clear();
      list(lineText).forEach(putLine);
      var icons = parse(iconText || "{}");
      list(markerText).forEach(function (marker) { putMarker(marker, icons); });
      if (typeof gvnCurPOIID !== "undefined") select(gvnCurPOIID, lines);
    },
    appReloadData: function () { send("GenerateData"); },
    appReload: function () { send("GenerateData"); },
    wndZoomTo: function (lat, lon, zoom) {
      var at = L.latLng(Number(lat), Number(lon)), c = gvoMap.getCenter();
      // A move to where the map already is (the first data's view, mostly) would only draw every
      // line again.
      if (Number(zoom) === gvoMap.getZoom() && Math.abs(at.lat - c.lat) < 1e-7 && Math.abs(at.lng - c.lng) < 1e-7) return;
      movingForApp = true;
      gvoMap.setView(at, Number(zoom));
    },
    onSelectPOI: function (type, id) { select(Number(id), markers); },
    onSelectLine: function (type, id) { select(Number(id), lines); },
    OnUpdatePoiInfoWindow: function (type, id) {
      var m = markers[Number(id)];
      if (m && m.marker && m.marker.isPopupOpen()) { m.marker.closePopup(); m.marker.openPopup(); }
    },
    onPosition: function (lat, lon) {
      var at = [Number(lat), Number(lon)];
      if (!position) position = L.marker(at, { icon: page.iconOf(gvoInitOption.iconPosOpt), interactive: false }).addTo(gvoMap);
      else position.setLatLng(at);
      gvoMap.panTo(at);
    },
    onShowStartEndMarker: function (sLat, sLon, eLat, eLon) {
      startEnd.forEach(function (m) { gvoMap.removeLayer(m); });
      startEnd = [L.circleMarker([Number(sLat), Number(sLon)], { radius: 6, color: "#2a8a2a" }).addTo(gvoMap),
                  L.circleMarker([Number(eLat), Number(eLon)], { radius: 6, color: "#b02020" }).addTo(gvoMap)];
    },
    onHideStartEndMarker: function () {
      startEnd.forEach(function (m) { gvoMap.removeLayer(m); });
      startEnd = [];
    },
    onAddPOI: putGiven,
    onEditPOI: putGiven,
    onDelPOI: function (id) { delMarker(Number(id)); },
    onAddLine: function (text) { putLine(parse(text)); },
    onEditLine: function (text) { putLine(parse(text)); },
    onDelLine: function (id) { delLine(Number(id)); },
    onPhotoShow: function (path, name) { myLytebox.show([{ link: path, title: name }], 0); },
    onPhotoClose: function () { myLytebox.close(); },
    onAddDest: putGiven,
    lineCount: function () { return Object.keys(lines).length; },
    markerCount: function () { return Object.keys(markers).length; }
  };
})();

function initLayout() { gvoTripPage.layout(); }
function mapMain() { gvoTripPage.main(); }
function appGenerateData(l, m, i) { gvoLivePage.appGenerateData(l, m, i); }
function appReloadData() { gvoLivePage.appReloadData(); }
function appReload() { gvoLivePage.appReload(); }
function wndZoomTo(lat, lon, zoom) { gvoLivePage.wndZoomTo(lat, lon, zoom); }
function onSelectPOI(type, id) { gvoLivePage.onSelectPOI(type, id); }
function onSelectLine(type, id) { gvoLivePage.onSelectLine(type, id); }
function OnUpdatePoiInfoWindow(type, id) { gvoLivePage.OnUpdatePoiInfoWindow(type, id); }
function onPosition(lat, lon) { gvoLivePage.onPosition(lat, lon); }
function onShowStartEndMarker(a, b, c, d) { gvoLivePage.onShowStartEndMarker(a, b, c, d); }
function onHideStartEndMarker() { gvoLivePage.onHideStartEndMarker(); }
function onAddPOI(text, icons) { gvoLivePage.onAddPOI(text, icons); }
function onEditPOI(text, icons) { gvoLivePage.onEditPOI(text, icons); }
function onDelPOI(id) { gvoLivePage.onDelPOI(id); }
function onAddLine(text) { gvoLivePage.onAddLine(text); }
function onEditLine(text) { gvoLivePage.onEditLine(text); }
function onDelLine(id) { gvoLivePage.onDelLine(id); }
function onPhotoShow(path, name) { gvoLivePage.onPhotoShow(path, name); }
function onPhotoClose() { gvoLivePage.onPhotoClose(); }
function onAddDest(text, icons) { gvoLivePage.onAddDest(text, icons); }
