/* SPDX-License-Identifier: MIT */
/* The yardstick of `kolvenar-cli decode` and `kolvenar-cli convert --json`: a minimal C
 * program doing the same work on the same input, one Thunder link a line.
 *
 *   kolvenar-cli-reference decode   the real address of each link
 *   kolvenar-cli-reference convert  one JSON line a link: the real address, the link as
 *                                   it came, and the FlashGet, QQ and RayFile links
 *
 * Lines are read in large blocks and split with memchr; Base64 is a plain scalar loop
 * over a 256-entry table; a payload with bytes beyond ASCII is turned from CP936 into
 * UTF-8 by one iconv call; output goes through one large buffer. It checks nothing the
 * benchmark's input does not need: every line is a well-formed Thunder link. */
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static unsigned char values[256];

static char *out;
static size_t outSize;
enum { kOutCapacity = 1 << 20, kLineMax = 1 << 16 };

static void flushOut(void)
{
    size_t done = 0;
    while (done < outSize) {
        const ssize_t n = write(1, out + done, outSize - done);
        if (n <= 0)
            exit(1);
        done += (size_t)n;
    }
    outSize = 0;
}

static void reserveOut(size_t n)
{
    if (outSize + n > kOutCapacity)
        flushOut();
}

static void put(const char *s, size_t n)
{
    memcpy(out + outSize, s, n);
    outSize += n;
}

#define putLiteral(s) put(s, sizeof s - 1)

static size_t decodeBase64(const char *in, size_t n, unsigned char *dst)
{
    size_t o = 0, i = 0;
    for (; i + 4 <= n; i += 4) {
        const unsigned v = values[(unsigned char)in[i]] << 18 |
                           values[(unsigned char)in[i + 1]] << 12 |
                           values[(unsigned char)in[i + 2]] << 6 | values[(unsigned char)in[i + 3]];
        dst[o++] = (unsigned char)(v >> 16);
        dst[o++] = (unsigned char)(v >> 8);
        dst[o++] = (unsigned char)v;
    }
    if (n - i >= 2) {
        const unsigned v = values[(unsigned char)in[i]] << 18 |
                           values[(unsigned char)in[i + 1]] << 12 |
                           (n - i == 3 ? values[(unsigned char)in[i + 2]] << 6 : 0);
        dst[o++] = (unsigned char)(v >> 16);
        if (n - i == 3)
            dst[o++] = (unsigned char)(v >> 8);
    }
    return o;
}

/* Appends the Base64 of head + body + tail. */
static void putBase64(const char *head, const unsigned char *body, size_t bodySize,
                      const char *tail)
{
    static unsigned char framed[kLineMax];
    const size_t h = strlen(head), t = strlen(tail), n = h + bodySize + t;
    memcpy(framed, head, h);
    memcpy(framed + h, body, bodySize);
    memcpy(framed + h + bodySize, tail, t);
    reserveOut((n + 2) / 3 * 4);
    char *dst = out + outSize;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = framed[i] << 16 | framed[i + 1] << 8 | framed[i + 2];
        *dst++ = kAlphabet[v >> 18];
        *dst++ = kAlphabet[(v >> 12) & 63];
        *dst++ = kAlphabet[(v >> 6) & 63];
        *dst++ = kAlphabet[v & 63];
    }
    if (i < n) {
        const unsigned v = framed[i] << 16 | (i + 1 < n ? framed[i + 1] << 8 : 0);
        *dst++ = kAlphabet[v >> 18];
        *dst++ = kAlphabet[(v >> 12) & 63];
        *dst++ = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
        *dst++ = '=';
    }
    outSize = (size_t)(dst - out);
}

/* Appends a JSON string: quotes, backslashes and control characters escaped. */
static void putJson(const char *s, size_t n)
{
    static const char kHex[] = "0123456789abcdef";
    reserveOut(n * 6 + 2);
    char *dst = out + outSize;
    *dst++ = '"';
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = (unsigned char)s[i];
        if (c == '"' || c == '\\') {
            *dst++ = '\\';
            *dst++ = (char)c;
        } else if (c < 0x20 || c == 0x7F) {
            memcpy(dst, "\\u00", 4);
            dst[4] = kHex[c >> 4];
            dst[5] = kHex[c & 15];
            dst += 6;
        } else {
            *dst++ = (char)c;
        }
    }
    *dst++ = '"';
    outSize = (size_t)(dst - out);
}

