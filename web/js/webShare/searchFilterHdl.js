// Search by name, or by tags, location and category.
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  WS.addPanel('search', WS.el('div', {'class': 'ws-panel'}, [
    WS.form([['projectName', WS.input('text', 'searchByName')]],
            [WS.button('search', function () { WS.send('userSearchProject', {searchByName: WS.value('searchByName')}); })]),
    WS.form([['tags', WS.input('text', 'searchTags')], ['location', WS.input('number', 'searchLocation')],
             ['category', WS.input('number', 'searchCategory')]],
            [WS.button('search', function () {
              WS.send('userSearchProjectByFilter', {searchTags: WS.value('searchTags'),
                      searchLocation: WS.number('searchLocation'), searchCategory: WS.number('searchCategory')});
            })]),
    WS.el('div', {id: 'searchList'})
  ]));
});

function appShowSearchResultList(list) { WS.selectPanel('search'); WS.showList('searchList', list); }
