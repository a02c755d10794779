#pragma once
// Workbooks made and read by other programs, for the tests of what our hosts keep: openpyxl
// (through the system's python3) writes and reads .xlsx files, the office converts them.
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace nlw::testing {

// The system python3 with openpyxl, or "" when it is not installed.
QString pythonWithOpenpyxl();

// Runs a python script with args; returns its standard output, and fails the test (with the
// script's stderr) when it does not exit 0.
QString runPython(const QString& script, const QStringList& args = {});

// openpyxl's view of a workbook: {"sheets": [names], "active": name, NAME: {"cells": {"A1":
// [value as text, number format, "f" for a formula]}, "merged": [ranges]}}.
QJsonObject readWithOpenpyxl(const QString& path);

struct OpenpyxlCell {
    QString value; // "" for an empty cell
    QString format;
    bool formula = false;
};
// One cell of what readWithOpenpyxl returned.
OpenpyxlCell cellOf(const QJsonObject& book, const QString& sheet, const QString& ref);

// A workbook as people make them, saved by openpyxl: on sheet "Übersicht" the numbers 2, 3 in
// A2:B2 and 4, 5 in A3:B3, the formulas =A2+B2 in C2 and =SUM(A2:B3) in C3 (saved without a
// value, as <v></v>), the date 2025-01-15 in A4 as yyyy-mm-dd, 1234.5 in B4 as #,##0.00, and
// "merged" in the merged range A6:C6; on sheet "Zweite Größe" "zwei" in A1.
void makeRealWorkbook(const QString& path);

// The office's headless converter with a fresh profile in scratch: writes FILE's base name
// with the extension of format into outDir and returns that path ("" on failure, which also
// fails the test). "" also when no office is installed.
QString convertWithOffice(const QString& file, const QString& format, const QString& outDir,
                          const QString& scratch);

} // namespace nlw::testing
