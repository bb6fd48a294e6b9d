// SPDX-License-Identifier: MIT
// The content script on pages shaped like the real download pages: what it finds, how
// it repairs the anchors, and that a click reaches Kolvenar and not the page's script.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { loadPage, fixture, until, reportedLinks, click, contextMenu } = require("./harness.js");

const THUNDER = "thunder://QUFmdHA6Ly95Z2R5OC5leGFtcGxlLm5ldC/nlLXlvbHlkI0ubWt2Wlo=";
const QQ_ADDRESS = "http://dl.example.cn/down.php?softid=313602&site=10";
const FG_TAIL = "flashget://W0ZMQVNIR0VUXWh0dHA6Ly9kbC5leGFtcGxlLmNuL3RhaWwuemlwW0ZMQVNIR0VUXQ==&";
const FG_MENU = "flashget://W0ZMQVNIR0VUXWh0dHA6Ly9kbC5leGFtcGxlLmNuL2ZnLnppcFtGTEFTSEdFVF0=&";
const RAYFILE = "fs2you://ZGwuZXhhbXBsZS5jbi9yLnJhcnwxMDI0fHIucmFy/";
const MAGNET = "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567";
const SCRIPT = "thunder://QUFodHRwOi8vZGwuZXhhbXBsZS5jbi9qcy5ta3ZaWg==";
const COMMENT = "thunder://QUFodHRwOi8vZGwuZXhhbXBsZS5jbi9jb21tZW50LnJhclpa";
const UPPER = "QQDL://aHR0cDovL2RsLmV4YW1wbGUuY24vdXBwZXIuemlw";
const TEXT = "http://dl.example.cn/text.zip";
const PAGE_LINKS = [SCRIPT, COMMENT, THUNDER, QQ_ADDRESS, FG_TAIL, RAYFILE, MAGNET, UPPER, TEXT];

async function downloadPage(settings) {
  const page = loadPage(fixture("download-page.html"), settings);
  await until(() => reportedLinks(page.chrome)?.length === PAGE_LINKS.length, "the page's links");
  return page;
}

test("every link of the page is found: attributes, escaped script, comment, text", async () => {
  const { chrome, window } = await downloadPage();
  assert.deepEqual(reportedLinks(chrome), PAGE_LINKS);
  const report = chrome.sent.findLast((message) => message.type === "links");
  assert.equal(report.title, "电影名 下载");
  assert.equal(report.url, "http://127.0.0.1:8000/download.html");
  // The ordinary link of the page and the title attribute's copy of the address are not
  // download links.
  assert.ok(!reportedLinks(chrome).some((link) => link.includes("about.html")));
  assert.ok(!reportedLinks(chrome).some((link) => link.startsWith("ftp://")));
  window.close();
});

test("repaired anchors: the href is the link, the inline handlers are gone", async () => {
  const { document, window } = await downloadPage();
  const expected = { thunder: THUNDER, qq: QQ_ADDRESS, fgtail: FG_TAIL, rayfile: RAYFILE,
                     magnet: MAGNET };
  for (const [id, link] of Object.entries(expected)) {
    const anchor = document.getElementById(id);
    assert.equal(anchor.getAttribute("href"), link, id);
    assert.equal(anchor.getAttribute("onclick"), null, id);
    assert.equal(anchor.getAttribute("oncontextmenu"), null, id);
  }
  // An ordinary link stays as it is.
  assert.equal(document.getElementById("plain").getAttribute("href"),
               "http://www.example.cn/about.html");
  window.close();
});

test("a click on a repaired anchor goes to Kolvenar and never to the page", async () => {
  const { document, window, chrome } = await downloadPage();
  for (const [id, text] of [["thunder", THUNDER], ["qq", QQ_ADDRESS], ["fgtail", FG_TAIL]]) {
    chrome.sent.length = 0;
    // On the anchor's text, as a user clicks it.
    const event = click(window, document.getElementById(id).firstChild);
    assert.ok(event.defaultPrevented, id);
    assert.deepEqual(chrome.sent, [{ type: "send", message: { action: "open", text } }], id);
  }
  assert.deepEqual([...window.ran], []);
  // A middle click and a click on an ordinary link are the browser's.
  chrome.sent.length = 0;
  click(window, document.getElementById("thunder"), { button: 1 });
  click(window, document.getElementById("plain"));
  assert.deepEqual(chrome.sent, []);
  window.close();
});

