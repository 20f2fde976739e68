// The most downloaded projects.
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  WS.addPanel('topDownloads', WS.el('div', {'class': 'ws-panel'}, [
    WS.el('div', {id: 'topList'}),
    WS.el('div', {'class': 'ws-buttons'}, [WS.button('showAll', function () { WS.send('userQueryAllTopDownloadItems'); })])
  ]));
});

function appUpdateTopDownloadList(list) { WS.showList('topList', list); }
function appShowAllTopDownloadList(list) { WS.selectPanel('topDownloads'); WS.showList('topList', list); }
