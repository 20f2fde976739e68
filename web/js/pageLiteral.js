// Script object literals of the program's page texts (keys bare or quoted, strings in either quote
// with the \x, \u and the usual escapes) read as data: nothing in them is ever run.
var KestavLiteral = (function () {
  'use strict';

  function parse(text) {
    var i = 0;
    function fail() { throw new SyntaxError('object text at ' + i); }
    function space() { while (i < text.length && /\s/.test(text[i])) ++i; }
    function string() {
      var quote = text[i++], out = '';
      while (i < text.length && text[i] !== quote) {
        var c = text[i++];
        if (c !== '\\') { out += c; continue; }
        var e = text[i++];
        if (e === 'n') out += '\n';
        else if (e === 't') out += '\t';
        else if (e === 'r') out += '\r';
        else if (e === 'x') { out += String.fromCharCode(parseInt(text.substr(i, 2), 16)); i += 2; }
        else if (e === 'u') { out += String.fromCharCode(parseInt(text.substr(i, 4), 16)); i += 4; }
        else out += e;
      }
      if (text[i++] !== quote) fail();
      return out;
    }
    function key() {
      if (text[i] === '\'' || text[i] === '"') return string();
      var m = /^[A-Za-z_$][\w$]*/.exec(text.slice(i));
      if (!m) fail();
      i += m[0].length;
      return m[0];
    }
    function value() {
      space();
      var c = text[i];
      if (c === '{') {
        ++i;
        var object = {};
        space();
        if (text[i] === '}') { ++i; return object; }
        for (;;) {
          space();
          var name = key();
          space();
          if (text[i++] !== ':') fail();
          object[name] = value();
          space();
          if (text[i] === ',') { ++i; continue; }
          if (text[i++] !== '}') fail();
          return object;
        }
      }
      if (c === '[') {
        ++i;
        var array = [];
        space();
        if (text[i] === ']') { ++i; return array; }
        for (;;) {
          array.push(value());
          space();
          if (text[i] === ',') { ++i; continue; }
          if (text[i++] !== ']') fail();
          return array;
        }
      }
      if (c === '\'' || c === '"') return string();
      var word = /^(true|false|null|-?\d+(\.\d+)?([eE][+-]?\d+)?)/.exec(text.slice(i));
      if (!word) fail();
      i += word[0].length;
      return word[0] === 'true' ? true : word[0] === 'false' ? false : word[0] === 'null' ? null : Number(word[0]);
    }
    var result = value();
    space();
    if (i !== text.length) fail();
    return result;
  }

  return { parse: parse };
})();
