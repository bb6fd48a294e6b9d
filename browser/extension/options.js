// SPDX-License-Identifier: MIT
// The one switch: whether a click on a download link goes to Kolvenar (on by default).
"use strict";

(async function () {
  const box = document.getElementById("takeClicks");
  const items = await chrome.storage.local.get({ takeClicks: true });
  box.checked = items.takeClicks !== false;
  box.addEventListener("change", () => chrome.storage.local.set({ takeClicks: box.checked }));
})();
