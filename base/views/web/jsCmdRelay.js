// The program's end of the command bridge inside the page, injected into the main frame of every
// page in a world of its own, where the channel's transport lives: page scripts never see it. For
// the program's own pages (files) it passes each command text that jsCmd.Call sends to the
// program, in call order; other pages get no relay.
(function () {
  'use strict';
  if (location.protocol !== 'file:') return;
  var bridge = null;
  var waiting = [];
  document.addEventListener('jscmdcall', function (event) {
    if (typeof event.detail !== 'string') return;
    if (bridge) bridge.Call(event.detail); else waiting.push(event.detail);
  });
  new QWebChannel(qt.webChannelTransport, function (channel) {
    bridge = channel.objects.jsCmdBridge;
    for (var i = 0; i < waiting.length; ++i) bridge.Call(waiting[i]);
    waiting = [];
  });
})();
