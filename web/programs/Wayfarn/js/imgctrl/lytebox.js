// The picture viewer of the trip map page: a dimmed overlay with one picture, its title and
// previous / next through a group of pictures. Close, a click beside the picture and Escape close
// it, and tell whoever asked through onClose.
var myLytebox = (function () {
  "use strict";
  var overlay = null, image = null, caption = null;
  var group = [], at = 0, closed = [];

  function text(key, fallback) {
    return (typeof gvoaMapText !== "undefined" && gvoaMapText[key]) || fallback;
  }

  function button(label, action) {
    var b = document.createElement("button");
    b.type = "button";
    b.className = "lytebox-button";
    b.textContent = label;
    b.addEventListener("click", function (event) { event.stopPropagation(); action(); });
    return b;
  }

  function build() {
    overlay = document.createElement("div");
    overlay.id = "lyteboxOverlay";
    overlay.addEventListener("click", close);
    var frame = document.createElement("div");
    frame.id = "lyteboxFrame";
    frame.addEventListener("click", function (event) { event.stopPropagation(); });
    image = document.createElement("img");
    image.id = "lyteboxImage";
    caption = document.createElement("div");
    caption.id = "lyteboxCaption";
    var bar = document.createElement("div");
    bar.id = "lyteboxBar";
    bar.appendChild(button(text("previous", "Previous"), function () { move(-1); }));
    bar.appendChild(button(text("next", "Next"), function () { move(1); }));
    bar.appendChild(button(text("close", "Close"), close));
    frame.appendChild(image);
    frame.appendChild(caption);
    frame.appendChild(bar);
    overlay.appendChild(frame);
    document.body.appendChild(overlay);
    document.addEventListener('keydown', function(event) {
      if (event.key === 'Escape' && isOpen()) close();
    });
  }

  function showAt(index) {
    at = (index + group.length) % group.length;
    image.src = group[at].link;
    caption.textContent = group[at].title || "";
  }

  function move(step) { if (group.length > 0) showAt(at + step); }

  // pictures: [{link, title}]; index: the one shown first.
  function show(pictures, index) {
    if (!pictures || pictures.length === 0) return;
    if (!overlay) build();
    group = pictures;
    showAt(index || 0);
    overlay.style.display = "block";
  }

  function close() {
    if (!isOpen()) return;
    overlay.style.display = 'none';
    for (var i = 0; i < closed.length; ++i) closed[i]();
  }

  function isOpen() { return overlay !== null && overlay.style.display === "block"; }

  function onClose(listener) { closed.push(listener); }

  return {show: show, close: close, next: function() { move(1); }, isOpen: isOpen, onClose: onClose};
})();
