// The sharing page's core: the command channel, element building (portal texts always as text),
// the project lists and the page layout. The other scripts of this folder add their panels.
var WS = WS || {};

(function () {
  var S = window.gvoShareStrings || {};
  WS.text = function (key) { return S[key] !== undefined ? S[key] : key; };

  // Engine 0 gives the page its bridge object; engine 1 carries the command in the form's appData
  // element and navigates to "cmd:<name>".
  WS.send = function (name, argument) { KestavCommand.send(!!window.jsCmd, name, argument); };

  // An element with attributes and children; string children become text nodes.
  WS.el = function (tag, attrs, children) {
    var node = document.createElement(tag);
    var key;
    for (key in attrs || {}) {
      if (key === 'onclick') node.onclick = attrs[key];
      else node.setAttribute(key, attrs[key]);
    }
    (children || []).forEach(function (child) {
      if (child === null || child === undefined) return;
      node.appendChild(typeof child === 'string' ? document.createTextNode(child) : child);
    });
    return node;
  };

  WS.parse = function (text) {
    try { return JSON.parse(text); } catch (e) { return null; }
  };

  WS.clear = function (node) { while (node.firstChild) node.removeChild(node.firstChild); };

  function icon(link) {
    var img = WS.el('img', {'class': 'ws-icon', alt: ''});
    if (/^(https?|file):/i.test(String(link || ''))) img.src = link;
    return img;
  }

  // One project row; actions are [label, handler(project)] pairs.
  WS.projectRow = function (p, actions) {
    var buttons = (actions || []).map(function (a) {
      return WS.el('button', {type: 'button', onclick: function () { a[1](p); }}, [a[0]]);
    });
    return WS.el('div', {'class': 'ws-row'}, [
      icon(p.projectIconLink),
      WS.el('div', {'class': 'ws-info'}, [
        WS.el('div', {'class': 'ws-name'}, [String(p.projectName || ''), p.editorChoice ? WS.el('span',
            {'class': 'ws-badge'}, [WS.text('editorChoice')]) : null]),
        WS.el('div', {'class': 'ws-meta'}, [WS.text('author') + ': ' + String(p.projectAuthor || '') + '  \u00b7  ' +
            WS.text('downloads') + ': ' + p.downloadNo + '  \u00b7  ' + WS.text('updated') + ': ' +
            String(p.lastUpdateTime || '')]),
        WS.el('div', {'class': 'ws-desc'}, [String(p.description || '')]),
        WS.el('div', {'class': 'ws-tags'}, [String(p.tags || '')])
      ]),
      WS.el('div', {'class': 'ws-actions'}, buttons)
    ]);
  };

  WS.download = function (p) {
    WS.send('userDownloadProject', {projectID: p.projectID, projectFileLink: p.projectFileLink,
                                    projectName: p.projectName});
  };

  // Shows a project list text in the list element of the id.
  WS.showList = function (id, text, actions) {
    var box = document.getElementById(id);
    if (!box) return;
    WS.clear(box);
    var list = WS.parse(text);
    if (!list || !list.length) {
      box.appendChild(WS.el('div', {'class': 'ws-empty'}, [WS.text('noProjects')]));
      return;
    }
    list.forEach(function (p) { box.appendChild(WS.projectRow(p, actions || [[WS.text('download'), WS.download]])); });
  };

  var panels = [];
  // A tab of the page: its title key, its element and what to do when it is chosen.
  WS.addPanel = function (key, body, onShow) { panels.push({key: key, body: body, onShow: onShow}); };

  WS.selectPanel = function (key) {
    panels.forEach(function (panel) {
      var on = panel.key === key;
      panel.body.style.display = on ? '' : 'none';
      panel.tab.className = on ? 'ws-tab ws-tab-on' : 'ws-tab';
      if (on && panel.onShow) panel.onShow();
    });
  };

  // A small form: [key, input] rows and a row of buttons.
  WS.form = function (rows, buttons) {
    return WS.el('div', {'class': 'ws-form'}, rows.map(function (r) {
      return WS.el('label', {'class': 'ws-field'}, [WS.el('span', {}, [WS.text(r[0])]), r[1]]);
    }).concat([WS.el('div', {'class': 'ws-buttons'}, buttons)]));
  };
  WS.input = function (type, id) { return WS.el('input', {type: type, id: id}); };
  WS.button = function (key, handler) { return WS.el('button', {type: 'button', onclick: handler}, [WS.text(key)]); };
  WS.value = function (id) { var n = document.getElementById(id); return n ? n.value : ''; };
  WS.number = function (id) { var v = parseInt(WS.value(id), 10); return isNaN(v) ? 0 : v; };

  WS.dialog = function (id, titleKey, content) {
    var box = WS.el('div', {'class': 'ws-dialog', id: id, style: 'display:none'}, [
      WS.el('div', {'class': 'ws-dialog-title'}, [WS.text(titleKey)]), content]);
    document.body.appendChild(box);
    return box;
  };
  WS.show = function (id, on) { var n = document.getElementById(id); if (n) n.style.display = on ? '' : 'none'; };

  window.showContextMenu = function () { return false; };

  window.addEventListener('DOMContentLoaded', function () {
    (window.gvoShareParts || []).forEach(function (part) { part(); });
    var grid = document.getElementById('grid');
    var side = WS.el('div', {'class': 'ws-side', id: 'wsSide'});
    var tabs = WS.el('div', {'class': 'ws-tabs'});
    var main = WS.el('div', {'class': 'ws-main'}, [tabs]);
    panels.forEach(function (panel) {
      panel.tab = WS.el('div', {'class': 'ws-tab', onclick: function () { WS.selectPanel(panel.key); }},
                        [WS.text(panel.key)]);
      tabs.appendChild(panel.tab);
      main.appendChild(panel.body);
    });
    grid.appendChild(side);
    grid.appendChild(main);
    if (WS.buildSide) WS.buildSide(side);
    // The editors' choices greet the user.
    if (panels.length) WS.selectPanel(panels.some(function (p) { return p.key === 'featured'; }) ? 'featured' : panels[0].key);
    WS.send('userInitContent');
    WS.send('userUpdatePresetDownloadList');
  });
})();
