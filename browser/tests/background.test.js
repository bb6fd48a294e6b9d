// SPDX-License-Identifier: MIT
// The background script in a stand-in of the browser's extension API: the badge, the
// context menu, the popup's requests, and the messages it gives the native host.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const EXTENSION = path.join(__dirname, "../extension");
const MESSAGES = JSON.parse(fs.readFileSync(
  path.join(EXTENSION, "_locales/zh_CN/messages.json"), "utf8"));
const HOST = "io.github.kolvenar.host";
const plain = (value) => (value === undefined ? undefined : JSON.parse(JSON.stringify(value)));

function getMessage(name, substitutions = []) {
  const entry = MESSAGES[name];
  if (!entry) return "";
  return entry.message.replace(/\$([A-Z_]+)\$/g, (_, key) => {
    const content = entry.placeholders[key.toLowerCase()].content; // "$1"
    return substitutions[Number(content.slice(1)) - 1] ?? "";
  });
}

function listeners() {
  const list = [];
  return { list, addListener: (listener) => list.push(listener) };
}

// The background loaded as the browser's service worker loads it, with `host` as the
// native host (a function from message to answer, or one that throws) and `frames` as
// the content scripts' answers.
function startBackground({ host = () => ({ ok: true }), frames = () => undefined, session } = {}) {
  const state = { native: [], titles: {}, badges: {}, colors: {}, menus: [], session: session ?? {} };
  const chrome = {
    i18n: { getMessage },
    runtime: {
      id: "kolvenar",
      onInstalled: listeners(),
      onMessage: listeners(),
      async sendNativeMessage(name, message) {
        state.native.push({ name, message: plain(message) });
        return host(plain(message));
      },
    },
    storage: {
      session: {
        get: async (defaults) => ({ ...defaults, ...plain(state.session) }),
        set: async (items) => Object.assign(state.session, plain(items)),
      },
    },
    action: {
      setBadgeText: async ({ tabId, text }) => { state.badges[tabId] = text; },
      setBadgeBackgroundColor: async ({ tabId, color }) => { state.colors[tabId] = color; },
      setTitle: async ({ tabId, title }) => { state.titles[tabId] = title; },
    },
    contextMenus: {
      removeAll: (done) => { state.menus = []; done(); },
      create: (menu) => state.menus.push(plain(menu)),
      onClicked: listeners(),
    },
    tabs: {
      sendMessage: async (tabId, message, options) => frames(tabId, plain(message), options),
      onUpdated: listeners(),
      onRemoved: listeners(),
    },
  };
  const context = vm.createContext({ chrome, setTimeout, clearTimeout, console });
  context.importScripts = (...files) => {
    for (const file of files)
      vm.runInContext(fs.readFileSync(path.join(EXTENSION, file), "utf8"), context, { filename: file });
  };
  context.importScripts("background.js");
  for (const listener of chrome.runtime.onInstalled.list) listener({ reason: "install" });

  const background = {
    state,
    // A message from a content script or the popup, with the background's answer.
    message(message, sender) {
      return new Promise((resolve) => {
        for (const listener of chrome.runtime.onMessage.list)
          listener(plain(message), { id: "kolvenar", ...sender }, (answer) => resolve(plain(answer)));
      });
    },
    report(tabId, frameId, links, title, url) {
      return background.message({ type: "links", links, title, url }, { tab: { id: tabId }, frameId });
    },
    menu(info, tab) {
      return Promise.all(chrome.contextMenus.onClicked.list.map((listener) => listener(info, tab)))
        .then((answers) => plain(answers[0]));
    },
    navigate(tabId) {
      return Promise.all(chrome.tabs.onUpdated.list.map((l) => l(tabId, { status: "loading" })));
    },
  };
  return background;
}

const T1 = "thunder://QUFodHRwOi8vYS5leGFtcGxlLzEuemlwWlo=";
const T2 = "thunder://QUFodHRwOi8vYS5leGFtcGxlLzIuemlwWlo=";
const Q1 = "qqdl://aHR0cDovL2EuZXhhbXBsZS80LnppcA==";
const link = (text, format = "thunder") => ({ text, format });
const TAB = { id: 7, title: "下载页", url: "http://127.0.0.1/page" };

