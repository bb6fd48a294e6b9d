// SPDX-License-Identifier: MIT
// The messages Kolvenar's native host takes, and one exchange with it: a message out,
// {"ok":true} or {"ok":false,"error":"…"} back.
"use strict";

(function (root) {
  const HOST = "io.github.kolvenar.host";

  function openMessage(text) {
    return { action: "open", text: String(text) };
  }

  function downloadMessage(link) {
    return { action: "download", link: String(link) };
  }

  function batchMessage(links, title, url) {
    return { action: "batch", links: links.map(String), title: String(title ?? ""),
             url: String(url ?? "") };
  }

  // Whether `message` is one of the three, well formed: nothing else leaves the browser.
  function isHostMessage(message) {
    if (!message || typeof message !== "object") return false;
    switch (message.action) {
      case "open":
        return typeof message.text === "string" && message.text !== "";
      case "download":
        return typeof message.link === "string" && message.link !== "";
      case "batch":
        return Array.isArray(message.links) && message.links.length > 0 &&
          message.links.every((link) => typeof link === "string") &&
          typeof message.title === "string" && typeof message.url === "string";
    }
    return false;
  }

  // `texts` gives the user's texts by name (chrome.i18n.getMessage).
  async function sendToHost(runtime, message, texts) {
    if (!isHostMessage(message)) return { ok: false, error: texts("errorBadMessage") };
    let answer;
    try {
      answer = await runtime.sendNativeMessage(HOST, message);
    } catch (error) {
      const detail = error && error.message ? error.message : String(error);
      return { ok: false, error: texts("errorNoHost", [detail]) };
    }
    if (answer && answer.ok === true) return { ok: true };
    if (answer && answer.ok === false && typeof answer.error === "string" && answer.error)
      return { ok: false, error: answer.error };
    return { ok: false, error: texts("errorBadAnswer") };
  }

  const api = { HOST, openMessage, downloadMessage, batchMessage, isHostMessage, sendToHost };
  root.KolvenarNativeHost = api;
  if (typeof module === "object" && module.exports) module.exports = api;
})(typeof globalThis === "object" ? globalThis : this);
