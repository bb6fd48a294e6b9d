// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkbatch.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace kolvenar {

class BatchListModel;
class Clipboard;
class CodePage;
class MessageBoxService;

/// What the batch view uses of the outside world. The referenced objects outlive it.
struct BatchViewServices {
    Clipboard& clipboard;
    const CodePage& codePage;
    MessageBoxService& messageBox;
    /// Asks where to save the addresses; the empty text when the user cancels.
    /// Empty: the desktop's save dialog.
    std::function<QString(QWidget* parent)> chooseSaveFile = {};
};

/// Many links at once: a text (from the clipboard, a box, or pasted and typed here) with
/// every link found in it, listed with its real address. The addresses can be copied or
/// saved, the links of one format copied. Controls carry object names: "batchInput",
/// "batchList", "batchSummary", "copyAddresses", "linkFormat", "copyLinks",
/// "saveAddresses".
class BatchView final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchView)
public:
    explicit BatchView(BatchViewServices services, QWidget* parent = nullptr);
    ~BatchView() override;

    /// Shows `text` in the input box and lists its links at once.
    void setSourceText(const QString& text);
    const std::vector<BatchEntry>& entries() const;

    /// The real addresses, one a line, onto the clipboard.
    void copyAddresses();
    /// The links of the format chosen in "linkFormat", one a line, onto the clipboard.
    void copyLinks();
    /// The real addresses of the selected rows (all rows when none is selected).
    void copySelectedAddresses();
    /// Writes the real addresses to `path`, one a line (UTF-8). False, and a message,
    /// when the file cannot be written.
    bool saveAddresses(const QString& path);

private:
    void rescan();
    void chooseFileAndSave();
    void updateSummary();
    void putOnClipboard(const std::vector<std::u16string>& lines, const QString& done);

    BatchViewServices m_services;
    QPlainTextEdit* m_input = nullptr;
    QTreeView* m_list = nullptr;
    BatchListModel* m_model = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_format = nullptr;
    QPushButton* m_copyAddresses = nullptr;
    QPushButton* m_copyLinks = nullptr;
    QPushButton* m_save = nullptr;
    QTimer* m_rescanTimer = nullptr;
};

} // namespace kolvenar
