// The editors' choices: the first ten on the home tab, all of them on request.
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  WS.addPanel('featured', WS.el('div', {'class': 'ws-panel'}, [WS.el('div', {id: 'featuredList'})]));
});

function appUpdateFeatureDownloadList(list) { WS.showList('featuredList', list); }
function appShowAllFeatureDownloadList(list) { WS.selectPanel('featured'); WS.showList('featuredList', list); }
