// SPDX-License-Identifier: MIT
#include "ui/settingswindow.h"

#include "handoff/aria2version.h"
#include "platform/autostart.h"
#include "platform/codepage.h"
#include "platform/settingswriter.h"
#include "ui/offguithread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>
#include <vector>

namespace kolvenar {

namespace {

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QCheckBox* Tick(const QString& name, const QString& text, bool on, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

const char* Switch(bool on)
{
    return on ? "true" : "false";
}

QString DesktopAutostart(bool on)
{
    const char* path = std::getenv("PATH");
    const AutostartResult result = SetAutostartEntry(
        AutostartEntryPath(), on, on ? AutostartExec(RunningBinary(), path ? path : "") : "");
    return result.ok ? QString() : FromUtf8(result.message);
}

} // namespace

bool SecretTravelsInClear(const QString& rpcUrl)
{
    const QUrl url(rpcUrl.trimmed());
    if (rpcUrl.trimmed().isEmpty() || url.scheme().compare(u"https", Qt::CaseInsensitive) == 0)
        return false;
    const QString host = url.host();
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return false;
    if (host == u"::1")
        return false;
    // 127.0.0.0/8, written as four decimal numbers (QUrl has normalised other spellings).
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4 || parts[0] != u"127")
        return true;
    for (const QString& part : parts) {
        bool number = false;
        if (part.toUInt(&number) > 255 || !number)
            return true;
    }
    return false;
}

QStringList OfferedCodePages(const QString& current)
{
    // The code pages of the links' makers first; the rest as users asked for them.
    static const char* const kCandidates[] = {
        "CP936",       "GB18030", "GBK",    "UTF-8",  "BIG5",    "CP950",  "BIG5-HKSCS",
        "SHIFT_JIS",   "CP932",   "EUC-JP", "EUC-KR", "CP949",   "CP1252", "ISO-8859-1",
        "ISO-8859-15", "CP1251",  "KOI8-R", "CP1250", "CP1253",  "CP1254", "CP1255",
        "CP1256",      "CP1257",  "CP1258", "CP874",  "TIS-620", "VISCII",
    };
    QStringList pages;
    for (const char* name : kCandidates) {
        const CodePage page(name);
        if (page.valid() && page.asciiCompatible())
            pages << QString::fromLatin1(name);
    }
    if (!current.isEmpty() && !pages.contains(current, Qt::CaseInsensitive))
        pages << current;
    return pages;
}

SettingsWindow::SettingsWindow(std::filesystem::path file, const Settings& current,
                               net::HttpClient* http, QWidget* parent)
    : QDialog(parent), m_file(std::move(file)), m_saved(current), m_http(http),
      m_applyAutostart(&DesktopAutostart)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(tr("设置"));

    auto* form = new QFormLayout;
    m_rpc = new QLineEdit(FromUtf8(current.aria2Rpc), this);
    m_rpc->setObjectName(QStringLiteral("aria2Rpc"));
    m_rpc->setPlaceholderText(QStringLiteral("http://127.0.0.1:6800/jsonrpc"));
    m_clearTextWarning = new QLabel(tr("该地址不在本机，也不是 https：密钥将以明文传输。"), this);
    m_clearTextWarning->setObjectName(QStringLiteral("clearTextWarning"));
    m_clearTextWarning->setWordWrap(true);
    auto* rpcColumn = new QVBoxLayout;
    rpcColumn->addWidget(m_rpc);
    rpcColumn->addWidget(m_clearTextWarning);
    form->addRow(tr("aria2 RPC 地址："), rpcColumn);

    m_secret = new QLineEdit(FromUtf8(current.aria2Secret), this);
    m_secret->setObjectName(QStringLiteral("aria2Secret"));
    m_secret->setEchoMode(QLineEdit::Password);
    form->addRow(tr("RPC 密钥："), m_secret);

    m_test = new QPushButton(tr("测试连接"), this);
    m_test->setObjectName(QStringLiteral("testConnection"));
    m_test->setEnabled(m_http != nullptr);
    m_testResult = new QLabel(this);
    m_testResult->setObjectName(QStringLiteral("testResult"));
    m_testResult->setWordWrap(true);
    auto* testRow = new QHBoxLayout;
    testRow->addWidget(m_test);
    testRow->addWidget(m_testResult, 1);
    form->addRow(QString(), testRow);

    m_codePage = new QComboBox(this);
    m_codePage->setObjectName(QStringLiteral("codePage"));
    m_codePage->addItems(OfferedCodePages(FromUtf8(current.codePage)));
    m_codePage->setCurrentIndex(
        std::max(0, m_codePage->findText(FromUtf8(current.codePage), Qt::MatchFixedString)));
    auto* codePageColumn = new QVBoxLayout;
    codePageColumn->addWidget(m_codePage);
    // The links read so far stay as they were read.
    auto* codePageNote = new QLabel(tr("更改代码页在下次启动时生效。"), this);
    codePageNote->setObjectName(QStringLiteral("codePageNote"));
    codePageColumn->addWidget(codePageNote);
    form->addRow(tr("代码页："), codePageColumn);

