// SPDX-License-Identifier: MIT
#pragma once

#include "platform/settings.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kolvenar {

namespace net {
class HttpClient;
}

/// Whether a secret sent to `rpcUrl` would cross the network unencrypted: an address
/// neither on this machine (127.0.0.0/8, ::1, localhost) nor https.
bool SecretTravelsInClear(const QString& rpcUrl);

/// The code pages the window offers: the ASCII-compatible ones iconv knows, CP936 first;
/// `current` is kept in the list (at its end) when it is not among them.
QStringList OfferedCodePages(const QString& current);

/// The 设置 window: aria2's address and secret with "测试连接", the code page, the start-up
/// checks, the start-up state, autostart, notifications and the link check. Applying writes the
/// settings file through WriteSettings (only the values changed since the window opened), then
/// applies autostart; a failure is shown in the window and nothing else changes.
class SettingsWindow final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingsWindow)
public:
    /// Sets autostart on or off; returns a Chinese failure text, empty when done.
    using AutostartApplier = std::function<QString(bool on)>;

    /// `file`: the settings file (SettingsPath()); `current`: what the program read from it.
    /// `http`: the session "测试连接" uses (nothing: the button is off).
    SettingsWindow(std::filesystem::path file, const Settings& current, net::HttpClient* http,
                   QWidget* parent = nullptr);
    ~SettingsWindow() override;

    /// The autostart entry of this desktop by default (SetAutostartEntry); tests and the
    /// sandboxed program (the background portal) put their own.
    void setAutostartApplier(AutostartApplier applier) { m_applyAutostart = std::move(applier); }
    void setTestTimeout(std::chrono::milliseconds timeout) { m_testTimeout = timeout; }

    /// Writes what changed; false (the reason in the window) when the file was not written.
    bool apply();
    /// Runs "测试连接" with the address and secret as typed; returns the text shown.
    QString testConnection();

    /// The settings as the window shows them now, over what it was opened with.
    Settings shown() const;

    /// Says `text` under the fields (a failure stands out); the empty text clears it.
    void showStatus(const QString& text, bool failure);

signals:
    /// After a successful apply: the settings as now in the file.
    void applied(const kolvenar::Settings& settings);

private:
    void updateClearTextWarning();

    std::filesystem::path m_file;
    Settings m_saved;
    net::HttpClient* m_http;
    AutostartApplier m_applyAutostart;
    std::chrono::milliseconds m_testTimeout{5000};
    bool m_testing = false;

    QLineEdit* m_rpc;
    QLabel* m_clearTextWarning;
    QLineEdit* m_secret;
    QPushButton* m_test;
    QLabel* m_testResult;
    QComboBox* m_codePage;
    QComboBox* m_language;
    QCheckBox* m_startupChecks;
    QCheckBox* m_watchClipboard;
    QCheckBox* m_startMinimized;
    QCheckBox* m_autostart;
    QCheckBox* m_notifications;
    QCheckBox* m_checkLinks;
    QLabel* m_status;
};

} // namespace kolvenar
