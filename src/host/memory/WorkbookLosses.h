#pragma once
// What an .xlsx file held that the in-memory host cannot keep: formulas, formats and styles,
// sheet layout, workbook features and parts it does not read. A save that would drop any of it
// needs the user's word.
#include <QString>
#include <QStringList>

namespace nlw::host {

struct WorkbookLosses {
    qint64 formulas = 0;
    qint64 numberFormats = 0; // cells, rows and columns with a number format (dates among them)
    qint64 cellStyles = 0;    // cells, rows and columns with a font, fill, border or alignment
    qint64 richTexts = 0;     // cells whose text has formatted runs
    qint64 typedValues = 0;   // logical, error and date values, which come back as text
    qint64 mergedRanges = 0;
    qint64 columnWidths = 0; // columns with their own width, or hidden
    qint64 rowHeights = 0;   // rows with their own height, or hidden
    qint64 hiddenSheets = 0;
    qint64 definedNames = 0;
    qint64 comments = 0;
    qint64 dataValidations = 0;
    qint64 conditionalFormats = 0;
    qint64 hyperlinks = 0;
    qint64 drawings = 0;
    qint64 charts = 0;
    QStringList otherParts; // parts of the package the loader does not read

    bool isEmpty() const;
    // "3 formulas, 2 number formats, 1 merged range"; at most a few part names are spelt out.
    QString describe() const;
};

} // namespace nlw::host
