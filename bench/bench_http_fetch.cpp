// SPDX-License-Identifier: MIT
// Fetches one address through the program's HTTP client, the whole body into
// memory as the 115 request reads it, and prints the byte count.
//   kolvenar-http-fetch URL
#include "platform/httpclient.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s URL\n", argv[0]);
        return 2;
    }
    auto client = kolvenar::net::OpenHttpSession(kolvenar::net::kProgramUserAgent);
    if (!client)
        return 1;
    kolvenar::net::HttpRequest request;
    request.url = argv[1];
    request.headers = {"Accept: */*", "Connection: Keep-Alive"};
    const kolvenar::net::HttpResponse response = client->perform(request);
    std::printf("%zu\n", response.body.size());
    return response.answered() && response.status == 200 ? 0 : 1;
}
