// SPDX-License-Identifier: MIT
// The page walk's bounds: ten thousand anchors are walked in slices of a bounded size,
// one idle period each, and a burst of ten thousand added ones keeps its queue bounded.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { JSDOM } = require("./harness.js");
const { PageScanner, linksOfText, linksOfAttributes, unescapeScript } =
  require("../extension/lib/pagescan.js");

const b64 = (text) => Buffer.from(text).toString("base64");
const thunder = (i) => `thunder://${b64(`AAhttp://dl.example.cn/${i}.zipZZ`)}`;

function anchors(count, from = 0) {
  let html = "";
  for (let i = from; i < from + count; ++i)
    html += `<li><a href="#" thunderhref="${thunder(i)}" onclick="return go(this)">迅雷 ${i}</a></li>`;
  return `<ul>${html}</ul>`;
}

// A scanner whose idle periods the test hands out one at a time.
function manualScanner(document) {
  const idle = [];
  const found = [];
  const scanner = new PageScanner(document, {
    onLinks: (links) => found.push(...links),
    schedule: (callback) => idle.push(callback),
  });
  return { scanner, idle, found };
}

// Runs idle periods until none is asked for, counting the nodes each one visited.
function runIdle(scanner, idle) {
  const perSlice = [];
  const visit = scanner.visit.bind(scanner);
  let visited = 0;
  scanner.visit = (node, found) => {
    ++visited;
    visit(node, found);
  };
  while (idle.length) {
    visited = 0;
    idle.shift()({ timeRemaining: () => 50 });
    perSlice.push(visited);
  }
  scanner.visit = visit;
  return perSlice;
}

test("ten thousand anchors: every one found and repaired, in bounded slices", () => {
  const dom = new JSDOM(`<!DOCTYPE html><body>${anchors(10000)}</body>`);
  const { document } = dom.window;
  const { scanner, idle, found } = manualScanner(document);
  scanner.start();
  const slices = runIdle(scanner, idle);
  assert.equal(found.length, 10000);
  assert.deepEqual(found.slice(0, 2).map((link) => link.text), [thunder(0), thunder(1)]);
  assert.ok(slices.length >= 30000 / 400, `${slices.length} slices`); // 30,000 nodes and more
  assert.ok(Math.max(...slices) <= 400, `a slice of ${Math.max(...slices)} nodes`);
  const all = document.querySelectorAll("a");
  assert.equal(all[9999].getAttribute("href"), thunder(9999));
  assert.equal(all[9999].getAttribute("onclick"), null);
  scanner.stop();
  dom.window.close();
});

test("a slice ends when its idle period does", () => {
  const dom = new JSDOM(`<!DOCTYPE html><body>${anchors(50)}</body>`);
  const { scanner, idle, found } = manualScanner(dom.window.document);
  scanner.start();
  let left = 3;
  idle.shift()({ timeRemaining: () => (left-- > 0 ? 10 : 0) });
  assert.ok(found.length < 50);
  assert.equal(idle.length, 1); // the rest waits for the next idle period
  runIdle(scanner, idle);
  assert.equal(found.length, 50);
  dom.window.close();
});

test("a burst of ten thousand added anchors keeps the queue bounded and finds them all",
  async () => {
    const dom = new JSDOM("<!DOCTYPE html><body><div id=list></div></body>");
    const { document } = dom.window;
    const { scanner, idle, found } = manualScanner(document);
    scanner.start();
    runIdle(scanner, idle);
    const list = document.getElementById("list");
    for (let i = 0; i < 10000; ++i) {
      const a = document.createElement("a");
      a.setAttribute("href", "#");
      a.setAttribute("thunderhref", thunder(i));
      list.append(a);
    }
    await new Promise((resolve) => setTimeout(resolve, 0)); // the observer's records
    assert.ok(scanner.pending.length <= 2000, `${scanner.pending.length} waiting`);
    runIdle(scanner, idle);
    assert.equal(found.length, 10000);
    // Nothing is reported twice, and the repairs' own changes bring no new work.
    assert.equal(new Set(found.map((link) => link.text)).size, 10000);
    await new Promise((resolve) => setTimeout(resolve, 0));
    runIdle(scanner, idle);
    assert.equal(found.length, 10000);
    scanner.stop();
    dom.window.close();
  });

test("what counts where: real addresses only from download attributes, text and comments", () => {
  const address = "http://dl.example.cn/a.zip";
  assert.deepEqual(linksOfText(`见 ${address}`, true).map((l) => l.text), [address]);
  assert.deepEqual(linksOfText(`见 ${address}`, false), []);
  assert.deepEqual(linksOfText("magnet:?xt=urn:btih:abc ed2k://|file|a|1|0123|/", false)
    .map((l) => l.text), ["magnet:?xt=urn:btih:abc", "ed2k://|file|a|1|0123|/"]);
  const dom = new JSDOM(`<a href="${address}" data-x="THUNDER://${b64("AAhttp://x/yZZ")}"
    qhref="${address}?q=1&amp;b=2" onclick="go('qqdl:\\/\\/${b64("http://x/z")}')">x</a>`);
  const a = dom.window.document.querySelector("a");
  assert.deepEqual(linksOfAttributes(a).map((l) => l.text), [
    `${address}?q=1&b=2`, // the download attribute first; its "&amp;" reads "&"
    `THUNDER://${b64("AAhttp://x/yZZ")}`, // any attribute with a link, any case
    `qqdl://${b64("http://x/z")}`, // an inline handler's escaped link
  ]);
  dom.window.close();
});

test("a script's escaped slashes read as slashes", () => {
  assert.equal(unescapeScript('"thunder:\\/\\/QUFo" "qqdl:\\u002F\\u002fa" "x:\\x2F\\x2f"'),
               '"thunder://QUFo" "qqdl://a" "x://"');
  assert.equal(unescapeScript("no escapes"), "no escapes");
});
