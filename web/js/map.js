// The map page: a Leaflet map over the tile server named in the page's query ("tiles", with
// {z}, {x} and {y}, and "attribution", a plain-text credit), and the tracks and placemarks the
// program adds. A tile that does not come leaves the plain background, so lines and marks show
// without a reachable server, and a notice in the corner names the server.
var KestavMap = (function () {
  "use strict";

  var map = null;
  var overlays = null;

  function escapeText(text) {
    var div = document.createElement("div");
    div.textContent = text;
    return div.innerHTML;
  }

  // Says in the map's corner why its background stays plain: the tile server does not answer.
  function tellMissingTiles(tileUrl) {
    var host = tileUrl.replace(/^[a-z]+:\/\//i, "").split("/")[0];
    var notice = L.control({ position: "bottomleft" });
    notice.onAdd = function () {
      var box = L.DomUtil.create("div", "kestav-tile-notice");
      box.style.cssText = "background: rgba(255, 255, 255, 0.85); padding: 2px 6px; font: 12px sans-serif;";
      box.textContent = "The map tiles cannot be loaded from " + host + ": only the tracks and places are shown.";
      return box;
    };
    notice.addTo(map);
  }

  function create(elementId, tileUrl, attribution) {
    map = L.map(elementId, { worldCopyJump: true }).setView([20, 0], 2);
    map.attributionControl.setPrefix("Leaflet");
    if (tileUrl) {
      L.tileLayer(tileUrl, { maxZoom: 19, attribution: escapeText(attribution || "") })
        .once("tileerror", function () { tellMissingTiles(tileUrl); })
        .addTo(map);
    }
    overlays = L.featureGroup().addTo(map);
    return map;
  }

  // points: [[latitude, longitude], ...]; colour: any CSS colour.
  function addTrack(points, colour) {
    return L.polyline(points, { color: colour || "#d0342c", weight: 4, opacity: 0.9 }).addTo(overlays);
  }

  function addPlacemark(latitude, longitude, name) {
    var marker = L.marker([latitude, longitude], { title: name || "" }).addTo(overlays);
    if (name) marker.bindTooltip(escapeText(name));
    return marker;
  }

  // Shows the bounds (L.LatLngBounds); the view stays where it is when they are empty.
  function showBounds(bounds) {
    if (bounds.isValid()) map.fitBounds(bounds, { padding: [24, 24], maxZoom: 16 });
  }

  // Shows every track and placemark; the view stays where it is when there are none.
  function showAll() {
    showBounds(overlays.getBounds());
  }

  function clear() {
    overlays.clearLayers();
  }

  function current() {
    return map;
  }

  return {
    create: create,
    addTrack: addTrack,
    addPlacemark: addPlacemark,
    showBounds: showBounds,
    showAll: showAll,
    clear: clear,
    map: current
  };
})();

// Pages with their own map element make their map themselves.
document.addEventListener("DOMContentLoaded", function () {
  if (!document.getElementById("map")) return;
  var query = new URLSearchParams(window.location.search);
  KestavMap.create("map", query.get("tiles"), query.get("attribution"));
});
