// SPDX-License-Identifier: MIT
// In every page and frame: finds the links, reports them to the background, and hands a
// click on a repaired anchor to Kolvenar before the page's own handlers see it.
"use strict";

(function () {
  const { PageScanner } = globalThis.KolvenarPageScan;
  const REPORT_DELAY_MS = 250; // reports of one burst of changes go out as one
  const isTop = window.top === window;

  let takeClicks = true; // the options page's switch
  let lastContextLink = null; // the repaired link the context menu was opened on
  let reportTimer = 0;

  const schedule = typeof requestIdleCallback === "function"
    ? (callback) => requestIdleCallback(callback, { timeout: 1000 })
    : (callback) => setTimeout(() => callback(null), 0);

  const scanner = new PageScanner(document, {
    onLinks: () => scheduleReport(),
    schedule,
    takeClicks: () => takeClicks,
  });

  function send(message) {
    try {
      return chrome.runtime.sendMessage(message).catch(() => undefined);
    } catch {
      return Promise.resolve(undefined); // the extension was reloaded under the page
    }
  }

  function scheduleReport() {
    if (reportTimer) return;
    reportTimer = setTimeout(() => {
      reportTimer = 0;
      // The frame's whole list: the background replaces what it had of this frame.
      send({ type: "links", links: scanner.allLinks(), title: isTop ? document.title : undefined,
             url: isTop ? location.href : undefined });
    }, REPORT_DELAY_MS);
  }

  function onClick(event) {
    if (!takeClicks || event.button !== 0) return;
    const anchor = scanner.repairedAnchorIn(event.composedPath());
    if (!anchor) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    send({ type: "send", message: { action: "open", text: scanner.linkOf(anchor) } });
  }

  function onContextMenu(event) {
    const anchor = scanner.repairedAnchorIn(event.composedPath());
    lastContextLink = anchor ? scanner.linkOf(anchor) : null;
    // The menu still opens, but the page's script does not rewrite the link under it.
    if (anchor && takeClicks) event.stopImmediatePropagation();
  }

  // Installed at document start, before any script of the page can listen first.
  window.addEventListener("click", onClick, true);
  window.addEventListener("contextmenu", onContextMenu, true);

  chrome.runtime.onMessage.addListener((message, _sender, reply) => {
    if (message?.type === "contextLink") reply({ link: lastContextLink });
    else if (message?.type === "pageLinks")
      reply({ links: scanner.allLinks(), title: document.title, url: location.href });
  });

  chrome.storage.local.get({ takeClicks: true }).then((items) => {
    takeClicks = items.takeClicks !== false;
  }, () => undefined);
  chrome.storage.onChanged.addListener((changes) => {
    if (changes.takeClicks) takeClicks = changes.takeClicks.newValue !== false;
  });

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", () => scanner.start(), { once: true });
  else scanner.start();
  // A page without links still tells the background to forget the last page's.
  if (isTop) scheduleReport();
})();
