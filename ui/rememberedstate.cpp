// SPDX-License-Identifier: MIT
#include "ui/rememberedstate.h"

#include "platform/settingswriter.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <iostream>

namespace kolvenar {

std::optional<QPoint> PlaceOnScreen(const std::optional<Settings::Position>& remembered, QSize size)
{
    if (!remembered)
        return std::nullopt;
    const QPoint place(remembered->x, remembered->y);
    // The middle of the title bar, by which the user drags the window back.
    const QPoint grip = place + QPoint(std::max(size.width(), 0) / 2, 8);
    if (!QGuiApplication::screenAt(grip))
        return std::nullopt;
    return place;
}

RememberedState::RememberedState(std::filesystem::path file, Settings& live, QObject* parent)
    : QObject(parent), m_file(std::move(file)), m_live(live), m_placeTimer(new QTimer(this))
{
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(kPlaceSettleMs);
    connect(m_placeTimer, &QTimer::timeout, this, &RememberedState::flush);
}

RememberedState::~RememberedState()
{
    flush();
}

void RememberedState::watchChanged(bool on)
{
    if (m_live.watchClipboard == on)
        return;
    m_live.watchClipboard = on;
    write("watchClipboard", on ? "true" : "false");
}

void RememberedState::placeChanged(QPoint place)
{
    const Settings::Position position{place.x(), place.y()};
    if (m_live.windowPosition == position && !m_placePending)
        return;
    m_live.windowPosition = position;
    m_placePending = true;
    // A drag moves the window many times: the place is written once it stands.
    m_placeTimer->start();
}

void RememberedState::flush()
{
    if (!m_placePending)
        return;
    m_placePending = false;
    m_placeTimer->stop();
    if (m_live.windowPosition)
        write("windowPosition", std::to_string(m_live.windowPosition->x) + ',' +
                                    std::to_string(m_live.windowPosition->y));
}

void RememberedState::write(const char* key, const std::string& value)
{
    if (m_file.empty())
        return;
    const SettingsWriteResult result = WriteSettings(m_file, {{key, value}});
    if (!result.written() && !m_failureSaid) {
        m_failureSaid = true;
        std::cerr << "kolvenar: " << result.message << std::endl;
    }
}

} // namespace kolvenar
