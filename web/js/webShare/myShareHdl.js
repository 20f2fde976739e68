// The user's own shared projects: download, change or remove them.
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  WS.addPanel('myShares', WS.el('div', {'class': 'ws-panel'}, [
    WS.el('div', {'class': 'ws-buttons'}, [WS.button('uploadCurrent', function () { WS.send('userUploadCurrentProject'); })]),
    WS.el('div', {id: 'myList'})
  ]));
});

function appAppUpdateShareProjectList(text) {
  WS.showList('myList', text, [[WS.text('download'), WS.download],
    // A project without a local plan is sent too: the program tells why it cannot be changed.
    [WS.text('change'), function (p) { WS.send('userPrepareUpdateProject', {projectID: p.projectID}); }],
    [WS.text('remove'), function (p) {
      WS.send('userRemoveProject', {projectID: p.projectID, projectName: p.projectName});
    }]]);
}
function appDownloadProjectDone() { WS.show('wsStatus', true); document.getElementById('wsStatus').textContent = WS.text('downloaded'); }
