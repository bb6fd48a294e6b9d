// SPDX-License-Identifier: MIT
// Pages in a real DOM (Debian's jsdom) with the extension's content scripts loaded at
// document start, as the browser loads them, and a recording stand-in for the parts
// of the extension API that only a browser has.
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const { JSDOM } = require("jsdom");

const EXTENSION = path.join(__dirname, "../extension");
const CONTENT_SCRIPTS = JSON.parse(fs.readFileSync(path.join(EXTENSION, "manifest.json"), "utf8"))
  .content_scripts[0].js.map((file) => fs.readFileSync(path.join(EXTENSION, file), "utf8"));

function fixture(name) {
  return fs.readFileSync(path.join(__dirname, "fixtures", name), "utf8");
}

// The extension API a content script uses: what it sends is kept in `sent`.
function contentChrome(settings) {
  const listeners = [];
  const storageListeners = [];
  const chrome = {
    sent: [],
    runtime: {
      sendMessage(message) {
        chrome.sent.push(JSON.parse(JSON.stringify(message)));
        return Promise.resolve(undefined);
      },
      onMessage: { addListener: (listener) => listeners.push(listener) },
    },
    storage: {
      local: { get: (defaults) => Promise.resolve({ ...defaults, ...settings }) },
      onChanged: { addListener: (listener) => storageListeners.push(listener) },
    },
    // A message from the background to the content script, with its answer.
    ask(message) {
      return new Promise((resolve) => {
        const plain = (answer) => resolve(JSON.parse(JSON.stringify(answer)));
        for (const listener of listeners) listener(message, {}, plain);
      });
    },
    setTakeClicks(value) {
      for (const listener of storageListeners) listener({ takeClicks: { newValue: value } });
    },
  };
  return chrome;
}

// A page loaded with its own scripts running and the content scripts in before them.
function loadPage(html, settings = {}) {
  const chrome = contentChrome(settings);
  const dom = new JSDOM(html, {
    url: "http://127.0.0.1:8000/download.html",
    runScripts: "dangerously",
    beforeParse(window) {
      window.chrome = chrome;
      for (const source of CONTENT_SCRIPTS) window.eval(source);
    },
  });
  return { dom, window: dom.window, document: dom.window.document, chrome };
}

// Waits until `condition()` holds; the page's scans run on timers meanwhile.
async function until(condition, what) {
  for (let i = 0; i < 2000; ++i) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
  throw new Error(`never came: ${what}`);
}

// The last list of links the page reported.
function reportedLinks(chrome) {
  const reports = chrome.sent.filter((message) => message.type === "links");
  return reports.length ? reports[reports.length - 1].links.map((link) => link.text) : null;
}

function click(window, element, init = {}) {
  const event = new window.MouseEvent("click", { bubbles: true, cancelable: true, button: 0, ...init });
  element.dispatchEvent(event);
  return event;
}

function contextMenu(window, element) {
  const event = new window.MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2 });
  element.dispatchEvent(event);
  return event;
}

module.exports = { loadPage, fixture, until, reportedLinks, click, contextMenu, JSDOM };
