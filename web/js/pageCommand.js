// The program's command channel of the planner's pages. With the bridge object (jsCmd) a command
// text goes straight to the program. Otherwise the text goes into the element "appData" and the page
// navigates to "cmd:<name>"; the program reads the element after the navigation and empties it, so
// a command waits until the one before has been read: each reaches the program once, in order.
var KestavCommand = (function () {
  'use strict';

  var waiting = [];
  var watched = null;

  function text(name, argument) {
    return 'cmd:' + name + ':' + (argument === undefined ? '' : JSON.stringify(argument));
  }

  function element() {
    var data = document.getElementById('appData');
    if (data && data !== watched) {
      watched = data;
      new MutationObserver(pump).observe(data, { childList: true, characterData: true, subtree: true });
    }
    return data;
  }

  // Hands the oldest waiting command over once the element is empty.
  function pump() {
    var data = element();
    if (!data || data.textContent !== '' || !waiting.length) return;
    var next = waiting.shift();
    data.textContent = next.text;
    window.location.href = 'cmd:' + next.name;
  }

  // Sends a whole command text "cmd:<name>:..." (the arguments already in it). bridge: true to use
  // jsCmd (the page's engine has it), false for the appData form.
  function sendText(bridge, name, command) {
    if (bridge) {
      if (window.jsCmd) window.jsCmd.Call(command);
      return;
    }
    if (!element()) return;
    waiting.push({ name: name, text: command });
    pump();
  }

  // Sends the command with its argument as JSON.
  function send(bridge, name, argument) { sendText(bridge, name, text(name, argument)); }

  return { send: send, sendText: sendText };
})();
