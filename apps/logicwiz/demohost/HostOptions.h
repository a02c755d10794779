#pragma once
// The demo host's command line: logicwiz [--server URL] [--workbook FILE.xlsx]
// [--settings FILE.ini] [--calc [FILE]] [--calc-connect CONNECTION].
#include <QString>
#include <QStringList>

namespace logicwiz::host {

struct HostOptions {
    // A real admin server for this run; empty: the settings decide (the built-in server by
    // default).
    QString server;
    // A workbook opened at start; empty: a new workbook.
    QString workbook;
    // An INI file for the remembered settings instead of the user's; tests and screenshots use
    // it to leave the user's settings alone.
    QString settingsFile;
    // Work against LibreOffice Calc instead of the in-memory workbook; calcFile is opened there
    // (empty: a new spreadsheet). calcConnect names an office the user runs ("pipe,name=..."
    // or a loopback "socket,host=...,port=..."); empty: the setting, else an office of our own.
    bool calc = false;
    QString calcFile;
    QString calcConnect;
    // Set by the office extension, which starts logicwiz for a command of Calc's menu: the
    // command (StatementWizard, ComposeForModule or WriteText), the document it came from (its
    // RuntimeUID; empty: the office's current spreadsheet) and the file descriptor of the
    // control socket that brings later commands. No control window is shown then.
    QString calcCommand;
    QString calcDocument;
    int calcControl = -1;
    bool servesExtension() const { return !calcCommand.isEmpty(); }
};

// Whether name is a command of the office extension.
bool isCalcCommand(const QString& name);

struct ParsedHostOptions {
    HostOptions options;
    QString error; // non-empty when the command line is wrong
};

ParsedHostOptions parseHostOptions(const QStringList& args);
// Whether a connection part names a local pipe or a loopback socket, and nothing else: it is
// joined into the office's connection URL, and the office's protocol has no authentication.
bool isLocalCalcConnection(const QString& connection);
QString hostUsage();
// The usage line, what the host does and each option: `logicwiz host --help`.
QString hostHelp();

} // namespace logicwiz::host
