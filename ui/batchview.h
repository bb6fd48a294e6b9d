// SPDX-License-Identifier: MIT
#pragma once

#include "core/linkbatch.h"
#include "core/linkcheckresult.h"
#include "handoff/aria2client.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeView;

namespace kolvenar {

class Aria2BatchSender;
struct Aria2BatchOutcome;
class BatchChecker;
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
    /// Where aria2 listens; an empty RPC address: no aria2, no button for it.
    Aria2Endpoint aria2 = {};
};

/// Many links at once: a text (from the clipboard, a box, or pasted and typed here) with
/// every link found in it, listed with its real address. The addresses can be copied or
/// saved, the links of one format copied, and every address sent to aria2 when it is set
/// up. "检查链接" asks each address's server about it (nothing is asked before) and fills
/// in its state, file name and size as the answers come; the downloadable ones can then
/// be kept alone or sent to aria2. Controls carry object names: "batchInput", "batchList",
/// "batchSummary", "copyAddresses", "linkFormat", "copyLinks", "saveAddresses",
/// "sendToAria2", "checkLinks", "stopCheck", "checkProgress", "keepDownloadable",
/// "sendDownloadable", "batchStatus".
class BatchView final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BatchView)
public:
    explicit BatchView(BatchViewServices services, QWidget* parent = nullptr);
    ~BatchView() override;

    /// Lists the links of `text` (the clipboard's, a box's) at once; the input box is
    /// emptied, ready for a text of the user's own.
    void setSourceText(const QString& text);
    const BatchRows& entries() const;

    /// The real addresses, one a line, onto the clipboard.
    void copyAddresses();
    /// The links of the format chosen in "linkFormat", one a line, onto the clipboard.
    void copyLinks();
    /// The real addresses of the selected rows (all rows when none is selected).
    void copySelectedAddresses();
    /// Writes the real addresses to `path`, one a line (UTF-8). False, and a message,
    /// when the file cannot be written.
    bool saveAddresses(const QString& path);
    /// Sends every real address to aria2 (in the bytes its link carried it in), on a
    /// thread of its own; the status line follows it, a failure is shown in a message.
    void sendToAria2();
    /// The file name a check found for `link` (the server's, UTF-8): aria2 saves the file
    /// under it instead of the name read from the address.
    void setKnownName(const std::u16string& link, std::string name);

    /// Checks every real address of the list off the GUI thread (each once), the rows
    /// filled in as the answers come; a check under way is called off first.
    void checkLinks();
    /// Calls the check off at once; the rows answered so far keep their answers.
    void stopCheck();
    bool checking() const;
    /// The rows by state, 可下载 first (descending: last); also a click on the 状态 header.
    void sortByState(Qt::SortOrder order);
    /// Drops the rows whose check did not find them downloadable.
    void keepDownloadable();
    /// Sends the real addresses of the rows found downloadable to aria2, as sendToAria2.
    void sendDownloadableToAria2();

    /// Closing the view (a button, Esc, the window's close) calls the check off.
    void done(int result) override;

private:
    std::string knownName(std::u16string_view link) const;
    void rescan();
    void showLinksOf(QString text);
    void chooseFileAndSave();
    void updateSummary();
    void putOnClipboard(const std::vector<std::u16string>& lines, const QString& done);
    void aria2Finished(const Aria2BatchOutcome& outcome);
    /// Sends the addresses of the rows `take` chooses to aria2.
    void sendRows(const std::function<bool(int row)>& take);
    void checked(int target, const LinkCheckResult& result);
    void checkFinished(bool cancelled);
    void showCheckColumns();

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
    QPushButton* m_sendAria2 = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_keepOk = nullptr;
    QPushButton* m_sendOk = nullptr;
    QProgressBar* m_progress = nullptr;
    Aria2BatchSender* m_aria2 = nullptr;
    BatchChecker* m_checker = nullptr;
    QTimer* m_rescanTimer = nullptr;
    std::map<std::u16string, std::string, std::less<>> m_knownNames; // link → a checked file name
    /// The rows (their ids in the model) each target of the check stands for: the rows of
    /// target i are m_targetRows[m_targetStart[i] .. m_targetStart[i + 1]).
    std::vector<std::uint32_t> m_targetRows;
    std::vector<std::uint32_t> m_targetStart;
    int m_answered = 0;
};

} // namespace kolvenar
