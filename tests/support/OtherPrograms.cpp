/*
 * Runs openpyxl scripts and the office converter as child processes and turns their output into Qt
 * values. Each script goes through runPython(), which takes the interpreter that
 * pythonWithOpenpyxl() found and cached on its first call. The workbook reader passes its result
 * back as JSON on standard output, and cellOf() picks single cells out of it.
 */
#include "OtherPrograms.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace nlw::testing {

namespace {

// json.dumps escapes non-ASCII characters by default, so sheet names with umlauts come through
// whatever the child's output encoding is.
const char* const ReadScript = R"py(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames, "active": wb.active.title}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells[c.coordinate] = [str(c.value), c.number_format,
                                       "f" if c.data_type == "f" else ""]
    out[ws.title] = {"cells": cells, "merged": sorted(str(r) for r in ws.merged_cells.ranges)}
print(json.dumps(out))
)py";

const char* const RealWorkbookScript = R"py(
import sys, datetime, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Übersicht"
ws["A1"] = "Name"; ws["B1"] = "Wert"
ws["A2"] = 2; ws["B2"] = 3; ws["C2"] = "=A2+B2"
ws["A3"] = 4; ws["B3"] = 5; ws["C3"] = "=SUM(A2:B3)"
ws["A4"] = datetime.date(2025, 1, 15); ws["A4"].number_format = "yyyy-mm-dd"
ws["B4"] = 1234.5; ws["B4"].number_format = "#,##0.00"
ws.merge_cells("A6:C6"); ws["A6"] = "merged"
wb.create_sheet("Zweite Größe")["A1"] = "zwei"
wb.save(sys.argv[1])
)py";

} // namespace

void makeRealWorkbook(const QString& path)
{
    // This script holds umlauts and needs UTF-8 decoding; the reading script is plain ASCII, so
    // Latin-1 is enough there.
    runPython(QString::fromUtf8(RealWorkbookScript), {path});
}

QString pythonWithOpenpyxl()
{
    // The system's interpreter: a python3 found first on PATH may be another one without the
    // Debian package.
    static const QString found = [] {
        for (const QString& candidate :
             {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
            if (candidate.isEmpty() || !QFileInfo(candidate).isExecutable())
                continue;
            // Only a real import shows that the package is there; a candidate that fails or hangs
            // is passed over for the next one.
            QProcess probe;
            probe.start(candidate, {"-c", "import openpyxl"});
            if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
                probe.exitCode() == 0)
                return candidate;
        }
        return QString();
    }();
    return found;
}

QString runPython(const QString& script, const QStringList& args)
{
    QProcess python;
    // With no interpreter found the program name is empty, the start fails, and the check below
    // fails the test.
    python.start(pythonWithOpenpyxl(), QStringList{"-c", script} + args);
    const bool finished = python.waitForFinished(60000);
    const QString err = QString::fromUtf8(python.readAllStandardError());
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        << err.toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

QJsonObject readWithOpenpyxl(const QString& path)
{
    return QJsonDocument::fromJson(runPython(QString::fromLatin1(ReadScript), {path}).toUtf8())
        .object();
}

OpenpyxlCell cellOf(const QJsonObject& book, const QString& sheet, const QString& ref)
{
    // A missing sheet or cell gives an empty array, whose at() yields undefined values, so the
    // result is two empty strings and false.
    const QJsonArray cell =
        book.value(sheet).toObject().value("cells").toObject().value(ref).toArray();
    return {cell.at(0).toString(), cell.at(1).toString(), cell.at(2).toString() == "f"};
}

QString convertWithOffice(const QString& file, const QString& format, const QString& outDir,
                          const QString& scratch)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty())
        return QString();
    QDir().mkpath(outDir);
    QProcess convert;
    convert.start(office, {"-env:UserInstallation=file://" + scratch + "/profile", "--headless",
                           "--norestore", "--convert-to", format, "--outdir", outDir, file});
    const bool finished = convert.waitForFinished(110000);
    // The output name is worked out here, not read from the converter: "a.b.ods" with format
    // "xlsx:Filter" gives "a.b.xlsx", as only the part before the colon is the extension.
    const QString result =
        outDir + "/" + QFileInfo(file).completeBaseName() + "." + format.section(':', 0, 0);
    EXPECT_TRUE(finished && QFileInfo::exists(result))
        << convert.readAllStandardError().toStdString();
    return QFileInfo::exists(result) ? result : QString();
}

} // namespace nlw::testing
