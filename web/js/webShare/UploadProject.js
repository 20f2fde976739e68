// The publishing and change forms. The icon is a local picture chosen in the file chooser: the
// program learns its path from the chooser and gives the page its address (appSetChosenIcon).
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  var updateId = '';
  var picker = WS.el('input', {type: 'file', id: 'upIconFile', accept: 'image/*'});
  var preview = WS.el('img', {'class': 'ws-icon', id: 'upIconPreview', alt: ''});

  function fields() {
    return {ProjectName: WS.value('upName'), Description: WS.value('upDesc'), Tags: WS.value('upTags'),
            Location: WS.number('upLocation'), Category: WS.number('upCategory'),
            EditorChoice: document.getElementById('upEditor').checked ? 'true' : 'false',
            ProjectIcon: WS.value('upIcon')};
  }
  var editor = WS.el('input', {type: 'checkbox', id: 'upEditor'});
  var content = WS.form([['projectName', WS.input('text', 'upName')], ['description', WS.el('textarea', {id: 'upDesc'})],
                         ['tags', WS.input('text', 'upTags')], ['location', WS.input('number', 'upLocation')],
                         ['category', WS.input('number', 'upCategory')], ['editorChoice', editor],
                         ['icon', WS.el('input', {type: 'text', id: 'upIcon', readonly: 'readonly'})], ['', picker], ['', preview]],
    [WS.button('publish', function () {
      if (updateId) {
        var f = fields();
        f.projectID = updateId;
        delete f.Category;
        WS.send('userUpdateProject', f);
      } else {
        WS.send('userUploadProject', fields());
      }
    }), WS.button('cancel', function () { WS.show('wsUpload', false); })]);

  // The parts run once the document is there.
  WS.dialog('wsUpload', 'publishTitle', content);

  window.appPrepareUploadProjectData = function (name) {
    updateId = '';
    document.getElementById('upName').value = String(name || '');
    preview.removeAttribute('src');
    WS.show('wsUpload', true);
  };
  window.appShowUpdateProjectForm = function (id, picture) {
    updateId = String(id || '');
    document.getElementById('upIcon').value = String(picture || '');
    if (/^file:/i.test(String(picture || ''))) preview.src = picture;
    WS.show('wsUpload', true);
  };
  window.appSetChosenIcon = function (address) {
    document.getElementById('upIcon').value = String(address || '');
    preview.src = address;
  };
  window.appUploadProjectDone = function () { WS.show('wsUpload', false); WS.selectPanel('myShares'); };
  window.appUpdateProjectDone = function () { WS.show('wsUpload', false); WS.selectPanel('myShares'); };
});
