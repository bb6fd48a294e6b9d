// SPDX-License-Identifier: MIT
// The toolbar popup: the tab's links with their real addresses, each to be converted
// or downloaded, or all of them handed to the batch view.
"use strict";

(async function () {
  const { realAddressOf } = globalThis.KolvenarLinkCodecs;
  const texts = (name) => chrome.i18n.getMessage(name);
  const status = document.getElementById("status");
  // The active tab's links; popup.html?tab=ID, opened as a page, shows tab ID's instead.
  const named = new URLSearchParams(location.search).get("tab") ?? "";
  const tabId = /^[0-9]+$/.test(named) ? Number(named)
    : (await chrome.tabs.query({ active: true, currentWindow: true }))[0]?.id;

  function show(answer) {
    status.textContent = answer?.ok ? texts("popupSent") : (answer?.error ?? "");
    status.classList.toggle("error", !answer?.ok);
  }

  async function send(request) {
    show(await chrome.runtime.sendMessage({ ...request, tabId }));
  }

  function cell(row, text, className) {
    const td = row.insertCell();
    td.className = className;
    td.textContent = text;
    td.title = text;
    return td;
  }

  function button(parent, label, onClick) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.addEventListener("click", onClick);
    parent.append(b);
  }

  const page = tabId === undefined ? { links: [] }
    : await chrome.runtime.sendMessage({ type: "tabLinks", tabId });
  const links = page?.links ?? [];
  const body = document.querySelector("#links tbody");
  for (const link of links) {
    const row = body.insertRow();
    cell(row, link.text, "text");
    const address = realAddressOf(link.text, link.format);
    if (address) cell(row, address, "text");
    else cell(row, texts("popupUndecodable"), "text undecodable");
    const actions = row.insertCell();
    button(actions, texts("popupConvert"),
           () => send({ type: "send", message: { action: "open", text: link.text } }));
    button(actions, texts("popupDownload"),
           () => send({ type: "send", message: { action: "download", link: link.text } }));
  }
  document.getElementById("links").hidden = links.length === 0;
  document.getElementById("empty").hidden = links.length !== 0;
  const all = document.getElementById("all");
  all.disabled = links.length === 0;
  all.addEventListener("click", () => send({ type: "sendAll" }));
})();
