// SPDX-License-Identifier: MIT
#include "ui/watchnotices.h"

#include "core/conversioncycle.h"
#include "core/linkcodecs.h"
#include "platform/qt/desktopnotifier.h"
#include "platform/settings.h"

#include <QWidget>

namespace kolvenar {

namespace {

// The ids leave with the buttons in afterTick and come back through onAction, which compares
// against the same three literals, so an id has to change in both places.
QString ActionId(NotificationAction action)
{
    switch (action) {
    case NotificationAction::Download:
        return QStringLiteral("download");
    case NotificationAction::CopyAddress:
        return QStringLiteral("copy");
    case NotificationAction::OpenBatch:
        // Leaving by break lets the final return serve this case and a value outside the
        // enumeration, so no path ends without an id.
        break;
    }
    return QStringLiteral("batch");
}

QString FromU16(const std::u16string& text)
{
    // Passing the size keeps fromUtf16 from looking for a terminating null.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

WatchOutcome WatchOutcomeOf(std::u16string_view clipboard, const AddressBoard& after,
                            std::size_t linkCount, std::uint64_t change)
{
    WatchOutcome outcome;
    outcome.clipboardChange = change;
    // Declared without a value: the order of the && chain below lets it be read only once
    // RecognizeLink has succeeded. The length test stands first, so a huge text is never handed to
    // the recogniser.
    LinkFormat format;
    // Converted by the watch: the clipboard's link stands in its box, its address in Text1.
    if (after.monitoring && clipboard.size() <= kMaxLinkText && RecognizeLink(clipboard, format) &&
        LinkBoxOf(after, format) == clipboard && !after.text1.empty()) {
        outcome.kind = WatchOutcome::Kind::ConvertedOne;
        outcome.format = format;
        outcome.address = after.text1;
    } else if (linkCount >= 2) {
        // Reached only when the link was not converted, so a conversion wins over the count. With
        // linkCount 1 and no conversion, the outcome keeps its default kind.
        outcome.kind = WatchOutcome::Kind::FoundSeveral;
        outcome.linkCount = linkCount;
    }
    return outcome;
}

WatchNotices::WatchNotices(WatchNoticesServices services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("watchNotices"));
}

// Defined here because the header only forward-declares DesktopNotifier, and unique_ptr needs the
// complete type to delete it.
WatchNotices::~WatchNotices() = default;

void WatchNotices::afterTick(std::u16string_view clipboard, const AddressBoard& after,
                             std::uint64_t clipboardChange)
{
    const QWidget& window = m_services.window;
    const WindowView view{!window.isVisible() || window.isMinimized(),
                          m_services.settings.notifications};
    // In sight, or off: nothing to count.
    if (!view.hiddenOrMinimised || !view.notificationsOn || !m_services.openNotifier)
        return;
    // A text over the limit counts as 0 links, so it cannot be reported as several.
    const std::size_t links =
        clipboard.size() <= BatchWatch::kMaxCountedLength ? m_count.count(clipboard) : 0;
    // Decided before readyToTell, so the desktop service is not opened for a tick that has nothing
    // to say.
    const std::optional<NotificationText> text =
        m_decide.afterWatch(WatchOutcomeOf(clipboard, after, links, clipboardChange), view);
    if (!text || !readyToTell())
        return;
    DesktopNotification shown{FromU16(text->title), FromU16(text->body), {}};
    for (const auto& [action, label] : text->actions)
        shown.actions.append({ActionId(action), FromU16(label)});
    m_notifier->show(shown);
}

void WatchNotices::downloadEnded(const QString& note)
{
    const QWidget& window = m_services.window;
    if (window.isVisible() && !window.isMinimized())
        return; // the title note says it
    if (!m_services.settings.notifications || !m_services.openNotifier || !readyToTell())
        return;
    // The note is the title; without actions there is no button to lead back to onAction.
    m_notifier->show({note, QString(), {}});
}

// Tests neither the window nor the setting; both callers do that first, and also make sure
// openNotifier is set before it is called here.
bool WatchNotices::readyToTell()
{
    if (!m_notifier) {
        m_notifier = m_services.openNotifier();
        if (!m_notifier)
            return false;
        // Connected only when a notifier has just been opened, so one click runs onAction once.
        // After a failed opening the pointer stays null and the next notification tries again.
        connect(m_notifier.get(), &DesktopNotifier::actionInvoked, this, &WatchNotices::onAction);
    }
    return true;
}

void WatchNotices::onAction(const QString& id)
{
    const std::function<void()>* chosen = nullptr;
    if (id == u"download")
        chosen = &m_services.download;
    else if (id == u"copy")
        chosen = &m_services.copyAddress;
    else if (id == u"batch")
        chosen = &m_services.openBatch;
    // An unknown id leaves the pointer null, and a callback that was not supplied is empty; both
    // are ignored, since calling an empty std::function throws.
    if (chosen && *chosen)
        (*chosen)();
}

} // namespace kolvenar
