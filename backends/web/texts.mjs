// The program's texts (texts/texts.h) for the page: a strict reader of the header's text
// constants, and the filling of the page's {{kName}} placeholders with them.

// The header's tokens: words, string literals and punctuation, without comments and preprocessor
// lines. Anything in a string literal beyond plain characters and \" \\ \n \t is refused, since
// the page would have to guess what the compiler makes of it.
function tokens(source, file) {
  const found = [];
  let line = 1;
  const fail = (message) => {
    throw new Error(`${file}:${line}: ${message}`);
  };
  for (let i = 0; i < source.length;) {
    const c = source[i];
    if (c === '\n') {
      ++line;
      ++i;
    } else if (/\s/.test(c)) {
      ++i;
    } else if (source.startsWith('//', i) || (c === '#' && /(^|\n)[ \t]*$/.test(source.slice(0, i)))) {
      while (i < source.length && source[i] !== '\n') ++i;
    } else if (source.startsWith('/*', i)) {
      const end = source.indexOf('*/', i + 2);
      if (end < 0) fail('a comment is not closed');
      line += source.slice(i, end).split('\n').length - 1;
      i = end + 2;
    } else if (c === '"') {
      let value = '';
      for (++i; source[i] !== '"'; ++i) {
        if (i >= source.length || source[i] === '\n') fail('a string is not closed on its line');
        if (source[i] !== '\\') {
          value += source[i];
          continue;
        }
        const escaped = { '"': '"', '\\': '\\', n: '\n', t: '\t' }[source[++i]];
        if (escaped === undefined) fail(`a string holds the escape \\${source[i]}`);
        value += escaped;
      }
      ++i;
      found.push({ kind: 'string', value, line });
    } else if (c === "'") {
      const end = source.indexOf("'", i + (source[i + 1] === '\\' ? 3 : 2));
      if (end < 0) fail('a character is not closed');
      i = end + 1;
      found.push({ kind: 'character', value: '', line });
    } else if (/\w/.test(c)) {
      const word = /^\w+/.exec(source.slice(i))[0];
      i += word.length;
      if (source[i] === '"' || source[i] === "'") fail(`a literal with the prefix ${word}`);
      found.push({ kind: 'word', value: word, line });
    } else {
      const punctuation = source.startsWith('::', i) ? '::' : c;
      i += punctuation.length;
      found.push({ kind: 'punctuation', value: punctuation, line });
    }
  }
  return found;
}

// The texts of the header: each `inline constexpr std::string_view kName = "..." "...";` by its
// name. Every such declaration must be exactly that; functions and other constants are left
// alone, since the page takes whole strings only.
export function readTexts(source, file = 'texts/texts.h') {
  const all = tokens(source, file);
  const texts = new Map();
  const declaration = ['constexpr', 'std', '::', 'string_view'];
  for (let i = 0; i < all.length; ++i) {
    if (!declaration.every((word, k) => all[i + k]?.value === word && all[i + k].kind !== 'string')) {
      continue;
    }
    const at = all[i].line;
    const fail = (message) => {
      throw new Error(`${file}:${at}: ${message}`);
    };
    if (all[i - 1]?.value !== 'inline' || all[i - 1].kind !== 'word') {
      fail('a text is an inline constexpr std::string_view');
    }
    i += declaration.length;
    const name = all[i];
    if (name?.kind !== 'word' || !/^k[A-Z]\w*$/.test(name.value)) {
      fail('a text is named kName');
    }
    if (all[i + 1]?.value !== '=' || all[i + 2]?.kind !== 'string') {
      fail(`${name.value} is not a string literal: write ${name.value} = "...";`);
    }
    let value = '';
    for (i += 2; all[i]?.kind === 'string'; ++i) value += all[i].value;
    if (all[i]?.value !== ';' || all[i].kind !== 'punctuation') {
      fail(`${name.value} is more than string literals: write ${name.value} = "...";`);
    }
    if (texts.has(name.value)) fail(`${name.value} is there twice`);
    texts.set(name.value, value);
  }
  return texts;
}

const PLACEHOLDER = /\{\{(.*?)\}\}/g;

// Where in an HTML page each inline <script> and <style> holds its text: [start, end, tag].
function blocks(html) {
  const found = [];
  for (const match of html.matchAll(/<(script|style)(\s[^>]*)?>([\s\S]*?)<\/\1>/gi)) {
    const start = match.index + match[0].indexOf('>') + 1;
    found.push([start, start + match[3].length, match[1].toLowerCase()]);
  }
  return found;
}

const htmlText = (text) => text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
// A JavaScript string in single quotes that cannot end its <script> early.
const scriptString = (text) => `'${text.replace(/[\\'\n\r\u2028\u2029<]/g,
  (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`)}'`;

// The template with each {{kName}} replaced by the text kName, written for where it stands: in
// an HTML page as text (in an inline script as a string literal), in a JSON file as a JSON string.
// A placeholder that names no text, an empty text, a text in a style, and anything left of a
// placeholder fail with the file's name.
export function fillTexts(template, texts, { file, kind }) {
  const fail = (message) => {
    throw new Error(`${file}: ${message}`);
  };
  const insides = kind === 'html' ? blocks(template) : [];
  const filled = template.replace(PLACEHOLDER, (placeholder, name, offset) => {
    if (!/^k[A-Z]\w*$/.test(name)) fail(`${placeholder} is no text's name (kName)`);
    const text = texts.get(name);
    if (text === undefined) fail(`${placeholder}: texts/texts.h has no text ${name}`);
    if (text === '') fail(`${placeholder}: the text ${name} is empty`);
    if (kind === 'json') return JSON.stringify(text);
    if (kind !== 'html') fail(`cannot fill texts into a file of kind ${kind}`);
    const inside = insides.find(([start, end]) => offset >= start && offset < end);
    if (inside?.[2] === 'style') fail(`${placeholder} stands in a style`);
    return inside ? scriptString(text) : htmlText(text);
  });
  // Placeholders hold no line breaks, so the lines stay where they were.
  const rest = template.replace(PLACEHOLDER, '');
  const left = /\{\{|\}\}/.exec(rest);
  if (left) {
    const line = rest.slice(0, left.index).split('\n').length;
    fail(`line ${line} holds a placeholder that is not {{kName}}`);
  }
  return filled;
}

// The names the template's placeholders give, in order.
export function placeholders(template) {
  return [...template.matchAll(PLACEHOLDER)].map((match) => match[1]);
}
