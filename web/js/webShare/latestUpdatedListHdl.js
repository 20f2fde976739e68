// The projects updated last.
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  WS.addPanel('latest', WS.el('div', {'class': 'ws-panel'}, [
    WS.el('div', {id: 'latestList'}),
    WS.el('div', {'class': 'ws-buttons'}, [WS.button('showAll', function () { WS.send('userQueryAllLatestUpdatedItems'); })])
  ]));
});

function appUpdateLatestUpdatedList(list) { WS.showList('latestList', list); }
function appShowAllLatestUpdatedItemList(list) { WS.selectPanel('latest'); WS.showList('latestList', list); }
