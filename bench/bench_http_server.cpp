// SPDX-License-Identifier: MIT
// A loopback HTTP server for whole-process download comparisons: every request is
// answered with the same body of the given size.
//   kolvenar-http-serve SIZE_BYTES [PORT]   prints the port, then serves until killed
#include "bench_http_loopback.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SIZE_BYTES [PORT]\n", argv[0]);
        return 2;
    }
    const size_t size = std::strtoull(argv[1], nullptr, 10);
    const auto port = static_cast<std::uint16_t>(argc > 2 ? std::atoi(argv[2]) : 0);
    kolvenar::bench::LoopbackBodyServer server(size, port);
    std::printf("%u\n", server.port());
    std::fflush(stdout);
    for (;;)
        pause();
}
