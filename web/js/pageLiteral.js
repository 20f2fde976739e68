// Script object literals of the program's page texts (keys bare or quoted, strings in either quote
// with the \x, \u and the usual escapes) read as data: nothing in them is ever run.
var KestavLiteral = (function () {
  'use strict';

  var bareKey = /[A-Za-z_$][\w$]*/y;
  var keyEnd = /\s*:/y;
  var tokenStart = /['"A-Za-z_$]/g;

  // The string whose opening quote is at start: [its text, the index after its closing quote], the
  // index -1 when it is never closed.
  function readString(text, start) {
    var i = start;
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
    return [out, text[i] === quote ? i + 1 : -1];
  }

  // The text rewritten as JSON that JSON.parse reads to the same value, its strings and bare keys
  // written anew; null when it is not of that plain form. A track's hundreds of thousands of numbers
  // are read many times faster so. What JSON.parse refuses is read by parse below.
  function asJson(text) {
    var out = [], last = 0, m;
    tokenStart.lastIndex = 0;
    while ((m = tokenStart.exec(text))) {
      var at = m.index, c = m[0];
      out.push(text.slice(last, at));
      if (c === '\'' || c === '"') {
        var read = readString(text, at);
        if (read[1] < 0 || read[0] === '__proto__') return null;
        out.push(JSON.stringify(read[0]));
        last = read[1];
      } else if (at > 0 && text.charCodeAt(at - 1) >= 48 && text.charCodeAt(at - 1) <= 57) {
        out.push(c);  // the exponent of a number
        last = at + 1;
      } else {
        bareKey.lastIndex = at;
        var word = bareKey.exec(text)[0];
        last = at + word.length;
        if (word === 'true' || word === 'false' || word === 'null') {
          out.push(word);
        } else {
          keyEnd.lastIndex = last;
          if (word === '__proto__' || !keyEnd.test(text)) return null;
          out.push(JSON.stringify(word));
        }
      }
      tokenStart.lastIndex = last;
    }
    out.push(text.slice(last));
    return out.join('');
  }

  function parse(text) {
    var json = asJson(text);
    if (json !== null) {
      try { return JSON.parse(json); } catch (e) { /* read below, which names the place */ }
    }
    var i = 0;
    function fail() { throw new SyntaxError('object text at ' + i); }
    function space() { while (i < text.length && /\s/.test(text[i])) ++i; }
    function string() {
      var read = readString(text, i);
      if (read[1] < 0) {
        i = text.length + 1;
        fail();
      }
      i = read[1];
      return read[0];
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
