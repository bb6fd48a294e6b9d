// SPDX-License-Identifier: MIT
// The extension as it is loaded: its ids, its permissions, its texts, and that nothing
// in it loads code or makes requests of its own.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const path = require("node:path");

const EXTENSION = path.join(__dirname, "../extension");
const read = (file) => fs.readFileSync(path.join(EXTENSION, file), "utf8");
const manifest = JSON.parse(read("manifest.json"));
const messages = JSON.parse(read("_locales/zh_CN/messages.json"));

function filesOf(dir, ext) {
  return fs.readdirSync(path.join(EXTENSION, dir), { withFileTypes: true }).flatMap((entry) => {
    const name = path.join(dir, entry.name);
    if (entry.isDirectory()) return filesOf(name, ext);
    return name.endsWith(ext) ? [name] : [];
  });
}

test("the Chromium id follows from the fixed key, and is the one written down", () => {
  const der = Buffer.from(manifest.key, "base64");
  const key = crypto.createPublicKey({ key: der, format: "der", type: "spki" });
  assert.equal(key.asymmetricKeyType, "rsa");
  const id = crypto.createHash("sha256").update(der).digest("hex").slice(0, 32)
    .replace(/[0-9a-f]/g, (digit) => String.fromCharCode(0x61 + parseInt(digit, 16)));
  assert.equal(fs.readFileSync(path.join(__dirname, "../extension-id.txt"), "utf8").trim(), id);
  assert.match(id, /^[a-p]{32}$/);
});

test("one manifest for both browsers", () => {
  assert.equal(manifest.manifest_version, 3);
  assert.equal(manifest.default_locale, "zh_CN");
  assert.equal(manifest.browser_specific_settings.gecko.id, "kolvenar@kolvenar.github.io");
  assert.equal(manifest.background.service_worker, "background.js");
  assert.equal(manifest.background.scripts.at(-1), "background.js");
  const script = read("background.js");
  for (const file of manifest.background.scripts.slice(0, -1))
    assert.ok(script.includes(`"${file}"`), `${file} is imported by the service worker too`);
  for (const file of [...manifest.background.scripts, ...manifest.content_scripts[0].js,
                      manifest.action.default_popup, manifest.options_ui.page,
                      ...Object.values(manifest.icons)])
    assert.ok(fs.existsSync(path.join(EXTENSION, file)), file);
});

test("only the permissions it needs", () => {
  assert.deepEqual([...manifest.permissions].sort(), ["contextMenus", "nativeMessaging", "storage"]);
  assert.equal(manifest.host_permissions, undefined);
  assert.equal(manifest.content_scripts.length, 1);
  assert.deepEqual(manifest.content_scripts[0].matches, ["<all_urls>"]);
  assert.equal(manifest.content_scripts[0].all_frames, true);
});

test("no remote code, no requests of its own", () => {
  for (const file of filesOf(".", ".js"))
    assert.doesNotMatch(read(file), /\b(fetch|XMLHttpRequest|WebSocket|EventSource|eval|Function)\s*\(|new\s+Function\b|sendBeacon/, file);
  for (const file of filesOf(".", ".html"))
    for (const [, src] of read(file).matchAll(/\b(?:src|href)="([^"]*)"/g))
      assert.doesNotMatch(src, /^[a-z]+:|^\/\//i, `${file}: ${src}`);
});

test("every text it shows is in the Chinese messages", () => {
  const used = new Set();
  for (const [, name] of JSON.stringify(manifest).matchAll(/__MSG_(\w+)__/g)) used.add(name);
  for (const file of filesOf(".", ".js"))
    for (const [, name] of read(file).matchAll(/(?:texts|getMessage)\(\s*"(\w+)"/g)) used.add(name);
  for (const file of filesOf(".", ".html"))
    for (const [, name] of read(file).matchAll(/data-i18n(?:-title)?="(\w+)"/g)) used.add(name);
  assert.ok(used.size >= 15, [...used].join(" "));
  for (const name of used) assert.ok(messages[name]?.message, `message ${name}`);
  assert.equal(messages.menuConvert.message, "用 Kolvenar 转换");
  assert.equal(messages.menuDownload.message, "用 Kolvenar 下载");
  assert.equal(messages.menuPage.message, "Kolvenar：本页全部下载链接");
  assert.equal(messages.popupAll.message, "全部交给 Kolvenar");
  assert.equal(messages.optionsTakeClicks.message, "点击下载链接时交给 Kolvenar");
});
