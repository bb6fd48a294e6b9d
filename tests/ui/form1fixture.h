// SPDX-License-Identifier: MIT
#pragma once

#include "tests/fakes/qtfakes.h"
#include "platform/codepage.h"
#include "platform/qt/qtclipboard.h"
#include "platform/settings.h"
#include "ui/form1.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace kolvenar::testing {

/// A real Form1 on the offscreen platform with the real clipboard, the test settings
/// file (every host on 127.0.0.1) and fakes for the message box, the URL opener and
/// the tray.
class Form1Fixture : public ::testing::Test {
protected:
    void SetUp() override { clipboard.clear(); }
    void TearDown() override
    {
        form.reset();
        clipboard.clear();
    }

    /// Builds the window (not loaded, not shown). The services are those set so far.
    Form1& make(UrlOpener* opener = nullptr)
    {
        form = std::make_unique<Form1>(Form1Services{
            messages,
            clipboard,
            opener ? *opener : urlOpener,
            tray,
            settings,
            codePage,
            [this]() -> std::unique_ptr<net::HttpClient> {
                ++sessionsOpened;
                if (!sessionWorks)
                    return nullptr;
                if (realSession)
                    return net::OpenHttpSession(net::kProgramUserAgent);
                return std::make_unique<IdleHttpClient>();
            },
            [this] { ++quits; },
            hook,
            sendToAria2,
        });
        return *form;
    }

    Form1& loaded()
    {
        make();
        EXPECT_TRUE(form->load());
        return *form;
    }

    /// Loaded and shown, so that mouse events reach the controls.
    Form1& shown()
    {
        loaded();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
    }

    template <typename T = QWidget> T* child(const QString& name) const
    {
        T* widget = form->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    QLineEdit* box(int n) const { return TextBox(*form, n); }
    QString text(int n) const { return TextBox(*form, n)->text(); }

    Settings settings = LoadSettings(std::cerr);
    CodePage codePage{settings.codePage};
    QtClipboard clipboard;
    ScriptedMessageBox messages;
    RecordingUrlOpener urlOpener;
    FakeTrayIcon tray;
    StartupHook hook;
    std::function<void(const QString&)> sendToAria2;
    bool sessionWorks = true;
    bool realSession = false; // the real HTTP client instead of one that never answers
    int sessionsOpened = 0;
    int quits = 0;
    std::unique_ptr<Form1> form;
};

} // namespace kolvenar::testing
