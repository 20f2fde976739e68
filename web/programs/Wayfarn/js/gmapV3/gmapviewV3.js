// The trip map page: a Leaflet map over the tile server of the option object (gvoInitOption), the
// tracks of gvoaLines, the placemarks and photos of gvoaMarkers, a photo slide show and a time
// slider that replays the tracks. initLayout builds the page's elements, mapMain fills the map.
var gvoMap = null;
var gvoMarkerLayer = null;
var gvoLineLayer = null;

var gvoTripPage = (function () {
  "use strict";
  var slideTimer = null, slideAt = -1;
  var playTimer = null, range = null, riders = [];

  function text(key, fallback) {
    return (typeof gvoaMapText !== "undefined" && gvoaMapText[key]) || fallback;
  }

  function option(key, fallback) {
    return typeof gvoInitOption !== "undefined" && gvoInitOption[key] !== undefined ? gvoInitOption[key] : fallback;
  }

  function productPath() { return typeof gvsProductPath !== "undefined" ? gvsProductPath : ""; }

  function iconOf(opt) {
    return L.icon({
      iconUrl: productPath() + opt.relPath + opt.fileName,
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
    var play = button("playButton", "", togglePlay);
    play.className = "play";
    play.title = text("play", "Play");
    bar.appendChild(play);
    var slider = document.createElement("div");
    slider.id = "timeSlider";
    bar.appendChild(slider);
    var canvas = document.createElement("div");
    canvas.id = "map_canvas";
    document.body.insertBefore(canvas, document.body.firstChild);
    document.body.insertBefore(bar, canvas);
  }

  function pictures(marker) {
    var list = [];
    for (var i = 0; i < (marker.photos || []).length; ++i)
      list.push({ link: marker.photos[i].link, title: marker.photos[i].title || marker.name });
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

  function addMarker(marker) {
    var icon = iconOf(option("iconPosOpt", { relPath: "", fileName: "", width: 32, height: 32, anchorX: 16, anchorY: 16 }));
    if (marker.photos && marker.photos.length > 0 && marker.photos[0].thumb) {
      icon = L.icon({ iconUrl: marker.photos[0].thumb, iconSize: [40, 30], iconAnchor: [20, 30], className: "photoIcon" });
    }
    var m = L.marker([marker.lat, marker.lon], { icon: icon, title: marker.name || "" });
    m.bindPopup(function () { return popupOf(marker); });
    m.addTo(gvoMarkerLayer);
    marker.marker = m;
  }

  function addLine(line) {
    var points = line.pathAry || [];
    if (points.length === 0) return;
    var path = L.polyline(points, { color: line.color && line.color !== "null" ? line.color : "#d0342c",
                                    weight: Math.max(2, line.width || 3), opacity: 0.9 });
    var name = document.createElement("div");
    name.textContent = line.name || "";
    path.bindTooltip(name.innerHTML);
    path.addTo(gvoLineLayer);
    line.marker = path;
    line.startMarker = L.marker(points[0], { icon: iconOf(option("iconLineOpt", {})), interactive: false })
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
    var list = [];
    for (var i = 0; i < gvoaMarkers.length; ++i)
      if (gvoaMarkers[i].photos && gvoaMarkers[i].photos.length > 0) list.push(gvoaMarkers[i]);
    return list;
  }

  function slideStep() {
    var list = photoMarkers();
    if (list.length === 0) { toggleSlideShow(); return; }
    slideAt = (slideAt + 1) % list.length;
    gvoMap.panTo([list[slideAt].lat, list[slideAt].lon]);
    myLytebox.show(pictures(list[slideAt]), 0);
  }

  function toggleSlideShow() {
    var b = document.getElementById("slideShowButton");
    if (slideTimer.running()) {
      slideTimer.stop();
      myLytebox.close();
      if (b) b.textContent = text("slideShow", "Slide Show");
    } else {
      slideAt = -1;
      slideStep();
      slideTimer.start();
      if (b) b.textContent = text("stopShow", "Stop Show");
    }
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

  function main() {
    var tiles = option("tileLayer", {});
    gvoMap = L.map("map_canvas", { worldCopyJump: true });
    gvoMap.attributionControl.setPrefix("Leaflet");
    if (tiles.url) {
      var credit = document.createElement("div");
      credit.textContent = tiles.attribution || "";
      L.tileLayer(tiles.url, { maxZoom: 19, attribution: credit.innerHTML }).addTo(gvoMap);
    }
    gvoLineLayer = L.featureGroup().addTo(gvoMap);
    gvoMarkerLayer = L.featureGroup().addTo(gvoMap);
    startView();
    for (var i = 0; i < gvoaLines.length; ++i) addLine(gvoaLines[i]);
    for (var j = 0; j < gvoaMarkers.length; ++j) addMarker(gvoaMarkers[j]);
    addLogo();
    slideTimer = new Timer(4000, slideStep);
    buildReplay();
  }

  return { layout: layout, main: main, markerCount: function () { return gvoMarkerLayer.getLayers().length; } };
})();

function initLayout() { gvoTripPage.layout(); }
function mapMain() { gvoTripPage.main(); }
