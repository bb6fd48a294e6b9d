// SPDX-License-Identifier: MIT
// The decoding rules of the popup's real addresses, beyond the shared table: frames,
// lenient Base64, UTF-8 against GBK, nesting, links that cannot be unwrapped.
"use strict";

const test = require("node:test");
const assert = require("node:assert/strict");
const { decodeLink, realAddressOf, base64Decode, readPayload } =
  require("../extension/lib/linkcodecs.js");

const b64 = (bytes) => Buffer.from(bytes).toString("base64");
const utf8 = (text) => Buffer.from(text, "utf8");
// GBK bytes of a few Chinese words, as the program's code page writes them.
const GBK = { 电影: [0xb5, 0xe7, 0xd3, 0xb0], 下载: [0xcf, 0xc2, 0xd4, 0xd8] };
const gbk = (prefix, word, suffix) =>
  Buffer.concat([utf8(prefix), Buffer.from(GBK[word]), utf8(suffix)]);

test("each format's frame comes off", () => {
  const cases = [
    ["thunder", `thunder://${b64(utf8("AAhttp://a.example/x.zipZZ"))}`, "http://a.example/x.zip"],
    ["thunder", `Thunder://${b64(utf8("AAftp://a.example/xZZ"))}&srcid=1`, "ftp://a.example/x"],
    ["flashget", `flashget://${b64(utf8("[FLASHGET]http://a.example/y[FLASHGET]"))}&5769`,
     "http://a.example/y"],
    ["qqdl", `qqdl://${b64(utf8("http://a.example/z"))}`, "http://a.example/z"],
    ["fs2you", `fs2you://${b64(utf8("a.example/r.rar|1024|r.rar"))}/`, "http://a.example/r.rar"],
    ["fs2you", `fs2you://${b64(utf8("a.example/plain"))}/`, "http://a.example/plain"],
  ];
  for (const [format, link, address] of cases) assert.equal(decodeLink(format, link), address, link);
});

test("links that cannot be unwrapped give no address", () => {
  const cases = [
    ["thunder", "thunder://QUFo"], // under four characters
    ["flashget", `flashget://${b64(utf8("[FLASHGET]http://a/[FLASHGET]"))}`], // no "&"
    ["flashget", `flashget://${b64(utf8("[FLASHGET]"))}&`], // under twenty characters
    ["thunder", `thunder://${b64(utf8("AAhttp://a.example/x\nyZZ"))}`], // a control character
    ["qqdl", `qqdl://${b64(utf8("http://a.example/\tx"))}`], // a tab
  ];
  for (const [format, link] of cases) assert.equal(realAddressOf(link, format), "", link);
});

test("lenient Base64: data ends at the first '=', foreign symbols count 63", () => {
  assert.deepEqual([...base64Decode("QUJD")], [0x41, 0x42, 0x43]);
  assert.deepEqual([...base64Decode("QUI=QUJD")], [0x41, 0x42]);
  assert.deepEqual([...base64Decode("QQ")], [0x41]);
  assert.deepEqual([...base64Decode("Q")], []);
  assert.deepEqual([...base64Decode("Q!!!")], [0x43, 0xff, 0xff]);
});

test("payload bytes: UTF-8 when valid, GBK when not or when GBK reads more plausibly", () => {
  assert.equal(readPayload(utf8("http://a/电影.mkv")), "http://a/电影.mkv");
  assert.equal(readPayload(gbk("http://a/", "电影", ".mkv")), "http://a/电影.mkv");
  assert.equal(readPayload(gbk("", "下载", "")), "下载");
  // "摹模" in GBK is C4 A1 C4 A3: valid UTF-8 too (two Latin letters), but GBK wins.
  assert.equal(readPayload(Uint8Array.from([0xc4, 0xa1, 0xc4, 0xa3])), "摹模");
  // A byte-order mark stays, as the program keeps it.
  assert.equal(readPayload(utf8("\ufeffhttp://a/电")), "\ufeffhttp://a/电");
});

test("a link inside a link is unwrapped again, three deep at most", () => {
  const qq = `qqdl://${b64(utf8("http://a.example/in.zip"))}`;
  const thunder = `thunder://${b64(utf8(`AA${qq}ZZ`))}`;
  assert.equal(decodeLink("thunder", thunder), "http://a.example/in.zip");
  const flash = `flashget://${b64(utf8(`[FLASHGET]${thunder}[FLASHGET]`))}&`;
  assert.equal(decodeLink("flashget", flash), "http://a.example/in.zip");
  const fourth = `qqdl://${b64(utf8(flash))}`;
  assert.equal(decodeLink("qqdl", fourth), qq); // the fourth level stays a link
});

test("white space around a link and after its payload is no data", () => {
  const link = `thunder://${b64(utf8("AAhttp://a/bZZ"))}`;
  assert.equal(decodeLink("thunder", ` \u3000${link} 下载\n`), "http://a/b");
});
