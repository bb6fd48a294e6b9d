// SPDX-License-Identifier: MIT
// The fair yardstick of the HTTP client: a small libcurl program that keeps the body in
// memory as the client does, in one buffer sized from Content-Length, and prints its size.
// It takes the client's two measures for a large body too (a 64 KiB receive buffer, huge
// pages for the body), so the ratio shows the client's own cost, not those.
//   kolvenar-curl-body URL
#define _GNU_SOURCE
#include <curl/curl.h>
#include <sys/mman.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct Body {
    char* data;
    size_t size;
    size_t capacity;
    CURL* curl;
};

static size_t Keep(char* bytes, size_t one, size_t count, void* user)
{
    struct Body* body = user;
    const size_t got = one * count;
    if (body->capacity == 0) {
        curl_off_t length = -1;
        curl_easy_getinfo(body->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        body->capacity = length > 0 ? (size_t)length : 1 << 16;
        void* data = NULL;
        if (posix_memalign(&data, 2 << 20, body->capacity) != 0)
            return 0;
        body->data = data;
        madvise(data, body->capacity, MADV_HUGEPAGE);
    }
    if (body->size + got > body->capacity) {
        // Longer than announced: grown by half again.
        size_t capacity = body->capacity + body->capacity / 2;
        if (capacity < body->size + got)
            capacity = body->size + got;
        char* grown = realloc(body->data, capacity);
        if (!grown)
            return 0;
        body->data = grown;
        body->capacity = capacity;
    }
    memcpy(body->data + body->size, bytes, got);
    body->size += got;
    return got;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    if (!curl)
        return 1;
    struct Body body = {NULL, 0, 0, curl};
    curl_easy_setopt(curl, CURLOPT_URL, argv[1]);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 64L * 1024);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    printf("%zu\n", body.size);
    free(body.data);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    return result == CURLE_OK && status == 200 ? 0 : 1;
}
