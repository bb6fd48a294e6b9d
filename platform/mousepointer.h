// SPDX-License-Identifier: MIT
#pragma once

namespace kolvenar {

/// The application's mouse pointer. The Qt implementation may be called from any
/// thread; it applies the change on the GUI thread.
class MousePointer {
public:
    virtual ~MousePointer() = default;
    virtual void showHourglass() = 0;
    virtual void showDefault() = 0;
};

/// Shows the hourglass for its lifetime and puts the default pointer back on every
/// way out.
class HourglassScope {
public:
    explicit HourglassScope(MousePointer& pointer) : m_pointer(pointer)
    {
        m_pointer.showHourglass();
    }
    ~HourglassScope() { m_pointer.showDefault(); }
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;

private:
    MousePointer& m_pointer;
};

} // namespace kolvenar
