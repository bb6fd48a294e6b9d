// SPDX-License-Identifier: MIT
// The program's link finder, rule for rule: its results on a text are those of
// "kolvenar-cli extract --links" (the cases in tests/core/data/linkfinder-cases.json
// hold both to that). Strings are walked by UTF-16 unit, as the program walks them.
"use strict";

(function (root) {
  // The scheme names in lower case, the separator after the colon, the link format
  // (null: a real address).
  const SCHEMES = [
    { name: "thunder", separator: "//", format: "thunder" },
    { name: "flashget", separator: "//", format: "flashget" },
    { name: "qqdl", separator: "//", format: "qqdl" },
    { name: "fs2you", separator: "//", format: "fs2you" },
    { name: "http", separator: "//", format: null },
    { name: "https", separator: "//", format: null },
    { name: "ftp", separator: "//", format: null },
    { name: "ed2k", separator: "//", format: null },
    { name: "magnet", separator: "?", format: null },
  ];
  const AMP = "&amp;";

  function isAsciiAlnum(c) {
    return (c >= 0x61 && c <= 0x7a) || (c >= 0x41 && c <= 0x5a) || (c >= 0x30 && c <= 0x39);
  }

  function isBase64Symbol(c) {
    return isAsciiAlnum(c) || c === 0x2b || c === 0x2f; // + /
  }

  // Chinese characters may stand in an address; Chinese punctuation may not.
  function isAddressChar(c) {
    if (c < 0x80)
      return c > 0x20 && c !== 0x7f && c !== 0x22 && c !== 0x27 && c !== 0x3c && c !== 0x3e &&
        c !== 0x60;
    if (c <= 0xa0) return false; // C1 controls, no-break space
    if ((c >= 0x2000 && c <= 0x206f) || // general punctuation: quotes, dashes, wide spaces
        (c >= 0x3000 && c <= 0x303f) || // CJK punctuation: 。、「」
        (c >= 0xfe30 && c <= 0xfe4f) || // CJK compatibility forms
        (c >= 0xff00 && c <= 0xffef) || // full-width forms: ，：（）
        c === 0xfeff || c >= 0xfff0) // byte-order mark, replacement character
      return false;
    return true;
  }

  // Punctuation that closes a sentence rather than an address: . , ; : ! ?
  function isTrailingPunctuation(c) {
    return c === 0x2e || c === 0x2c || c === 0x3b || c === 0x3a || c === 0x21 || c === 0x3f;
  }

  function equalsIgnoringCase(text, start, lower) {
    for (let i = 0; i < lower.length; ++i) {
      let c = text.charCodeAt(start + i);
      if (c >= 0x41 && c <= 0x5a) c += 0x20;
      if (c !== lower.charCodeAt(i)) return false;
    }
    return true;
  }

  // The scheme whose name ends right before `colon` and whose separator follows it.
  function schemeEndingAt(text, colon, earliestStart) {
    for (const scheme of SCHEMES) {
      const length = scheme.name.length;
      if (colon < earliestStart + length) continue;
      if (!equalsIgnoringCase(text, colon - length, scheme.name)) continue;
      if (text.startsWith(scheme.separator, colon + 1)) return scheme;
    }
    return null;
  }

  // Walks a text for every link and address, in order, duplicates included.
  class LinkScanner {
    constructor(text) {
      this.text = String(text);
      this.pos = 0;
      this.gluedStart = -1; // a link that the previous one ran into
    }

    // The next {text, format} (format null: a real address), or null at the end.
    next() {
      const text = this.text;
      while (this.pos < text.length) {
        const colon = text.indexOf(":", this.pos);
        if (colon < 0) break;
        const scheme = schemeEndingAt(text, colon, this.pos);
        if (scheme) {
          const start = colon - scheme.name.length;
          const glued = start > 0 && isAsciiAlnum(text.charCodeAt(start - 1));
          if (!glued || start === this.gluedStart) {
            const body = colon + 1 + scheme.separator.length;
            const found = scheme.format
              ? this.linkAt(start, body, scheme.format)
              : this.addressAt(start, body, scheme.name === "ed2k");
            if (found) return found;
          }
        }
        this.pos = colon + 1;
      }
      this.pos = text.length;
      return null;
    }

    linkAt(schemeStart, bodyStart, format) {
      const text = this.text;
      const size = text.length;
      let end = bodyStart;
      while (end < size && isBase64Symbol(text.charCodeAt(end))) ++end;
      if (end < size && text.charCodeAt(end) === 0x3a) {
        // A link glued to the next one ("...WlpaThunder://..."): the next one's scheme
        // is not payload.
        const next = schemeEndingAt(text, end, bodyStart);
        if (next) {
          end -= next.name.length;
          this.gluedStart = end;
        }
      }
      if (end === bodyStart) return null; // a scheme named in a sentence, without a payload
      if (this.gluedStart !== end) {
        for (let pads = 0; pads < 2 && end < size && text.charCodeAt(end) === 0x3d; ++pads) ++end;
      }
      // The suffix that closes a FlashGet ("&") or a RayFile ("/") link.
      if (end < size && ((format === "flashget" && text.charCodeAt(end) === 0x26) ||
                         (format === "fs2you" && text.charCodeAt(end) === 0x2f)))
        ++end;
      this.pos = end;
      return { text: text.slice(schemeStart, end), format };
    }

    addressAt(schemeStart, bodyStart, ed2k) {
      const text = this.text;
      const size = text.length;
      let end = bodyStart;
      while (end < size && isAddressChar(text.charCodeAt(end))) {
        // An ed2k link closes with "|/" unless another "|" part follows.
        if (ed2k && end > bodyStart && text.charCodeAt(end) === 0x7c && end + 1 < size &&
            text.charCodeAt(end + 1) === 0x2f &&
            (end + 2 === size || text.charCodeAt(end + 2) !== 0x7c)) {
          end += 2;
          break;
        }
        ++end;
      }
      // A closing bracket at the end belongs to the address only when it closes one of
      // its own.
      let parens = 0, squares = 0;
      for (let i = bodyStart; i < end; ++i) {
        const c = text.charCodeAt(i);
        if (c === 0x29) ++parens;
        else if (c === 0x28) --parens;
        else if (c === 0x5d) ++squares;
        else if (c === 0x5b) --squares;
      }
      while (end > bodyStart) {
        const last = text.charCodeAt(end - 1);
        if (last === 0x29 && parens > 0) --parens;
        else if (last === 0x5d && squares > 0) --squares;
        else if (!isTrailingPunctuation(last)) break;
        --end;
      }
      if (end === bodyStart) return null;
      this.pos = end;
      const address = text.slice(schemeStart, end);
      // Copied from a page's source: the address itself has a plain "&" there.
      return { text: address.includes(AMP) ? address.split(AMP).join("&") : address, format: null };
    }
  }

  // Every link and address of `text`, each kept once, in the order first seen.
  function findLinks(text) {
    const links = [];
    const seen = new Set();
    const scanner = new LinkScanner(text);
    for (let found; (found = scanner.next()) !== null;) {
      if (!seen.has(found.text)) {
        seen.add(found.text);
        links.push(found);
      }
    }
    return links;
  }

  // How many different links and addresses `text` holds.
  function countLinks(text) {
    const seen = new Set();
    const scanner = new LinkScanner(text);
    for (let found; (found = scanner.next()) !== null;) seen.add(found.text);
    return seen.size;
  }

  // Whether a text begins with one of the four schemes, in any case, after white space:
  // an attribute holding a link.
  function startsWithLinkScheme(value) {
    return /^\s*(thunder|flashget|qqdl|fs2you):\/\//i.test(value);
  }

  const api = { LinkScanner, findLinks, countLinks, startsWithLinkScheme };
  root.KolvenarLinkFinder = api;
  if (typeof module === "object" && module.exports) module.exports = api;
})(typeof globalThis === "object" ? globalThis : this);
