// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace kolvenar {

/// The most characters a text on the command line may have (a link has some hundreds).
inline constexpr qsizetype kMaxHandedTextCharacters = qsizetype{1} << 20;

/// What the window program was asked for: `kolvenar [TEXT]`, and the developer options.
struct CommandLine {
    QString text;                     // a link or address for the window; may be empty
    QString screenshot;               // --screenshot FILE
    bool quitAfterFirstFrame = false; // --quit-after-first-frame
    bool printBoxes = false;          // --print-boxes
    bool minimized = false;           // --minimized: start in the tray
    bool help = false;                // --help, -h
    bool version = false;             // --version
    QString error;                    // a usage error, in Chinese; empty when none

    /// The screenshot and the measurements run on their own: they neither hand their
    /// text to a running window nor take texts of later starts.
    bool standsAlone() const { return !screenshot.isEmpty() || quitAfterFirstFrame; }
};

/// Parses the arguments Qt has left (the first is the program). "--" ends the options.
CommandLine ParseCommandLine(const QStringList& arguments);

/// The program's arguments as the system gave them, Qt's own options still among them:
/// read before any Qt object exists (no display is needed for --help and --version).
QStringList RawArguments(int argc, char** argv);

/// What --help prints.
QString HelpText();

/// What --version prints: the program's name and version, "Kolvenar 1.3".
QString VersionLine();

} // namespace kolvenar
