// SPDX-License-Identifier: MIT
// The extension's finder and decoder on the table of cases the program's own finder is
// held to: the same links, in the same order, with the same real addresses.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { findLinks, countLinks, LinkScanner } = require("../extension/lib/linkfinder.js");
const { realAddressOf } = require("../extension/lib/linkcodecs.js");

const table = JSON.parse(fs.readFileSync(
  path.join(__dirname, "../../tests/core/data/linkfinder-cases.json"), "utf8"));

test("the shared table holds the cases", () => {
  assert.ok(table.cases.length >= 20);
});

for (const row of table.cases) {
  test(`shared case: ${row.name}`, () => {
    const found = findLinks(row.text);
    assert.deepEqual(found.map((f) => f.text), row.links.map((l) => l.link));
    assert.deepEqual(found.map((f) => f.format ?? "real"), row.links.map((l) => l.format));
    assert.deepEqual(found.map((f) => realAddressOf(f.text, f.format)),
                     row.links.map((l) => l.address));
    assert.equal(countLinks(row.text), row.links.length);
  });
}

test("the scanner gives duplicates too", () => {
  const link = "qqdl://aHR0cDovL2EuZXhhbXBsZS8xLnppcA==";
  const scanner = new LinkScanner(`${link}\n${link}`);
  assert.deepEqual([scanner.next()?.text, scanner.next()?.text, scanner.next()],
                   [link, link, null]);
});

test("a text of a million characters without a link ends quickly and finds nothing", () => {
  assert.deepEqual(findLinks("thunder:".repeat(125000)), []);
  assert.deepEqual(findLinks(":".repeat(1 << 20)), []);
});
