// SPDX-License-Identifier: MIT
#include "startup/updateprobe.h"

#include <algorithm>
#include <string>

namespace kolvenar {

bool ProbeUpdateFile(net::HttpClient& client, std::string_view address,
                     std::chrono::milliseconds bound)
{
    net::HttpRequest request;
    request.method = "HEAD";
    request.url = std::string(address);
    request.connectTimeout = std::min(request.connectTimeout, bound);
    request.sendTimeout = std::min(request.sendTimeout, bound);
    request.receiveTimeout = std::min(request.receiveTimeout, bound);
    request.totalTimeout = bound;
    request.maxRedirects = 5; // the update file moves from http to https and between hosts
    const net::HttpResponse response = client.perform(request);
    return response.answered() && response.status == 200;
}

} // namespace kolvenar