test("the menus, in the user's language, on links, pages and selections", () => {
  const { state } = startBackground();
  assert.deepEqual(state.menus.map((menu) => [menu.title, menu.contexts]), [
    ["用 Kolvenar 转换", ["link"]],
    ["用 Kolvenar 下载", ["link"]],
    ["Kolvenar：本页全部下载链接", ["page", "frame"]],
    ["Kolvenar：转换所选文字", ["selection"]],
  ]);
});

test("the badge counts the tab's links over all its frames, each once", async () => {
  const bg = startBackground();
  await bg.report(7, 0, [link(T1), link(T2)], "下载页", "http://127.0.0.1/page");
  await bg.report(7, 3, [link(T2), link(Q1, "qqdl")]);
  assert.equal(bg.state.badges[7], "3");
  assert.equal(bg.state.titles[7], "Kolvenar：本页有 3 个下载链接");
  await bg.report(7, 3, []); // the frame's whole list replaces its last one
  assert.equal(bg.state.badges[7], "2");
  await bg.navigate(7);
  assert.equal(bg.state.badges[7], "");
});

test("本页全部下载链接 sends the batch: every link, the page's title and address", async () => {
  const bg = startBackground();
  await bg.report(7, 0, [link(T1), link("http://a.example/x.zip", null)], "下载页",
                  "http://127.0.0.1/page");
  await bg.report(7, 2, [link(Q1, "qqdl")]);
  assert.deepEqual(await bg.menu({ menuItemId: "kolvenar-page", frameId: 0 }, TAB), { ok: true });
  assert.deepEqual(bg.state.native, [{ name: HOST, message: {
    action: "batch", links: [T1, "http://a.example/x.zip", Q1], title: "下载页",
    url: "http://127.0.0.1/page" } }]);
});

test("a page without links sends nothing and says so", async () => {
  const bg = startBackground();
  const answer = await bg.menu({ menuItemId: "kolvenar-page", frameId: 0 }, TAB);
  assert.deepEqual(answer, { ok: false, error: "本页没有找到下载链接" });
  assert.deepEqual(bg.state.native, []);
  assert.equal(bg.state.titles[7], "本页没有找到下载链接");
});

test("on a link: convert sends open, download sends download, with the anchor's own link",
  async () => {
    const asked = [];
    const bg = startBackground({ frames: (tabId, message, options) => {
      asked.push(plain([tabId, message, options]));
      return { link: T1 };
    } });
    const info = { frameId: 4, linkUrl: "thunder://qufodhrw" }; // as the browser spells it
    await bg.menu({ ...info, menuItemId: "kolvenar-convert" }, TAB);
    await bg.menu({ ...info, menuItemId: "kolvenar-download" }, TAB);
    assert.deepEqual(asked[0], [7, { type: "contextLink" }, { frameId: 4 }]);
    assert.deepEqual(bg.state.native.map((n) => n.message),
                     [{ action: "open", text: T1 }, { action: "download", link: T1 }]);
  });

test("on a link the content script does not know: the link in its address", async () => {
  const bg = startBackground({ frames: () => { throw new Error("no receiving end"); } });
  await bg.menu({ menuItemId: "kolvenar-convert", frameId: 0, linkUrl: `${T2}&srcid=3` }, TAB);
  await bg.menu({ menuItemId: "kolvenar-download", frameId: 0,
                  linkUrl: "http://a.example/x.zip" }, TAB);
  assert.deepEqual(bg.state.native.map((n) => n.message),
                   [{ action: "open", text: T2 },
                    { action: "download", link: "http://a.example/x.zip" }]);
});

test("a selection: its links to the batch view, or its text when it holds none", async () => {
  const bg = startBackground();
  await bg.report(7, 0, [], "下载页", "http://127.0.0.1/page");
  await bg.menu({ menuItemId: "kolvenar-selection", selectionText: `一 ${T1}，二 ${Q1} ${T1}` }, TAB);
  await bg.menu({ menuItemId: "kolvenar-selection", selectionText: "没有链接的文字" }, TAB);
  assert.deepEqual(bg.state.native.map((n) => n.message), [
    { action: "batch", links: [T1, Q1], title: "下载页", url: "http://127.0.0.1/page" },
    { action: "open", text: "没有链接的文字" },
  ]);
});

