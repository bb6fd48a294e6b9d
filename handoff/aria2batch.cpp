// SPDX-License-Identifier: MIT
#include "handoff/aria2batch.h"

namespace kolvenar {

bool EndsAria2Batch(Aria2Status status)
{
    switch (status) {
    case Aria2Status::Accepted:
    case Aria2Status::Rejected:
        return false;
    case Aria2Status::InvalidRpc:
    case Aria2Status::NotReachable:
    case Aria2Status::Timeout:
    case Aria2Status::Unauthorized:
    case Aria2Status::NoSecret:
    case Aria2Status::BadAnswer:
    case Aria2Status::Aborted:
        break;
    }
    return true;
}

Aria2BatchOutcome Aria2AddUris(net::HttpClient& client, const Aria2Endpoint& endpoint,
                               const std::vector<std::string>& uris,
                               const std::function<bool(size_t sent)>& progress)
{
    Aria2BatchOutcome outcome;
    for (const std::string& uri : uris) {
        const Aria2Result result = Aria2AddUri(client, endpoint, uri);
        ++outcome.sent;
        if (result.accepted())
            ++outcome.accepted;
        else if (!outcome.failure)
            outcome.failure = result;
        if (EndsAria2Batch(result.status))
            break;
        if (progress && !progress(outcome.sent)) {
            outcome.stopped = outcome.sent < uris.size();
            break;
        }
    }
    return outcome;
}

} // namespace kolvenar