test("with the switch off, clicks and the page's handlers stay the page's", async () => {
  const { document, window, chrome } = await downloadPage({ takeClicks: false });
  chrome.sent.length = 0;
  const anchor = document.getElementById("thunder");
  assert.equal(anchor.getAttribute("href"), THUNDER); // "copy link address" still works
  const event = click(window, anchor);
  assert.ok(event.defaultPrevented); // by the page's own "return false"
  assert.deepEqual([...window.ran], ["OnDownloadClick_Simple", "document click"]);
  assert.deepEqual(chrome.sent, []);
  window.close();
});

test("the switch turned on takes the clicks at once", async () => {
  const { document, window, chrome } = await downloadPage({ takeClicks: false });
  chrome.setTakeClicks(true);
  chrome.sent.length = 0;
  click(window, document.getElementById("magnet"));
  assert.deepEqual(chrome.sent, [{ type: "send", message: { action: "open", text: MAGNET } }]);
  assert.deepEqual([...window.ran], []);
  window.close();
});

test("a FlashGet anchor gets its link from the page's context-menu script", async () => {
  const { document, window, chrome } = await downloadPage();
  const anchor = document.getElementById("flashget");
  contextMenu(window, anchor); // not repaired yet: the page's script writes the href
  assert.deepEqual([...window.ran], ["Flashget_SetHref_js"]);
  await until(() => reportedLinks(chrome).includes(FG_MENU), "the FlashGet link");
  assert.equal(anchor.getAttribute("href"), FG_MENU);
  assert.equal(anchor.getAttribute("onclick"), null);
  window.ran.length = 0;
  chrome.sent.length = 0;
  click(window, anchor);
  assert.deepEqual(chrome.sent, [{ type: "send", message: { action: "open", text: FG_MENU } }]);
  assert.deepEqual([...window.ran], []);
  window.close();
});

test("the context menu on a repaired anchor: the page's script does not run, the link is known",
  async () => {
    const { document, window, chrome } = await downloadPage();
    const event = contextMenu(window, document.getElementById("thunder"));
    assert.ok(!event.defaultPrevented); // the browser's menu still opens
    assert.deepEqual([...window.ran], []);
    assert.equal(document.getElementById("thunder").getAttribute("href"), THUNDER);
    assert.deepEqual(await chrome.ask({ type: "contextLink" }), { link: THUNDER });
    contextMenu(window, document.getElementById("plain"));
    assert.deepEqual(await chrome.ask({ type: "contextLink" }), { link: null });
    window.close();
  });

test("links the page adds later are found and repaired", async () => {
  const { document, window, chrome } = await downloadPage();
  const later = "thunder://QUFodHRwOi8vZGwuZXhhbXBsZS5jbi9sYXRlci56aXBaWg==";
  const section = document.createElement("div");
  section.innerHTML = `<ul><li><a href="#" thunderhref="${later}">迅雷</a></li></ul>`;
  document.body.append(section);
  const text = document.createElement("p");
  text.textContent = "新地址 ed2k://|file|a.rmvb|1024|0123456789ABCDEF0123456789ABCDEF|/";
  document.body.append(text);
  await until(() => reportedLinks(chrome).length === PAGE_LINKS.length + 2, "the later links");
  assert.deepEqual(reportedLinks(chrome).slice(-2),
                   [later, "ed2k://|file|a.rmvb|1024|0123456789ABCDEF0123456789ABCDEF|/"]);
  assert.equal(section.querySelector("a").getAttribute("href"), later);
  // A text that changes in place is read again.
  text.firstChild.data = `改为 ${"qqdl://aHR0cDovL2EuZXhhbXBsZS9jaGFuZ2Vk"}`;
  await until(() => reportedLinks(chrome).includes("qqdl://aHR0cDovL2EuZXhhbXBsZS9jaGFuZ2Vk"),
              "the changed text's link");
  window.close();
});

test("the popup's and the menu's list of the page comes from the content script", async () => {
  const { window, chrome } = await downloadPage();
  const answer = await chrome.ask({ type: "pageLinks" });
  assert.deepEqual(answer.links.map((link) => link.text), PAGE_LINKS);
  assert.deepEqual(answer.links.map((link) => link.format),
                   ["thunder", "thunder", "thunder", null, "flashget", "fs2you", null, "qqdl", null]);
  window.close();
});
