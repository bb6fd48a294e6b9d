// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversioncycle.h"
#include "core/payloadtext.h"
#include "handoff/recenthandoffs.h"
#include "ui/form1services.h"
#include "ui/tickstate.h"

#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QTimer;

namespace kolvenar {

class BatchOffer;
class ConvertedLinkCheck;
class MessageBoxService;
class RememberedState;
class SettingsActions;
class WatchNotices;
class TitleNote;
struct NetdiskControls;

/// The main window. Every control carries its designer name as objectName ("Text1",
/// "Command6", "Label6", "Text115(0)", menu "f00" with actions "f01"...).
///
/// Construction builds the controls only; load() runs the start-up sequence and says
/// whether the window is to be shown. The caller shows it.
class Form1 final : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Form1Services services, QWidget* parent = nullptr);
    ~Form1() override;

    /// The start-up sequence: the start-up hook, the caption and version, the tooltips,
    /// the HTTP session, monitoring on, the 1800 ms timer. Returns false when the hook
    /// ended the program; nothing after the hook has run then. Runs once.
    bool load();

    /// The process-wide HTTP session; null before load() or when opening it failed.
    net::HttpClient* httpSession() const { return m_httpSession.get(); }

    // The user actions, also reached from the tray menu.
    void openFeedbackPage();
    void showAbout();
    /// Brings the window back at its remembered place and gives it the focus.
    void restoreWindow();
    /// Opens the 设置 window (one at a time).
    void openSettings();
    /// Starts out of sight instead of shown: in the tray, or minimised where there is none.
    void startInTray();

    /// One tick of `Timer1`.
    void tick();

    /// A text from the command line or a later start: a link or real address goes into
    /// its box and is converted at once, as a copied link would be, and stands until the
    /// clipboard changes; then the window is shown, restored from the notification area if
    /// need be, and raised. A text this window handed off less than two seconds before is
    /// coming back to it (an entry for the scheme that starts Kolvenar under another name):
    /// it is dropped, and false returned.
    bool takeHandedText(const QString& text);
    /// A link or real address handed in to be downloaded: handed off as the buttons hand
    /// off their box (aria2 when it is set up, else the program for its scheme).
    void handOffLink(const QString& text);
    /// The offer of many links at once, which opens the batch view.
    BatchOffer* batchOffer() const { return m_batchOffer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createTitleArea();
    void createAddressBoard();
    void createNetdiskRows();
    void createUsageNote();
    void createWorkControls();
    void createTrayMenu();
    void createHelpers();
    void onSettingsChanged(const Settings& before);
    bool aria2Ready() const;
    void sendClipboardToAria2();
    void afterWatch(const AddressBoard& board, std::u16string_view clipboard);
    QLineEdit* createBox(const QString& name, const QRect& geometry);
    QWidget* createButton(const QString& name, const QString& caption, int left, int top);
    QLabel* createLabel(const QString& name, const QString& text, const QRect& geometry);

    /// What the netdisk buttons use, once the controls are made.
    NetdiskControls netdiskControls();
    AddressBoard readBoard() const;
    void writeBoard(const AddressBoard& board);
    TickState tickState() const;
    void handOff(int box);
    void handOffText(std::optional<LinkFormat> format, const std::u16string& boxText);
    void copyBox(QLineEdit* box);
    void clearClipboard();
    void clearBoxes();
    void onMinimised();
    void exitProgram();

    Form1Services m_services;
    std::unique_ptr<net::HttpClient> m_httpSession;
    std::unique_ptr<net::HttpClient> m_netdiskSession; // null: they use m_httpSession
    bool m_loaded = false;
    QPoint m_rememberedPos;
    // The encoding the address last written to Text1 was read in, while Text1 holds it.
    QString m_text1Read;
    TextEncoding m_text1Encoding = TextEncoding::Utf8;

    std::array<QLineEdit*, 7> m_text{};
    std::array<QLineEdit*, 5> m_text115{};
    std::array<QLineEdit*, 6> m_namitext{};
    QCheckBox* m_check1 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label6 = nullptr;
    QLabel* m_label8 = nullptr;
    QObject* m_doubleClicked = nullptr; // a label whose double click is not yet released
    QLabel* m_vertext = nullptr;
    QLabel* m_uptishi = nullptr;
    TitleNote* m_titleNote = nullptr;
    BatchOffer* m_batchOffer = nullptr;
    std::optional<TickState> m_lastTick; // what the last tick left
    ClipboardHold m_clipboardHold;       // the clipboard as a handed text found it
    RecentHandOffs m_handedOff;
    QPlainTextEdit* m_texthtm = nullptr;
    QPlainTextEdit* m_namicode = nullptr;
    QGroupBox* m_frame115 = nullptr;
    QGroupBox* m_frame1 = nullptr;
    QTimer* m_timer1 = nullptr;
    QMenu* m_f00 = nullptr;
    QAction* m_trayWatch = nullptr;      // "监视剪贴板", as Check1
    QAction* m_trayAria2 = nullptr;      // "发送剪贴板链接到 aria2", when aria2 is set up
    bool m_aria2FromSettings = false;    // aria2 is the settings' (it may be set up later)
    std::uint64_t m_clipboardChange = 0; // counts the changes of the watched clipboard
    RememberedState* m_remembered = nullptr;
    SettingsActions* m_settingsActions = nullptr;
    WatchNotices* m_watchNotices = nullptr;
    ConvertedLinkCheck* m_linkCheck = nullptr;
};

} // namespace kolvenar
