// The picture viewer of the map page's balloons: a click on a picture link shows the picture over
// the page; a click on the picture closes it.
var KestavLytebox = (function () {
  'use strict';
  function show(address) {
    var cover = document.createElement('div');
    cover.className = 'lytebox-cover';
    var img = document.createElement('img');
    img.src = address;
    cover.appendChild(img);
    cover.addEventListener('click', function () { cover.parentNode.removeChild(cover); });
    document.body.appendChild(cover);
  }
  return { show: show };
})();