static iconv_t toUtf8;
static int convert;

static void handle(const char *line, size_t size)
{
    static unsigned char bytes[kLineMax];
    static char utf8[kLineMax * 2];
    const size_t prefix = sizeof "thunder://" - 1;
    if (size < prefix)
        return;
    const char *payload = line + prefix;
    const char *equals = memchr(payload, '=', size - prefix);
    const size_t n = equals ? (size_t)(equals - payload) : size - prefix;
    const size_t decoded = decodeBase64(payload, n, bytes);
    if (decoded < 4)
        return;
    const unsigned char *address = bytes + 2; /* inside "AA" ... "ZZ" */
    const size_t addressSize = decoded - 4;

    unsigned char high = 0;
    for (size_t i = 0; i < addressSize; ++i)
        high |= address[i];
    const char *text = (const char *)address;
    size_t textSize = addressSize;
    if (high & 0x80) {
        char *src = (char *)address, *dst = utf8;
        size_t inLeft = addressSize, outLeft = sizeof utf8;
        iconv(toUtf8, NULL, NULL, NULL, NULL);
        iconv(toUtf8, &src, &inLeft, &dst, &outLeft);
        text = utf8;
        textSize = (size_t)(dst - utf8);
    }

    if (!convert) {
        reserveOut(textSize + 1);
        put(text, textSize);
        putLiteral("\n");
        return;
    }
    reserveOut(64);
    putLiteral("{\"real\":");
    putJson(text, textSize);
    reserveOut(16);
    putLiteral(",\"thunder\":");
    putJson(line, size);
    reserveOut(16);
    putLiteral(",\"flashget\":\"flashget://");
    putBase64("[FLASHGET]", address, addressSize, "[FLASHGET]");
    reserveOut(16);
    putLiteral("&\",\"qqdl\":\"qqdl://");
    putBase64("", address, addressSize, "");
    reserveOut(16);
    putLiteral("\",\"fs2you\":\"fs2you://");
    putBase64("", address + 7, addressSize - 7, "");
    reserveOut(8);
    putLiteral("/\"}\n");
}

int main(int argc, char **argv)
{
    if (argc != 2 || (strcmp(argv[1], "decode") != 0 && strcmp(argv[1], "convert") != 0)) {
        fprintf(stderr, "usage: %s decode|convert\n", argv[0]);
        return 2;
    }
    convert = strcmp(argv[1], "convert") == 0;
    memset(values, 63, sizeof values);
    for (int i = 0; i < 64; ++i)
        values[(unsigned char)kAlphabet[i]] = (unsigned char)i;
    toUtf8 = iconv_open("UTF-8", "CP936");
    if (toUtf8 == (iconv_t)-1)
        return 1;
    out = malloc(kOutCapacity);

    enum { kBlock = 1 << 20 };
    char *block = malloc(kBlock + kLineMax);
    size_t pending = 0; /* bytes of an unfinished line at the start of the block */
    for (;;) {
        const ssize_t got = read(0, block + pending, kBlock);
        if (got < 0)
            return 1;
        const size_t size = pending + (size_t)got;
        size_t start = 0;
        for (;;) {
            const char *end = memchr(block + start, '\n', size - start);
            if (!end)
                break;
            size_t length = (size_t)(end - (block + start));
            if (length > 0 && block[start + length - 1] == '\r')
                --length;
            handle(block + start, length);
            start += (size_t)(end - (block + start)) + 1;
        }
        pending = size - start;
        if (pending >= kLineMax)
            return 1;
        memmove(block, block + start, pending);
        if (got == 0)
            break;
    }
    if (pending > 0)
        handle(block, pending);
    flushOut();
    return 0;
}
