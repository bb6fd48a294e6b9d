// SPDX-License-Identifier: MIT
// Finds the links of a page, and of what the page adds later, and repairs the anchors
// that carry them. The walk goes in slices of a bounded number of nodes, each in its
// own idle period, so a page of ten thousand anchors stays smooth.
"use strict";

(function (root) {
  const finder = root.KolvenarLinkFinder ??
    (typeof require === "function" ? require("./linkfinder.js") : null);

  // Attributes that download pages put the link or its address in: every address
  // found there counts, real ones too.
  const DOWNLOAD_ATTRIBUTES = new Set(["thunderhref", "qhref", "fhref", "fg", "flashgethref"]);
  // Inline handlers a repaired anchor loses: the page's download scripts fail on Linux.
  const INLINE_HANDLERS = ["onclick", "oncontextmenu", "onmousedown", "onmouseup"];
  const SHOW = 0x1 | 0x4 | 0x80; // NodeFilter.SHOW_ELEMENT | SHOW_TEXT | SHOW_COMMENT
  const SLICE_NODES = 400; // nodes per idle slice at most
  const MAX_PENDING = 2000; // subtrees waiting; beyond, the whole document is walked again
  const MAX_LINKS = 100000; // links kept per frame
  const MAX_TEXT = 4 << 20; // characters of one text or attribute read

  // A script's escaped forms of "/" ("thunder:\/\/…", "\u002F", "\x2F") read as "/".
  function unescapeScript(text) {
    return text.includes("\\") ? text.replace(/\\(?:\/|u002[fF]|x2[fF])/g, "/") : text;
  }

  // Whether a finding counts for the page: links of the four formats, ed2k and magnet
  // wherever they stand; http, https and ftp addresses only where `anyAddress` (a
  // download attribute, the page's text or a comment), not in every href of a page.
  function counts(found, anyAddress) {
    if (anyAddress || found.format) return true;
    const c = found.text.charCodeAt(0) | 0x20;
    return c === 0x65 /* ed2k */ || c === 0x6d /* magnet */;
  }

  // The links of one text, those that count.
  function linksOfText(text, anyAddress) {
    if (!text || !text.includes(":")) return [];
    if (text.length > MAX_TEXT) text = text.slice(0, MAX_TEXT);
    return finder.findLinks(text).filter((found) => counts(found, anyAddress));
  }

  // The links in an element's attributes, those of the download attributes first, then
  // the href, then the others, each in document order.
  function linksOfAttributes(element) {
    const first = [], href = [], rest = [];
    for (const attribute of Array.from(element.attributes || [])) {
      const value = attribute.value;
      if (!value.includes(":")) continue;
      const name = attribute.name.toLowerCase();
      if (DOWNLOAD_ATTRIBUTES.has(name)) first.push(...linksOfText(value, true));
      else if (name === "href") href.push(...linksOfText(value, false));
      else rest.push(...linksOfText(unescapeScript(value), false));
    }
    return first.concat(href, rest);
  }

  // The link a repaired anchor stands for: the first of its attributes' links, one of
  // the four formats before a real address.
  function anchorLink(links) {
    return links.find((found) => found.format) ?? links[0] ?? null;
  }

  function isAnchor(element) {
    const tag = element.localName;
    return tag === "a" || tag === "area";
  }

  class PageScanner {
    // options: onLinks(links) for the links found new in a slice; schedule(callback)
    // runs callback(deadline) in an idle period; takeClicks() says whether repaired
    // anchors lose their inline handlers.
    constructor(document, options) {
      this.document = document;
      this.onLinks = options.onLinks;
      this.schedule = options.schedule;
      this.takeClicks = options.takeClicks ?? (() => true);
      this.links = new Map(); // text -> format, in the order found
      this.repaired = new WeakMap(); // anchor -> link text
      this.pending = []; // nodes whose subtree waits for the walk
      this.walker = null; // the walk under way
      this.scheduled = false;
      this.observer = null;
    }

    // Walks the document and follows what the page changes.
    start() {
      this.queue(this.document.documentElement ?? this.document);
      // The script's own global first: in a browser's content script, that is the one
      // whose callbacks reach the script.
      const Observer = typeof MutationObserver === "function" ? MutationObserver
        : this.document.defaultView?.MutationObserver;
      if (Observer) {
        this.observer = new Observer((records) => this.changed(records));
        this.observer.observe(this.document, {
          childList: true, subtree: true, attributes: true, characterData: true,
        });
      }
    }

    stop() {
      this.observer?.disconnect();
      this.observer = null;
      this.pending = [];
      this.walker = null;
    }

    // The link a repaired anchor stands for, or null.
    linkOf(node) {
      return this.repaired.get(node) ?? null;
    }

    // The repaired anchor that holds `node`, found along an event's path.
    repairedAnchorIn(path) {
      for (const node of path) if (this.repaired.has(node)) return node;
      return null;
    }

    queue(node) {
      if (!node) return;
      if (this.pending.length >= MAX_PENDING) {
        // Too much at once: one walk of everything, later, finds it all.
        this.pending = [this.document.documentElement ?? this.document];
      } else {
        this.pending.push(node);
      }
      this.wake();
    }

    wake() {
      if (this.scheduled) return;
      this.scheduled = true;
      this.schedule((deadline) => {
        this.scheduled = false;
        this.slice(deadline);
      });
    }

    changed(records) {
      for (const record of records) {
        if (record.type === "childList") {
          for (const node of record.addedNodes) this.queue(node);
        } else if (record.type === "attributes") {
          // An anchor's href set by the page's own context-menu script, for one.
          if (record.target.nodeType === 1) this.pending.push({ attributesOf: record.target });
          this.wake();
        } else if (record.type === "characterData") {
          this.pending.push({ textOf: record.target });
          this.wake();
        }
      }
      if (this.pending.length > MAX_PENDING)
        this.pending = [this.document.documentElement ?? this.document];
    }

    // One slice of the walk: SLICE_NODES nodes at most, while the idle period lasts.
    slice(deadline) {
      const found = [];
      let budget = SLICE_NODES;
      const timeLeft = () => !deadline || typeof deadline.timeRemaining !== "function" ||
        deadline.timeRemaining() > 1;
      while (budget > 0 && timeLeft()) {
        if (!this.walker) {
          const next = this.pending.shift();
          if (!next) break;
          if (next.attributesOf) {
            this.visitAttributes(next.attributesOf, found);
            --budget;
            continue;
          }
          if (next.textOf) {
            this.visit(next.textOf, found);
            --budget;
            continue;
          }
          if (!next.isConnected && next !== this.document) continue;
          this.visit(next, found);
          --budget;
          this.walker = this.document.createTreeWalker(next, SHOW);
        }
        // The clock is read every 32 nodes: often enough, and cheap.
        while (budget > 0 && ((budget & 31) !== 0 || timeLeft())) {
          const node = this.walker.nextNode();
          if (!node) {
            this.walker = null; // this subtree is done
            break;
          }
          this.visit(node, found);
          --budget;
        }
      }
      if (found.length) this.onLinks(found);
      if (this.walker || this.pending.length) this.wake();
    }

    visit(node, found) {
      switch (node.nodeType) {
        case 1: // element
          this.visitAttributes(node, found);
          break;
        case 3: { // text
          const parent = node.parentNode?.localName;
          if (parent === "style") break;
          if (parent === "script") this.add(linksOfText(unescapeScript(node.data), false), found);
          else this.add(linksOfText(node.data, true), found);
          break;
        }
        case 8: // comment
          this.add(linksOfText(node.data, true), found);
          break;
      }
    }

    visitAttributes(element, found) {
      if (!element.attributes || element.attributes.length === 0) return;
      const links = linksOfAttributes(element);
      if (!links.length) return;
      this.add(links, found);
      if (isAnchor(element)) this.repair(element, anchorLink(links));
    }

    add(links, found) {
      for (const link of links) {
        if (this.links.has(link.text) || this.links.size >= MAX_LINKS) continue;
        this.links.set(link.text, link.format);
        found.push(link);
      }
    }

    // The anchor's href becomes the link ("copy link address" gives it); with clicks
    // taken, its inline handlers go.
    repair(anchor, link) {
      this.repaired.set(anchor, link.text);
      if (anchor.getAttribute("href") !== link.text) anchor.setAttribute("href", link.text);
      if (this.takeClicks())
        for (const name of INLINE_HANDLERS)
          if (anchor.hasAttribute(name)) anchor.removeAttribute(name);
    }

    // Every link found so far, in the order found.
    allLinks() {
      return Array.from(this.links, ([text, format]) => ({ text, format }));
    }
  }

  const api = { PageScanner, linksOfText, linksOfAttributes, unescapeScript, counts };
  root.KolvenarPageScan = api;
  if (typeof module === "object" && module.exports) module.exports = api;
})(typeof globalThis === "object" ? globalThis : this);
