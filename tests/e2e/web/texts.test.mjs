// The page's texts come from texts/texts.h: the reader takes exactly the header's text
// constants, every placeholder of the page and the manifest names one, and the built files hold
// the texts where their placeholders stood, none left over.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';

import { fillTexts, placeholders, readTexts } from '../../../backends/web/texts.mjs';
import { SOURCE_DIR, WEB_DIR } from './support.mjs';

const TEXTS = readTexts(fs.readFileSync(path.join(SOURCE_DIR, 'texts/texts.h'), 'utf8'));
// The page's files with placeholders, and how each is filled.
const TEMPLATES = [['index.html', 'html'], ['manifest.webmanifest', 'json']];
const template = (file) => fs.readFileSync(path.join(SOURCE_DIR, 'backends/web', file), 'utf8');

const text = (declaration) => `inline constexpr std::string_view ${declaration}`;

describe('the reader takes the header\'s text constants and nothing else', () => {
  const cases = [
    { source: text('kA = "Öffnen";'), texts: { kA: 'Öffnen' } },
    { source: text('kA =\n    "a line "\n    "split in two";'), texts: { kA: 'a line split in two' } },
    { source: text('kA = "say \\"so\\" \\\\ here\\n\\tthere";'),
      texts: { kA: 'say "so" \\ here\n\tthere' } },
    { source: `// ${text('kA = "a comment";')}\n/* ${text('kB = "another";')} */\n#include <string>`,
      texts: {} },
    { source: 'inline std::string f(std::string_view s) {\n    return join({"x \'", s, "\'"});\n}\n' +
              `inline char quote() { return '"'; }\n${text('kA = "after";')}`,
      texts: { kA: 'after' } },
  ];
  for (const c of cases) {
    test(JSON.stringify(c.source), () => {
      assert.deepEqual(Object.fromEntries(readTexts(c.source, 't.h')), c.texts);
    });
  }

  const refused = [
    [text('kA = "a" + "b";'), /t\.h:1: kA is more than string literals/],
    [text('kA = kB;'), /t\.h:1: kA is not a string literal/],
    [text('kA = "a"'), /t\.h:1: kA is more than string literals/],
    ['constexpr std::string_view kA = "a";', /t\.h:1: a text is an inline constexpr/],
    [text('shareLabel = "a";'), /t\.h:1: a text is named kName/],
    [`${text('kA = "a";')}\n${text('kA = "b";')}`, /t\.h:2: kA is there twice/],
    [text('kA = "\\x41";'), /t\.h:1: a string holds the escape \\x/],
    [text('kA = u8"a";'), /t\.h:1: a literal with the prefix u8/],
    [text('kA = R"(a)";'), /t\.h:1: a literal with the prefix R/],
    [`\n${text('kA = "a\nb";')}`, /t\.h:2: a string is not closed on its line/],
  ];
  for (const [source, message] of refused) {
    test(`refuses ${JSON.stringify(source)}`, () => {
      assert.throws(() => readTexts(source, 't.h'), message);
    });
  }
});

describe('a placeholder is filled as where it stands asks, or the build stops', () => {
  const texts = new Map([
    ['kA', 'Öffnen'], ['kMarkup', 'a & <b> "c" \'d\''], ['kScript', 'it\'s </script>\n\\'],
    ['kEmpty', ''],
  ]);
  const cases = [
    ['html', '<p>{{kA}}</p>', '<p>Öffnen</p>'],
    ['html', '<b title="{{kMarkup}}">{{kMarkup}}</b>',
      '<b title="a &#38; &#60;b&#62; &#34;c&#34; &#39;d&#39;">a &#38; &#60;b&#62; &#34;c&#34; &#39;d&#39;</b>'],
    ['html', '<script>\n  f({{kA}} + x, {{kScript}});\n</script><p>{{kA}}</p>',
      "<script>\n  f('Öffnen' + x, 'it\\u0027s \\u003c/script>\\u000a\\u005c');\n</script><p>Öffnen</p>"],
    ['json', '{ "name": {{kMarkup}} }', '{ "name": "a & <b> \\"c\\" \'d\'" }'],
  ];
  for (const [kind, source, filled] of cases) {
    test(`${kind}: ${source}`, () => {
      assert.equal(fillTexts(source, texts, { file: 'page', kind }), filled);
    });
  }
  // What a filled script string means is the text itself.
  test('a script string reads back as its text', () => {
    const script = fillTexts('<script>{{kScript}}</script>', texts, { file: 'page', kind: 'html' });
    assert.equal(eval(script.slice('<script>'.length, -'</script>'.length)), texts.get('kScript'));
  });

  const refused = [
    ['<p>{{kShared}}</p>', /page: \{\{kShared\}\}: texts\/texts\.h has no text kShared/],
    ['<p>{{ kA }}</p>', /page: \{\{ kA \}\} is no text's name/],
    ['<p>{{kEmpty}}</p>', /page: \{\{kEmpty\}\}: the text kEmpty is empty/],
    ['<p>\n{{kA}</p>', /page: line 2 holds a placeholder that is not \{\{kName\}\}/],
    ['<p>{{kA\n}}</p>', /page: line 1 holds a placeholder that is not \{\{kName\}\}/],
    ['<style>p::after { content: {{kA}}; }</style>', /page: \{\{kA\}\} stands in a style/],
  ];
  for (const [source, message] of refused) {
    test(`refuses ${JSON.stringify(source)}`, () => {
      assert.throws(() => fillTexts(source, texts, { file: 'page', kind: 'html' }), message);
    });
  }
});

test('every placeholder of the page and the manifest names a text of texts/texts.h', () => {
  for (const [file] of TEMPLATES) {
    const names = placeholders(template(file));
    assert.ok(names.length > 0, `${file} takes its texts from texts/texts.h`);
    for (const name of names) {
      assert.ok(TEXTS.get(name), `${file}: {{${name}}} names no text of texts/texts.h`);
    }
  }
});

test('the built page and manifest hold the texts in place of the placeholders', () => {
  for (const [file, kind] of TEMPLATES) {
    const built = fs.readFileSync(path.join(WEB_DIR, file), 'utf8');
    assert.equal(/\{\{|\}\}/.exec(built), null, `${file}: a placeholder is left`);
    const policy = /<meta http-equiv="Content-Security-Policy" content="[^"]*">\n/;
    // The page also holds the sizes of the program's files, whose arrival it shows.
    const sizes = /^( *const SIZES = )(\{.*\});$/m;
    if (kind === 'html') {
      const written = JSON.parse(sizes.exec(built)[2]);
      for (const [name, size] of Object.entries(written)) {
        assert.equal(size, fs.statSync(path.join(WEB_DIR, name)).size, name);
      }
    }
    assert.equal(built.replace(policy, '').replace(sizes, '$1{};'),
      fillTexts(template(file), TEXTS, { file, kind }),
      `${file} is built from its template and texts/texts.h (build-web may be out of date)`);
  }
});
