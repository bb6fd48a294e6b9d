// SPDX-License-Identifier: MIT
#pragma once

#include <QEventLoop>
#include <QMetaObject>

#include <optional>
#include <thread>
#include <utility>

namespace kolvenar {

/// Runs `work` on a worker thread while the GUI thread waits in a local event loop,
/// so the window keeps painting, ticking and taking clicks. Returns the result, or
/// nothing when the loop was ended from outside (the program is quitting); the
/// worker has finished either way, so nothing it uses can be released under it.
template <typename Work> auto WaitOffGuiThread(Work work) -> std::optional<decltype(work())>
{
    using Result = decltype(work());
    QEventLoop loop;
    std::optional<Result> result;
    bool finished = false;
    std::thread worker([&] {
        result.emplace(work());
        // Queued to the loop: delivered after everything the work itself queued
        // (such as putting the pointer back), and dropped if the loop has gone.
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                finished = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (!finished)
        return std::nullopt;
    return result;
}

} // namespace kolvenar
