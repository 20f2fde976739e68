// The publishing and change forms. The icon is a local picture chosen in the file chooser: the
// program learns its path from the chooser and gives the page its address (appSetChosenIcon). The
// address goes back to the program; the form shows the picture's name, not the address (a change
// form's picture lies in the program's temporary folder).
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  var updateId = '';
  var iconAddress = '';
  var picker = WS.el('input', {type: 'file', id: 'upIconFile', accept: 'image/*'});
  var preview = WS.el('img', {'class': 'ws-icon', id: 'upIconPreview', alt: ''});

  function fields() {
    return {ProjectName: WS.value('upName'), Description: WS.value('upDesc'), Tags: WS.value('upTags'),
            Location: WS.number('upLocation'), Category: WS.number('upCategory'),
            EditorChoice: document.getElementById('upEditor').checked ? 'true' : 'false',
            ProjectIcon: iconAddress};
  }
  var editor = WS.el('input', {type: 'checkbox', id: 'upEditor'});
  var publish;
  var content = WS.form([['projectName', WS.input('text', 'upName')], ['description', WS.el('textarea', {id: 'upDesc'})],
                         ['tags', WS.input('text', 'upTags')], ['location', WS.input('number', 'upLocation')],
                         ['category', WS.input('number', 'upCategory')], ['editorChoice', editor],
                         ['icon', WS.el('input', {type: 'text', id: 'upIcon', readonly: 'readonly'})], ['', picker], ['', preview]],
    [publish = WS.button('publish', function () {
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
  var box = WS.dialog('wsUpload', 'publishTitle', content);
  var title = box.querySelector('.ws-dialog-title');

  // Fills the form from a project object of the program's (the members of its project lists).
  // The category is the portal's own once published: a change does not send it.
  function fill(p, changing) {
    document.getElementById('upName').value = String(p.projectName || '');
    document.getElementById('upDesc').value = String(p.description || '');
    document.getElementById('upTags').value = String(p.tags || '');
    document.getElementById('upLocation').value = p.projectLocation === undefined ? '' : String(p.projectLocation);
    var category = document.getElementById('upCategory');
    category.value = p.Category === undefined ? '' : String(p.Category);
    category.disabled = changing;
    editor.checked = !!p.editorChoice;
    showIcon('', '');
    picker.value = '';
    preview.removeAttribute('src');
    title.textContent = WS.text(changing ? 'changeTitle' : 'publishTitle');
    publish.textContent = WS.text(changing ? 'change' : 'publish');
  }

  // The icon's address and the name the form shows for it.
  function showIcon(address, label) {
    iconAddress = String(address || '');
    document.getElementById('upIcon').value = label;
  }
  // The file name at the end of an address.
  function fileName(address) {
    var last = String(address || '').split('/').pop();
    try { return decodeURIComponent(last); } catch (e) { return last; }
  }

  window.appPrepareUploadProjectData = function (name) {
    updateId = '';
    fill({projectName: name}, false);
    WS.show('wsUpload', true);
  };
  window.appShowUpdateProjectForm = function (id, picture, project) {
    updateId = String(id || '');
    var p = WS.parse(project);
    fill(p && typeof p === 'object' ? p : {}, true);
    showIcon(picture, picture ? WS.text('currentIcon') : '');
    if (/^file:/i.test(String(picture || ''))) preview.src = picture;
    WS.show('wsUpload', true);
  };
  window.appSetChosenIcon = function (address) {
    showIcon(address, fileName(address));
    preview.src = address;
  };
  window.appUploadProjectDone = function () { WS.show('wsUpload', false); WS.selectPanel('myShares'); };
  window.appUpdateProjectDone = function () { WS.show('wsUpload', false); WS.selectPanel('myShares'); };
});