    // Each language in its own words; the first follows the desktop's locale.
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("language"));
    m_language->addItem(tr("跟随系统"), QString());
    m_language->addItem(QStringLiteral("简体中文"), QStringLiteral("zh_CN"));
    m_language->addItem(QStringLiteral("繁體中文"), QStringLiteral("zh_TW"));
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_language->setCurrentIndex(std::max(0, m_language->findData(FromUtf8(current.language))));
    auto* languageColumn = new QVBoxLayout;
    languageColumn->addWidget(m_language);
    auto* languageNote = new QLabel(tr("更改语言在下次启动时生效。"), this);
    languageNote->setObjectName(QStringLiteral("languageNote"));
    languageColumn->addWidget(languageNote);
    form->addRow(tr("语言："), languageColumn);

    m_startupChecks = Tick(QStringLiteral("startupChecks"), tr("启动时检查网络和新版本"),
                           current.startupChecks, this);
    m_watchClipboard = Tick(QStringLiteral("watchClipboard"), tr("启动时监视剪贴板"),
                            current.watchClipboard, this);
    m_startMinimized = Tick(QStringLiteral("startMinimized"), tr("启动时最小化到托盘"),
                            current.startMinimized, this);
    m_autostart =
        Tick(QStringLiteral("autostart"), tr("登录桌面时自动启动"), current.autostart, this);
    m_notifications = Tick(QStringLiteral("notifications"), tr("识别到链接时显示通知"),
                           current.notifications, this);
    m_checkLinks =
        Tick(QStringLiteral("checkLinks"), tr("转换后检查链接"), current.checkLinks, this);
    for (QCheckBox* box : {m_startupChecks, m_watchClipboard, m_startMinimized, m_autostart,
                           m_notifications, m_checkLinks})
        form->addRow(QString(), box);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->hide();

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("确定"));
    buttons->button(QDialogButtonBox::Apply)->setText(tr("应用"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (apply())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this,
            &SettingsWindow::apply);
    connect(m_test, &QPushButton::clicked, this, &SettingsWindow::testConnection);
    connect(m_rpc, &QLineEdit::textChanged, this, &SettingsWindow::updateClearTextWarning);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    updateClearTextWarning();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::updateClearTextWarning()
{
    m_clearTextWarning->setVisible(SecretTravelsInClear(m_rpc->text()));
}

void SettingsWindow::showStatus(const QString& text, bool failure)
{
    m_status->setText(text);
    m_status->setProperty("failure", failure);
    m_status->setVisible(!text.isEmpty());
}

Settings SettingsWindow::shown() const
{
    Settings settings = m_saved;
    settings.aria2Rpc = m_rpc->text().trimmed().toStdString();
    settings.aria2Secret = m_secret->text().toStdString();
    settings.codePage = m_codePage->currentText().toStdString();
    settings.language = m_language->currentData().toString().toStdString();
    settings.startupChecks = m_startupChecks->isChecked();
    settings.watchClipboard = m_watchClipboard->isChecked();
    settings.startMinimized = m_startMinimized->isChecked();
    settings.autostart = m_autostart->isChecked();
    settings.notifications = m_notifications->isChecked();
    settings.checkLinks = m_checkLinks->isChecked();
    return settings;
}

bool SettingsWindow::apply()
{
    const Settings now = shown();
    std::vector<SettingChange> changes;
    const auto text = [&](const char* key, const std::string& before, const std::string& after) {
        if (before != after)
            changes.push_back({key, after});
    };
    const auto flag = [&](const char* key, bool before, bool after) {
        if (before != after)
            changes.push_back({key, Switch(after)});
    };
    text("aria2Rpc", m_saved.aria2Rpc, now.aria2Rpc);
    text("aria2Secret", m_saved.aria2Secret, now.aria2Secret);
    text("codePage", m_saved.codePage, now.codePage);
    text("language", m_saved.language, now.language);
    flag("startupChecks", m_saved.startupChecks, now.startupChecks);
    flag("watchClipboard", m_saved.watchClipboard, now.watchClipboard);
    flag("startMinimized", m_saved.startMinimized, now.startMinimized);
    flag("autostart", m_saved.autostart, now.autostart);
    flag("notifications", m_saved.notifications, now.notifications);
    flag("checkLinks", m_saved.checkLinks, now.checkLinks);
    if (changes.empty()) {
        showStatus({}, false);
        return true;
    }
    const SettingsWriteResult written = WriteSettings(m_file, changes);
    if (!written.written()) {
        showStatus(FromUtf8(written.message), true);
        return false;
    }
    QString autostartFailure;
    if (now.autostart != m_saved.autostart && m_applyAutostart)
        autostartFailure = m_applyAutostart(now.autostart);
    m_saved = now;
    showStatus(autostartFailure.isEmpty() ? tr("设置已保存。")
                                          : tr("设置已保存，但") + autostartFailure,
               !autostartFailure.isEmpty());
    emit applied(m_saved);
    return true;
}

QString SettingsWindow::testConnection()
{
    if (!m_http || m_testing)
        return m_testResult->text();
    m_testing = true;
    m_test->setEnabled(false);
    m_testResult->setText(tr("正在连接…"));
    const Aria2Endpoint endpoint{m_rpc->text().trimmed().toStdString(),
                                 m_secret->text().toStdString()};
    net::HttpClient* http = m_http;
    const std::chrono::milliseconds timeout = m_testTimeout;
    const std::optional<Aria2VersionResult> result = WaitOffGuiThread(
        [http, endpoint, timeout] { return Aria2GetVersion(*http, endpoint, timeout); });
    m_testing = false;
    m_test->setEnabled(true);
    if (result)
        m_testResult->setText(FromUtf8(Aria2VersionText(*result, endpoint)));
    return m_testResult->text();
}

} // namespace kolvenar
