// SPDX-License-Identifier: MIT
// The extension's pages take their texts from _locales: an element with data-i18n
// shows the message of that name.
"use strict";

for (const element of document.querySelectorAll("[data-i18n]"))
  element.textContent = chrome.i18n.getMessage(element.dataset.i18n);
document.title = chrome.i18n.getMessage(document.documentElement.dataset.i18nTitle ?? "extName");
