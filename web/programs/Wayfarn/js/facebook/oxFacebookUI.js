// The upload pane's page: a form for a wall post of the trip, sent to the program as the page
// command "userPostMessage"; "onInitWeb" once the page is there. Engine 1 carries a command in the
// element appData and navigates to "cmd:<name>".
function sendAppCommand(name, argument) {
  var text = 'cmd:' + name + ':' + (argument === undefined ? '' : JSON.stringify(argument));
  var data = document.getElementById('appData');
  if (data) data.textContent = text;
  window.location.href = 'cmd:' + name;
}

function showContextMenu() { return false; }

(function () {
  var fields = [
    {key: 'Message', label: 'Message:', multi: true},
    {key: 'Name', label: 'Name:'},
    {key: 'Description', label: 'Description:', multi: true},
    {key: 'HtmlLink', label: 'Trip page:'},
    {key: 'PictureLink', label: 'Picture:'}
  ];

  function build() {
    var form = document.getElementById('fi-form');
    if (!form) return;
    var inputs = {};
    fields.forEach(function (field) {
      var row = document.createElement('div');
      row.className = 'fb-row';
      var label = document.createElement('label');
      label.textContent = field.label;
      var input = document.createElement(field.multi ? 'textarea' : 'input');
      input.id = 'fb-' + field.key;
      label.htmlFor = input.id;
      row.appendChild(label);
      row.appendChild(input);
      form.appendChild(row);
      inputs[field.key] = input;
    });
    var post = document.createElement('button');
    post.type = 'button';
    post.textContent = 'Post';
    post.onclick = function () {
      var argument = {};
      fields.forEach(function (field) { argument[field.key] = inputs[field.key].value; });
      sendAppCommand('userPostMessage', argument);
    };
    form.appendChild(post);
    sendAppCommand('onInitWeb');
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
})();
