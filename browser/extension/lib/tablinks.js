// SPDX-License-Identifier: MIT
// The links each tab's frames reported, for the badge, the popup and the page's menu.
// Kept as plain data, so a service worker that was stopped gets them back from
// session storage.
"use strict";

(function (root) {
  class TabLinks {
    constructor(data) {
      this.tabs = data && typeof data === "object" ? data : {}; // tab -> {frames, title, url}
    }

    // A frame's whole list replaces what it had; the top frame also gives the title
    // and address of the page.
    report(tabId, frameId, links, title, url) {
      const tab = (this.tabs[tabId] ??= { frames: {}, title: "", url: "" });
      tab.frames[frameId] = (Array.isArray(links) ? links : [])
        .filter((link) => link && typeof link.text === "string")
        .map((link) => ({ text: link.text, format: link.format ?? null }));
      if (frameId === 0) {
        if (typeof title === "string") tab.title = title;
        if (typeof url === "string") tab.url = url;
      }
    }

    forget(tabId) {
      delete this.tabs[tabId];
    }

    // Every link of the tab, each once, the top frame's first.
    links(tabId) {
      const tab = this.tabs[tabId];
      if (!tab) return [];
      const seen = new Set();
      const links = [];
      const frames = Object.keys(tab.frames).sort((a, b) => Number(a) - Number(b));
      for (const frame of frames)
        for (const link of tab.frames[frame])
          if (!seen.has(link.text)) {
            seen.add(link.text);
            links.push(link);
          }
      return links;
    }

    page(tabId) {
      const tab = this.tabs[tabId];
      return { links: this.links(tabId), title: tab?.title ?? "", url: tab?.url ?? "" };
    }

    toJSON() {
      return this.tabs;
    }
  }

  root.KolvenarTabLinks = { TabLinks };
  if (typeof module === "object" && module.exports) module.exports = { TabLinks };
})(typeof globalThis === "object" ? globalThis : this);
