// SPDX-License-Identifier: MIT
// The real address inside a link, decoded as the program decodes it (its code page
// taken as GBK, the program's default): the payload after the scheme up to its first
// "&" (and, but for FlashGet, white space); lenient Base64, data ending at the first
// "=", a symbol outside the alphabet counting as 63; the bytes read as UTF-8 when they
// are valid UTF-8 and do not read more plausibly as GBK, else as GBK; the frame
// stripped (thunder "AA…ZZ", flashget "[FLASHGET]…[FLASHGET]", qqdl none, fs2you
// "|size|name" cut and "http://" put in front); a link inside a link unwrapped again,
// three deep at most.
"use strict";

(function (root) {
  const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const VALUES = new Uint8Array(256).fill(63);
  for (let i = 0; i < 64; ++i) VALUES[ALPHABET.charCodeAt(i)] = i;

  const FLASHGET_FRAME = "[FLASHGET]";
  const MAX_LINK_DEPTH = 3;
  // The prefix each format is written with, and the capitalised one also recognised.
  const PREFIXES = {
    thunder: ["thunder://", "Thunder://"],
    flashget: ["flashget://", "Flashget://"],
    qqdl: ["qqdl://"],
    fs2you: ["fs2you://", "Fs2you://"],
  };
  const FORMATS = ["thunder", "flashget", "qqdl", "fs2you"];

  let utf8Decoder = null, gbkDecoder = null, gbk = null;

  function isLinkWhiteSpace(c) {
    return c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d || c === 0x0b || c === 0x0c ||
      c === 0xa0 || c === 0x3000;
  }

  function trimWhiteSpace(text) {
    let start = 0, end = text.length;
    while (start < end && isLinkWhiteSpace(text.charCodeAt(start))) ++start;
    while (end > start && isLinkWhiteSpace(text.charCodeAt(end - 1))) --end;
    return text.slice(start, end);
  }

  // The format whose written prefix (exact case) the text begins with, or null.
  function recognizeLink(text) {
    const trimmed = trimWhiteSpace(text);
    for (const format of FORMATS)
      if (PREFIXES[format].some((prefix) => trimmed.startsWith(prefix))) return format;
    return null;
  }

  // The Base64 text of a link: after its prefix (or its first "://"), up to the first
  // "&" and, when `endsAtWhiteSpace`, the first white space.
  function payloadOf(format, link, endsAtWhiteSpace) {
    let start = -1;
    for (const prefix of PREFIXES[format])
      if (link.startsWith(prefix)) {
        start = prefix.length;
        break;
      }
    if (start < 0) {
      const scheme = link.indexOf("://");
      if (scheme < 0) return "";
      start = scheme + 3;
    }
    let end = start;
    while (end < link.length) {
      const c = link.charCodeAt(end);
      if (c === 0x26 || (endsAtWhiteSpace && isLinkWhiteSpace(c))) break;
      ++end;
    }
    return link.slice(start, end);
  }

  // Lenient Base64: data ends at the first "="; n symbols give floor(3n/4) bytes. A
  // character beyond ASCII is its GBK bytes ("?" where GBK has none), each a symbol.
  function base64Decode(text) {
    const values = [];
    for (const ch of text) {
      const c = ch.codePointAt(0);
      if (c === 0x3d) break;
      if (c < 0x80) values.push(VALUES[c]);
      else for (const byte of gbkTable().bytes.get(ch) ?? [0x3f]) values.push(VALUES[byte]);
    }
    const n = values.length;
    const bytes = new Uint8Array(Math.floor((n * 3) / 4));
    let out = 0;
    for (let i = 0; i < n; i += 4) {
      const v = (values[i] << 18) | ((values[i + 1] ?? 0) << 12) | ((values[i + 2] ?? 0) << 6) |
        (values[i + 3] ?? 0);
      for (let k = 0; k < 3 && out < bytes.length; ++k) bytes[out++] = (v >> (16 - 8 * k)) & 0xff;
    }
    return bytes;
  }

  // The characters of the common part of GBK (punctuation rows and both levels of
  // GB2312), and the bytes of every two-byte character, read once through the
  // browser's own GBK decoder.
  function gbkTable() {
    if (gbk) return gbk;
    const decoder = new TextDecoder("gbk");
    const common = new Set(), bytes = new Map();
    const pair = new Uint8Array(2);
    for (let lead = 0x81; lead <= 0xfe; ++lead)
      for (let trail = 0x40; trail <= 0xfe; ++trail) {
        if (trail === 0x7f) continue;
        pair[0] = lead;
        pair[1] = trail;
        const ch = decoder.decode(pair);
        if (ch.length !== 1 || ch === "\ufffd") continue;
        if (!bytes.has(ch)) bytes.set(ch, [lead, trail]);
        if (isCommonGbkPair(lead, trail)) common.add(ch);
      }
    gbk = { common, bytes };
    return gbk;
  }

  function isCommonGbkPair(lead, trail) {
    return trail >= 0xa1 && trail <= 0xfe && ((lead >= 0xa1 && lead <= 0xa3) ||
      (lead >= 0xb0 && lead <= 0xf7));
  }

  // User-defined areas of GBK: no real text is there.
  function isPrivateGbkPair(lead, trail) {
    return (trail >= 0xa1 && ((lead >= 0xaa && lead <= 0xaf) || lead >= 0xf8)) ||
      (trail < 0xa1 && lead >= 0xa1 && lead <= 0xa7);
  }

  // Plausibility of the GBK reading, per byte: +1 for common text, -1 for none.
  function scoreGbkReading(bytes) {
    let score = 0;
    for (let i = 0; i < bytes.length;) {
      const lead = bytes[i];
      if (lead < 0x80 || i + 1 === bytes.length) {
        ++i;
        continue;
      }
      const trail = bytes[i + 1];
      if (trail >= 0x30 && trail <= 0x39) { // a four-byte GB18030 sequence: rare
        score -= 4;
        i += 4;
        continue;
      }
      if (isCommonGbkPair(lead, trail)) score += 2;
      else if (isPrivateGbkPair(lead, trail)) score -= 2;
      i += 2;
    }
    return score;
  }

  // Plausibility of the UTF-8 reading, on the same scale.
  function scoreUtf8Reading(text) {
    const { common } = gbkTable();
    let score = 0;
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      const pair = c >= 0xd800 && c < 0xdc00 && i + 1 < text.length;
      if (c < 0x80) {
      } else if (c < 0xa0) {
        score -= 6; // C1 controls: never in a name
      } else if (c < 0x800) {
        score -= 2; // the two-byte letters that GBK pairs turn into
      } else if (c >= 0xe000 && c < 0xf900) {
        score -= 3;
      } else if (pair) {
        score -= 1; // emoji and rare ideographs: possible, not likely
      } else if (common.has(text[i])) {
        score += 3;
      } else if (c < 0x2000 || (c >= 0xa000 && c < 0xac00)) {
        score -= 3; // no Chinese name holds these scripts
      } else if (c >= 0x3400 && c < 0x4e00) {
        score -= 1; // the rare extension of the ideographs
      }
      if (pair) ++i;
    }
    return score;
  }

  // Decoded payload bytes as text.
  function readPayload(bytes) {
    if (bytes.every((b) => b < 0x80)) return String.fromCharCode(...bytes);
    utf8Decoder ??= new TextDecoder("utf-8", { fatal: true, ignoreBOM: true });
    gbkDecoder ??= new TextDecoder("gbk");
    let utf8 = null;
    try {
      utf8 = utf8Decoder.decode(bytes);
    } catch {
      utf8 = null;
    }
    const local = gbkDecoder.decode(bytes);
    if (utf8 === null) return local;
    if (local.includes("\ufffd")) return utf8; // not GBK at all
    return scoreGbkReading(bytes) > scoreUtf8Reading(utf8) ? local : utf8;
  }

  function decodePayload(payload) {
    return readPayload(base64Decode(payload));
  }

  // One level of unwrapping; "" when the link cannot be unwrapped.
  function unwrap(format, link) {
    link = trimWhiteSpace(link);
    switch (format) {
      case "thunder": {
        const d = decodePayload(payloadOf(format, link, true));
        return d.length < 4 ? "" : d.slice(2, d.length - 2);
      }
      case "flashget": {
        if (!link.includes("&")) return "";
        const d = decodePayload(payloadOf(format, link, false));
        const frame = FLASHGET_FRAME.length;
        return d.length < 2 * frame ? "" : d.slice(frame, d.length - frame);
      }
      case "qqdl":
        return decodePayload(payloadOf(format, link, true));
      case "fs2you": {
        const d = decodePayload(payloadOf(format, link, true));
        const bar = d.indexOf("|"); // real RayFile links carry "|size|name"
        return "http://" + (bar < 0 ? d : d.slice(0, bar));
      }
    }
    return "";
  }

  // The real address inside a link of `format`, "" when it cannot be unwrapped.
  function decodeLink(format, link) {
    let address = unwrap(format, String(link));
    for (let depth = 1; depth < MAX_LINK_DEPTH; ++depth) {
      const inner = recognizeLink(address);
      if (!inner) break;
      address = unwrap(inner, address);
    }
    return address;
  }

  // The real address a found link stands for: an address itself, a link decoded. ""
  // when it cannot be unwrapped or holds a control character.
  function realAddressOf(text, format) {
    const address = format ? decodeLink(format, text) : String(text);
    return /[\u0000-\u001f\u007f-\u009f]/.test(address) ? "" : address;
  }

  const api = { decodeLink, realAddressOf, recognizeLink, base64Decode, readPayload };
  root.KolvenarLinkCodecs = api;
  if (typeof module === "object" && module.exports) module.exports = api;
})(typeof globalThis === "object" ? globalThis : this);
