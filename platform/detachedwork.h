// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace kolvenar {

/// Runs `work` on a thread of its own that the program's end does not wait for: a
/// request to a host that may hold it for its whole bound, a name lookup. Throws
/// std::system_error when no thread can be started, as std::thread does.
void StartDetachedWork(std::function<void()> work);

/// Whether all work started so far has finished (what it captured released too).
bool DetachedWorkFinished();

/// The end of main(): `status` when all detached work has finished. Otherwise the
/// exit handlers and static destructors (libcurl's and OpenSSL's clean-up among them)
/// must not run under the work still going: the standard streams are flushed and the
/// process ends here with std::quick_exit(status).
int EndOfMain(int status);

} // namespace kolvenar
