// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkbatch.h"
#include "ui/batchview.h"

#include <QObject>
#include <QPointer>

#include <array>

class QLineEdit;
class QWidget;

namespace kolvenar {

class TitleNote;
struct AddressBoard;

/// What BatchOffer uses of the window. The referenced objects outlive it.
struct BatchOfferServices {
    QWidget& window; // the shortcut's and the view's parent
    TitleNote& titleNote;
    /// `Text1`...`Text5`, the boxes a batch may come from.
    std::array<QLineEdit*, 5> boxes;
    /// What the batch view is given.
    BatchViewServices view;
};

/// The window's offer of many links at once. While the watched clipboard or a box holds
/// two links or more, the title area carries the clickable note "剪贴板中有 N 个链接"
/// ("地址栏中有 N 个链接" for a box); a click on it, or Ctrl+B (also with one link or
/// none, for pasting a list by hand), opens the batch view with that text. No dialog
/// ever opens by itself.
class BatchOffer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchOffer)
public:
    /// Lives as a child of the window.
    explicit BatchOffer(BatchOfferServices services);

    /// After every tick, with the clipboard text it read (empty when not watched) and the
    /// boxes it left. Texts that did not change are not scanned again.
    void update(std::u16string_view clipboard, const AddressBoard& board);

    /// Opens the batch view (or brings it forward) with the text of the current source.
    void openView();
    /// Opens the batch view (or brings it forward) with `text`, a page's links, its title
    /// and address in the view's caption.
    void openViewWith(const QString& text, const QString& pageTitle, const QString& pageUrl);
    /// The batch view, once it has been opened.
    BatchView* view() const;

private:
    void ensureView();

    BatchOfferServices m_services;
    BatchWatch m_watch;
    BatchSource m_source;
    QPointer<BatchView> m_view;
};

} // namespace kolvenar
