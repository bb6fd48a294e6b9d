// SPDX-License-Identifier: MIT
// Every language of the extension shows every text: each _locales folder holds the keys
// of the default locale (zh_CN), none empty, with the same placeholders, and every
// message the extension asks for is in each of them.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");

const EXTENSION = path.join(__dirname, "../extension");
const LOCALES = path.join(EXTENSION, "_locales");
const read = (file) => fs.readFileSync(path.join(EXTENSION, file), "utf8");
const manifest = JSON.parse(read("manifest.json"));
const languages = fs.readdirSync(LOCALES).sort();
const messagesOf = (language) => JSON.parse(read(`_locales/${language}/messages.json`));
const reference = messagesOf(manifest.default_locale);

function filesOf(dir, ext) {
  return fs.readdirSync(path.join(EXTENSION, dir), { withFileTypes: true }).flatMap((entry) => {
    const name = path.join(dir, entry.name);
    if (entry.isDirectory()) return filesOf(name, ext);
    return name.endsWith(ext) ? [name] : [];
  });
}

// The names the manifest, the scripts and the pages ask for.
function usedNames() {
  const used = new Set();
  for (const [, name] of JSON.stringify(manifest).matchAll(/__MSG_(\w+)__/g)) used.add(name);
  for (const file of filesOf(".", ".js"))
    for (const [, name] of read(file).matchAll(/(?:texts|getMessage)\(\s*["'](\w+)["']/g)) used.add(name);
  for (const file of filesOf(".", ".html"))
    for (const [, name] of read(file).matchAll(/data-i18n(?:-title)?="(\w+)"/g)) used.add(name);
  return used;
}

// $NAME$ in a message, by lower-case name as placeholders are keyed.
const placeholdersIn = (text) => [...text.matchAll(/\$(\w+)\$/g)].map(([, name]) => name.toLowerCase()).sort();

test("Simplified Chinese stays the default, beside English and Traditional Chinese", () => {
  assert.equal(manifest.default_locale, "zh_CN");
  for (const language of ["en", "zh_CN", "zh_TW"]) assert.ok(languages.includes(language), language);
});

for (const language of languages) {
  test(`${language}: the keys of zh_CN, each with a text and its placeholders`, () => {
    const messages = messagesOf(language);
    assert.deepEqual(Object.keys(messages).sort(), Object.keys(reference).sort());
    for (const [name, entry] of Object.entries(messages)) {
      assert.equal(typeof entry.message, "string", name);
      assert.ok(entry.message.trim(), `${name} is empty`);
      assert.deepEqual(Object.keys(entry.placeholders ?? {}).sort(),
                       Object.keys(reference[name].placeholders ?? {}).sort(), `${name}: placeholders`);
      assert.deepEqual(placeholdersIn(entry.message), placeholdersIn(reference[name].message),
                       `${name}: placeholders used`);
      for (const [placeholder, value] of Object.entries(entry.placeholders ?? {}))
        assert.equal(value.content, reference[name].placeholders[placeholder].content, `${name}: ${placeholder}`);
    }
  });
}

test("every message the extension asks for is in every language", () => {
  const used = usedNames();
  assert.ok(used.size >= 15, [...used].join(" "));
  for (const language of languages) {
    const messages = messagesOf(language);
    for (const name of used) assert.ok(messages[name]?.message, `${language}: message ${name}`);
  }
});

test("the English texts are translated, not copied", () => {
  for (const [name, entry] of Object.entries(messagesOf("en")))
    assert.doesNotMatch(entry.message, /[\u3000-\u303f\u3400-\u9fff\uff00-\uffef]/, name);
});
