// SPDX-License-Identifier: MIT
// The background: keeps the links each tab reported, shows their count on the toolbar
// button, offers the context menu, and speaks to Kolvenar's native host.
"use strict";

if (typeof importScripts === "function")
  importScripts("lib/linkfinder.js", "lib/nativehost.js", "lib/tablinks.js");

const { findLinks } = globalThis.KolvenarLinkFinder;
const { openMessage, downloadMessage, batchMessage, sendToHost } = globalThis.KolvenarNativeHost;
const { TabLinks } = globalThis.KolvenarTabLinks;

const texts = (name, substitutions) => chrome.i18n.getMessage(name, substitutions);
const BADGE_COLOR = "#2f6fd0";
const ERROR_COLOR = "#c62828";
const MENU = { convert: "kolvenar-convert", download: "kolvenar-download",
               page: "kolvenar-page", selection: "kolvenar-selection" };

// The tabs' links, back from session storage when the worker starts again.
const session = chrome.storage.session;
let tabLinks = new TabLinks();
const ready = (session ? session.get({ tabLinks: {} }) : Promise.resolve({ tabLinks: {} }))
  .then((items) => { tabLinks = new TabLinks(items.tabLinks); }, () => undefined);
let saveTimer = 0;
function save() {
  if (!session || saveTimer) return;
  saveTimer = setTimeout(() => {
    saveTimer = 0;
    session.set({ tabLinks: tabLinks.toJSON() }).catch(() => undefined);
  }, 500);
}

function showCount(tabId) {
  const count = tabLinks.links(tabId).length;
  chrome.action.setBadgeBackgroundColor({ tabId, color: BADGE_COLOR }).catch(() => undefined);
  chrome.action.setBadgeText({ tabId, text: count ? String(count) : "" }).catch(() => undefined);
  chrome.action.setTitle({ tabId, title: count ? texts("badgeTitle", [String(count)])
                                               : texts("actionTitle") }).catch(() => undefined);
}

function showError(tabId, error) {
  if (tabId === undefined || tabId < 0) return;
  chrome.action.setBadgeBackgroundColor({ tabId, color: ERROR_COLOR }).catch(() => undefined);
  chrome.action.setTitle({ tabId, title: error }).catch(() => undefined);
}

// One message to Kolvenar; its error, if any, shown on the tab's button.
async function deliver(message, tabId) {
  const answer = await sendToHost(chrome.runtime, message, texts);
  if (answer.ok) {
    if (tabId !== undefined && tabId >= 0) showCount(tabId);
  } else {
    showError(tabId, answer.error);
  }
  return answer;
}

function batchOf(links, title, url, tabId) {
  if (!links.length) {
    const error = texts("errorNoLinks");
    showError(tabId, error);
    return Promise.resolve({ ok: false, error });
  }
  return deliver(batchMessage(links, title, url), tabId);
}

function createMenus() {
  chrome.contextMenus.removeAll(() => {
    chrome.contextMenus.create({ id: MENU.convert, title: texts("menuConvert"), contexts: ["link"] });
    chrome.contextMenus.create({ id: MENU.download, title: texts("menuDownload"),
                                 contexts: ["link"] });
    chrome.contextMenus.create({ id: MENU.page, title: texts("menuPage"),
                                 contexts: ["page", "frame"] });
    chrome.contextMenus.create({ id: MENU.selection, title: texts("menuSelection"),
                                 contexts: ["selection"] });
  });
}
chrome.runtime.onInstalled.addListener(createMenus);

// The link under the menu: the repaired anchor's own, else the first link in its address.
async function linkUnderMenu(info, tab) {
  try {
    const answer = await chrome.tabs.sendMessage(tab.id, { type: "contextLink" },
                                                 { frameId: info.frameId ?? 0 });
    if (answer && typeof answer.link === "string" && answer.link) return answer.link;
  } catch {
    // No content script in that frame (a browser page): the address is all there is.
  }
  const url = info.linkUrl ?? "";
  return findLinks(url).find((found) => found.format)?.text ?? url;
}

chrome.contextMenus.onClicked.addListener(async (info, tab) => {
  await ready;
  const tabId = tab?.id;
  switch (info.menuItemId) {
    case MENU.convert:
      return deliver(openMessage(await linkUnderMenu(info, tab)), tabId);
    case MENU.download:
      return deliver(downloadMessage(await linkUnderMenu(info, tab)), tabId);
    case MENU.page: {
      const page = tabLinks.page(tabId);
      return batchOf(page.links.map((link) => link.text), page.title || tab?.title || "",
                     page.url || tab?.url || "", tabId);
    }
    case MENU.selection: {
      const text = info.selectionText ?? "";
      const links = findLinks(text).map((found) => found.text);
      const page = tabLinks.page(tabId);
      if (links.length)
        return batchOf(links, page.title || tab?.title || "", page.url || tab?.url || "", tabId);
      return deliver(openMessage(text), tabId);
    }
  }
  return undefined;
});

chrome.runtime.onMessage.addListener((message, sender, reply) => {
  if (!message || typeof message !== "object" || sender.id !== chrome.runtime.id) return false;
  const work = (async () => {
    await ready;
    // A content script's messages are about its own tab; the popup names the tab it shows,
    // which is not its own when the popup is opened as a page of a tab.
    const tabId = message.type === "links" ? sender.tab?.id : message.tabId ?? sender.tab?.id;
    switch (message.type) {
      case "links":
        if (sender.tab?.id === undefined) return undefined;
        tabLinks.report(tabId, sender.frameId ?? 0, message.links, message.title, message.url);
        save();
        showCount(tabId);
        return undefined;
      case "send":
        return deliver(message.message, tabId);
      case "sendAll": {
        const page = tabLinks.page(tabId);
        return batchOf(page.links.map((link) => link.text), page.title, page.url, tabId);
      }
      case "tabLinks":
        return tabLinks.page(tabId);
    }
    return undefined;
  })();
  work.then(reply, (error) => reply({ ok: false, error: String(error) }));
  return true; // the answer comes later
});

// A tab that loads a new page forgets the last one's links; a closed tab, all of them.
chrome.tabs.onUpdated.addListener(async (tabId, changeInfo) => {
  if (changeInfo.status !== "loading") return;
  await ready;
  tabLinks.forget(tabId);
  save();
  showCount(tabId);
});
chrome.tabs.onRemoved.addListener(async (tabId) => {
  await ready;
  tabLinks.forget(tabId);
  save();
});
