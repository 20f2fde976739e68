// The editors' choices: the first ten on the home tab, all of them on request.
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  WS.addPanel('featured', WS.el('div', {'class': 'ws-panel'}, [
    WS.el('div', {id: 'featuredList'}),
    WS.el('div', {'class': 'ws-buttons'}, [WS.button('showAll', function () { WS.send('userQueryAllFeaturedItems'); })])
  ]));
});

function appUpdateFeatureDownloadList(list) { WS.showList('featuredList', list); }
function appShowAllFeatureDownloadList(list) { WS.selectPanel('featured'); WS.showList('featuredList', list); }
