// Writing .xlsx through libxlsxwriter. Text is always written as a string (shared strings), so
// a statement beginning with "=" stays text in every spreadsheet that opens the file.
#include "host/FileReplacement.h"
#include "host/memory/MemoryWorkbook.h"
#include "host/memory/XlsxFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace nlw::host {

namespace {

AutomationError saveError(const QString& path, const QString& why)
{
    return AutomationError(QStringLiteral("Cannot save \"%1\": %2").arg(path, why));
}

// Quotes a name for use in a formula, doubling quotes inside it: Bob's becomes 'Bob''s'.
QString quotedSheetName(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

AutomationError badSheetName(const QString& path, const QString& name)
{
    return saveError(
        path, QStringLiteral("the sheet name \"%1\" cannot be stored in an .xlsx file").arg(name));
}

// Text that looks like the file format's own escape ("_x0041_") must survive a round trip:
// its underscore is written escaped, as "_x005F_".
QString escapeXString(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    // The lookahead matches the underscore alone and leaves the rest in place, so neighbouring
    // escapes that share an underscore are both caught. "_x0041_" becomes "_x005F_x0041_", which
    // the loader reads back as "_x0041_".
    static const QRegularExpression escapeLike(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
    QString out = text;
    out.replace(escapeLike, QStringLiteral("_x005F_"));
    return out;
}

void writeWorksheet(lxw_workbook* out, const MemoryWorksheet& sheet, bool active,
                    const QString& path)
{
    const QByteArray name = sheet.name().toUtf8();
    // Checked first: the library would print its own warning on a bad name.
    if (workbook_validate_sheet_name(out, name.constData()) != LXW_NO_ERROR)
        throw badSheetName(path, sheet.name());
    lxw_worksheet* ws = workbook_add_worksheet(out, name.constData());
    if (!ws)
        throw badSheetName(path, sheet.name());
    // The callback has no way to stop the walk, so the first error is kept, later cells are passed
    // over, and the exception is thrown after the walk.
    lxw_error failure = LXW_NO_ERROR;
    QString failedCell;
    sheet.forEachCell([&](int row, int column, const CellValue& value) {
        if (failure != LXW_NO_ERROR)
            return;
        // The host counts rows and columns from 1, the library from 0: row 1, column 1 is written
        // at 0, 0.
        const auto r = static_cast<lxw_row_t>(row - 1);
        const auto c = static_cast<lxw_col_t>(column - 1);
        lxw_error e = LXW_NO_ERROR;
        if (value.kind == CellValue::Kind::Number) {
            e = worksheet_write_number(ws, r, c, value.number, nullptr);
        } else {
            const QByteArray text = escapeXString(value.text).toUtf8();
            e = worksheet_write_string(ws, r, c, text.constData(), nullptr);
        }
        if (e != LXW_NO_ERROR) {
            failure = e;
            failedCell = QStringLiteral("row %1, column %2").arg(row).arg(column);
        }
    });
    if (failure != LXW_NO_ERROR)
        throw saveError(
            path, QStringLiteral("sheet \"%1\", %2: %3")
                      .arg(sheet.name(), failedCell, QString::fromUtf8(lxw_strerror(failure))));
    const auto r = static_cast<lxw_row_t>(sheet.activeRow() - 1);
    const auto c = static_cast<lxw_col_t>(sheet.activeColumn() - 1);
    // The first and last cell are the same, which selects the active cell alone.
    worksheet_set_selection(ws, r, c, r, c);
    // No password and no options: the sheet is protected with the library's defaults.
    if (sheet.isProtected())
        worksheet_protect(ws, nullptr, nullptr);
    if (active)
        worksheet_activate(ws);
}

void writeChartSheet(lxw_workbook* out, const Sheet& sheet, bool active, const QString& dataSheet,
                     const QString& path)
{
    const QByteArray name = sheet.name().toUtf8();
    if (workbook_validate_sheet_name(out, name.constData()) != LXW_NO_ERROR)
        throw badSheetName(path, sheet.name());
    lxw_chartsheet* cs = workbook_add_chartsheet(out, name.constData());
    if (!cs)
        throw badSheetName(path, sheet.name());
    // A chart sheet must show a chart, and a chart needs a series: point it at one cell.
    lxw_chart* chart = workbook_add_chart(out, LXW_CHART_COLUMN);
    // For a sheet named Data this gives ='Data'!$A$1:$A$1. The name is always quoted, so spaces
    // and other special characters need no case of their own.
    const QByteArray range =
        (QLatin1Char('=') + quotedSheetName(dataSheet) + QStringLiteral("!$A$1:$A$1")).toUtf8();
    chart_add_series(chart, nullptr, range.constData());
    chartsheet_set_chart(cs, chart);
    if (active)
        chartsheet_activate(cs);
}

} // namespace

void saveXlsx(const MemoryWorkbook& book, const QString& path)
{
    // The first worksheet in the book's order lends its cell A1 to the charts of the chart sheets.
    // The format also needs a worksheet in the book, so without one the save ends before anything
    // is created.
    QString dataSheet;
    for (const auto& sheet : book.sheets()) {
        if (sheet->kind() == SheetKind::Worksheet) {
            dataSheet = sheet->name();
            break;
        }
    }
    if (dataSheet.isEmpty())
        throw saveError(path, QStringLiteral("the workbook has no worksheet"));
    if (const QString problem = folderProblem(path); !problem.isEmpty())
        throw saveError(path, problem);

    // The library writes by file name, so it writes into a private folder; the target is then
    // replaced safely from there.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw saveError(path,
                        QStringLiteral("no temporary folder (%1)").arg(scratch.errorString()));
    const QString written = scratch.filePath(QStringLiteral("book.xlsx"));
    const QByteArray writtenName = QFile::encodeName(written);
    // The library's option is a pointer to writable char, so the path needs a buffer of its own
    // that lives as long as the options are used.
    QByteArray scratchName = QFile::encodeName(scratch.path());
    // Zeroed options leave the library's constant-memory mode off; that mode would require cells
    // to arrive row by row.
    lxw_workbook_options options{};
    options.tmpdir = scratchName.data();
    lxw_workbook* out = workbook_new_opt(writtenName.constData(), &options);
    if (!out)
        throw saveError(path, QStringLiteral("the file cannot be created"));
    try {
        const auto& sheets = book.sheets();
        for (size_t i = 0; i < sheets.size(); ++i) {
            const bool active = static_cast<int>(i) == book.activeSheetIndex();
            // The sheets are written in the book's order, which keeps their tabs in place.
            // Whatever is not a worksheet is written as a chart sheet.
            if (auto ws = std::dynamic_pointer_cast<MemoryWorksheet>(sheets[i]))
                writeWorksheet(out, *ws, active, path);
            else
                writeChartSheet(out, *sheets[i], active, dataSheet, path);
        }
    } catch (...) {
        // Closing is also what frees the library's workbook, so it is needed before the error goes
        // on. Whatever it writes lands in the scratch folder, and the target stays untouched.
        workbook_close(out);
        throw;
    }
    // The library assembles the file on closing, so a full disk, for example, shows up here. The
    // workbook is freed even when this fails and must not be used afterwards.
    const lxw_error closed = workbook_close(out);
    if (closed != LXW_NO_ERROR)
        throw saveError(path, QString::fromUtf8(lxw_strerror(closed)));
    // Reached after a successful close, so the existing file is replaced by a finished one and
    // never by a partial one from the library.
    replaceFileWithCopy(path, written);
}

} // namespace nlw::host
