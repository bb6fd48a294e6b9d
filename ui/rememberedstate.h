// SPDX-License-Identifier: MIT
#pragma once

#include "platform/settings.h"

#include <QObject>
#include <QPoint>
#include <QSize>

#include <filesystem>
#include <optional>

class QTimer;

namespace kolvenar {

/// The place to start a window of `size` at: the remembered place, when a screen still
/// shows its title bar (a screen that has gone, or a smaller one, shows nothing there).
std::optional<QPoint> PlaceOnScreen(const std::optional<Settings::Position>& remembered,
                                    QSize size);

/// What the window remembers across starts in the settings file: the "监视剪贴板" tick as
/// the user left it, at once, and the window's place, once it has stood still for a moment
/// (and at exit). Nothing is written for an empty file name. A file that cannot be written
/// is said once on standard error; the live settings follow either way.
class RememberedState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RememberedState)
public:
    static constexpr int kPlaceSettleMs = 1000;

    RememberedState(std::filesystem::path file, Settings& live, QObject* parent);
    ~RememberedState() override;

    /// The user turned the watch on or off.
    void watchChanged(bool on);
    /// The window moved to `place` (its frame's top left).
    void placeChanged(QPoint place);
    /// Writes a place still waiting (at exit).
    void flush();

private:
    void write(const char* key, const std::string& value);

    std::filesystem::path m_file;
    Settings& m_live;
    QTimer* m_placeTimer;
    bool m_placePending = false; // a place not yet written
    bool m_failureSaid = false;
};

} // namespace kolvenar