test("the host's answers: its error text shown, a missing host explained", async () => {
  let host = () => ({ ok: false, error: "不是下载链接" });
  const bg = startBackground({ host: (message) => host(message) });
  const send = (message) => bg.message({ type: "send", message, tabId: 7 }, {});
  assert.deepEqual(await send({ action: "open", text: "abc" }), { ok: false, error: "不是下载链接" });
  assert.equal(bg.state.titles[7], "不是下载链接");
  assert.equal(bg.state.colors[7], "#c62828");
  host = () => { throw new Error("Specified native messaging host not found."); };
  assert.deepEqual(await send({ action: "download", link: T1 }),
                   { ok: false, error: "无法连接 Kolvenar：Specified native messaging host not found." });
  for (const answer of [undefined, null, { ok: "yes" }, { ok: false }, 42]) {
    host = () => answer;
    assert.deepEqual(await send({ action: "open", text: T1 }),
                     { ok: false, error: "Kolvenar 的回答无法识别" }, String(answer));
  }
  host = () => ({ ok: true });
  assert.deepEqual(await send({ action: "open", text: T1 }), { ok: true });
  assert.equal(bg.state.colors[7], "#2f6fd0"); // the error is gone from the button
});

test("only the three well-formed messages ever reach the host", async () => {
  const bg = startBackground();
  const bad = [
    { action: "open", text: "" }, { action: "open" }, { action: "download", link: 5 },
    { action: "batch", links: [], title: "", url: "" }, { action: "batch", links: [1], title: "",
                                                         url: "" },
    { action: "run", text: "rm -rf" }, null, "open",
  ];
  for (const message of bad)
    assert.deepEqual(await bg.message({ type: "send", message, tabId: 7 }, {}),
                     { ok: false, error: "没有可以交给 Kolvenar 的链接" }, JSON.stringify(message));
  assert.deepEqual(bg.state.native, []);
  // Nor does anything another extension sends.
  let answered = false;
  bg.message({ type: "send", message: { action: "open", text: T1 } }, { id: "other" })
    .then(() => { answered = true; });
  await new Promise((resolve) => setTimeout(resolve, 10));
  assert.equal(answered, false);
  assert.deepEqual(bg.state.native, []);
});

test("the popup: the tab's links, and all of them to Kolvenar", async () => {
  const bg = startBackground();
  await bg.report(7, 0, [link(T1), link(Q1, "qqdl")], "下载页", "http://127.0.0.1/page");
  assert.deepEqual(await bg.message({ type: "tabLinks", tabId: 7 }, {}), {
    links: [link(T1), link(Q1, "qqdl")], title: "下载页", url: "http://127.0.0.1/page" });
  assert.deepEqual(await bg.message({ type: "sendAll", tabId: 7 }, {}), { ok: true });
  assert.deepEqual(bg.state.native[0].message, {
    action: "batch", links: [T1, Q1], title: "下载页", url: "http://127.0.0.1/page" });
});

test("the popup opened as a page of its own tab shows and sends the tab it names", async () => {
  const bg = startBackground();
  await bg.report(7, 0, [link(T1), link(Q1, "qqdl")], "下载页", "http://127.0.0.1/page");
  const popupTab = { tab: { id: 9 }, frameId: 0 };
  assert.deepEqual((await bg.message({ type: "tabLinks", tabId: 7 }, popupTab)).links,
                   [link(T1), link(Q1, "qqdl")]);
  assert.deepEqual(await bg.message({ type: "sendAll", tabId: 7 }, popupTab), { ok: true });
  assert.deepEqual(bg.state.native[0].message.links, [T1, Q1]);
  // A content script's report is its own tab's, whatever it says.
  await bg.report(9, 0, [link(T2)], "另一页", "http://127.0.0.1/other");
  await bg.message({ type: "links", links: [link(T1)], tabId: 7 }, { tab: { id: 9 }, frameId: 0 });
  assert.deepEqual((await bg.message({ type: "tabLinks", tabId: 7 }, {})).links,
                   [link(T1), link(Q1, "qqdl")]);
  assert.deepEqual((await bg.message({ type: "tabLinks", tabId: 9 }, {})).links, [link(T1)]);
});

test("a service worker started again has the tabs' links back", async () => {
  const first = startBackground();
  await first.report(7, 0, [link(T1), link(T2)], "下载页", "http://127.0.0.1/page");
  await new Promise((resolve) => setTimeout(resolve, 600)); // the debounced save
  const second = startBackground({ session: first.state.session });
  assert.deepEqual(await second.message({ type: "tabLinks", tabId: 7 }, {}), {
    links: [link(T1), link(T2)], title: "下载页", url: "http://127.0.0.1/page" });
});
