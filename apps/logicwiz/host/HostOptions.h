#pragma once
// The demo host's command line: logicwiz [--server URL] [--workbook FILE.xlsx]
// [--settings FILE.ini].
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
};

struct ParsedHostOptions {
    HostOptions options;
    QString error; // non-empty when the command line is wrong
};

ParsedHostOptions parseHostOptions(const QStringList& args);
QString hostUsage();

} // namespace logicwiz::host
