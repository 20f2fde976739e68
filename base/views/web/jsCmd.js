// The page's side of the command bridge, injected into the main frame of every page before its own
// scripts run. jsCmd.Call(text) hands a command text to the program, in call order, through an
// event that the relay of the program's own world passes on (jsCmdRelay.js); jsCmd.Dump(...)
// describes its arguments, one line each.
(function () {
  'use strict';
  // Only the pages the program writes, which are files, talk to it.
  if (location.protocol !== 'file:') return;

  // printf's %g: six significant digits, no trailing zeros, a two-digit exponent at least.
  function general(x) {
    if (isNaN(x)) return 'nan';
    if (!isFinite(x)) return x < 0 ? '-inf' : 'inf';
    if (x === 0) return 1 / x < 0 ? '-0' : '0';
    var parts = x.toExponential(5).split('e');
    var exponent = parseInt(parts[1], 10);
    var strip = function (s) { return s.indexOf('.') < 0 ? s : s.replace(/0+$/, '').replace(/\.$/, ''); };
    if (exponent < -4 || exponent >= 6) {
      var digits = String(Math.abs(exponent));
      return strip(parts[0]) + 'e' + (exponent < 0 ? '-' : '+') + (digits.length < 2 ? '0' + digits : digits);
    }
    return strip(x.toFixed(5 - exponent));
  }

  function valueText(value, level) {
    var indent = new Array(level + 1).join('  ');
    if (value === undefined) return '(undefined)';
    if (value === null) return '(null)';
    if (typeof value === 'boolean') return '(bool) ' + value;
    if (typeof value === 'number') {
      if ((value | 0) === value && !(value === 0 && 1 / value < 0)) return '(int) ' + value;
      return '(double) ' + general(value);
    }
    if (typeof value === 'string') return '(string) ' + value;
    if (typeof value === 'function') return '(function) ' + value.name;
    var text;
    if (Array.isArray(value)) {
      text = '(array) [';
      for (var i = 0; i < value.length; ++i) text += '\n  ' + indent + i + ' = ' + valueText(value[i], level + 1);
      return text + '\n' + indent + ']';
    }
    text = '(object) [';
    var keys = [];
    try { keys = Object.keys(value); } catch (e) { keys = []; }
    for (var k = 0; k < keys.length; ++k)
      text += '\n  ' + indent + keys[k] + ' = ' + valueText(value[keys[k]], level + 1);
    return text + '\n' + indent + ']';
  }

  var jsCmd = Object.freeze({
    Call: function (text) {
      if (typeof text !== 'string') throw new TypeError('jsCmd.Call takes a command text');
      document.dispatchEvent(new CustomEvent('jscmdcall', { detail: text }));
    },
    Dump: function () {
      var out = '';
      for (var i = 0; i < arguments.length; ++i) out += 'arg[' + i + '] = ' + valueText(arguments[i], 0) + '\n';
      return out;
    }
  });
  Object.defineProperty(window, 'jsCmd', { value: jsCmd, writable: false, configurable: false });
})();
