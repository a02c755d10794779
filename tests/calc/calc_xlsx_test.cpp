// A workbook written by the worksheet writer through the Calc host and saved by Calc itself as
// .xlsx: our in-memory host reads the statements back as text at the places the paste put
// them, and the file holds them as text cells, never as formulas.
#include "CalcTestSupport.h"

#include "entry/WorksheetWriter.h"
#include "host/memory/MemoryApplication.h"
#include "host/memory/MemoryWorkbook.h"
#include "host/memory/MemoryWorksheet.h"

#include <QFile>
#include <QTemporaryDir>
#include <minizip/unzip.h>
#include <pugixml.hpp>

#include <map>

namespace nlw::calc::test {
namespace {

// One part of the package (minizip, as the in-memory host uses; never QuaZip, whose copy of
// minizip clashes with libxlsxwriter's in one process).
QByteArray zipEntry(const QString& path, const QString& entry)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return QByteArray();
    QByteArray data;
    if (unzLocateFile(zip, entry.toUtf8().constData(), 2) == UNZ_OK &&
        unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

struct SavedCell {
    QString text;
    bool isText = false;
    bool hasFormula = false;
};

// Cells of the first sheet by reference ("B5"), their shared or inline strings resolved.
std::map<QString, SavedCell> savedCells(const QString& path)
{
    std::vector<QString> shared;
    const QByteArray strings = zipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
    pugi::xml_document stringsDoc;
    if (!strings.isEmpty() && stringsDoc.load_buffer(strings.constData(), strings.size())) {
        for (auto si : stringsDoc.child("sst").children("si")) {
            QString text;
            for (auto t : si.select_nodes(".//t"))
                text += QString::fromUtf8(t.node().text().get());
            shared.push_back(text);
        }
    }
    std::map<QString, SavedCell> cells;
    const QByteArray sheet = zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    pugi::xml_document sheetDoc;
    if (sheet.isEmpty() || !sheetDoc.load_buffer(sheet.constData(), sheet.size()))
        return cells;
    for (auto row : sheetDoc.child("worksheet").child("sheetData").children("row")) {
        for (auto c : row.children("c")) {
            SavedCell cell;
            const std::string type = c.attribute("t").value();
            cell.hasFormula = bool(c.child("f"));
            if (type == "s") {
                const auto index = static_cast<size_t>(c.child("v").text().as_int(-1));
                cell.isText = index < shared.size();
                if (cell.isText)
                    cell.text = shared[index];
            } else if (type == "inlineStr" || type == "str") {
                cell.isText = type == "inlineStr";
                cell.text =
                    QString::fromUtf8(type == "str" ? c.child("v").text().get()
                                                    : c.child("is").child("t").text().get());
            } else {
                cell.text = QString::fromUtf8(c.child("v").text().get());
            }
            cells[QString::fromUtf8(c.attribute("r").value())] = cell;
        }
    }
    return cells;
}

TEST_F(CalcSheetTest, XlsxSavedByCalcIsReadBackByTheInMemoryHost)
{
    fillColumn(*book, 1, 3, QStringLiteral("old"));
    app->selectCell(2, 2);
    auto ws = std::dynamic_pointer_cast<host::Worksheet>(book->activeSheet());
    QString text = QStringLiteral("=1+1\n123\tGrüße/zwei");
    writeToWorksheet(text, QStringLiteral("2"), ws); // three rows at B2
    text = QStringLiteral("Zeile 1\nZeile 2");
    app->selectCell(8, 3);
    writeToWorksheet(text, QStringLiteral("0"), ws); // one cell with a line break

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    book->saveCopyAs(path, QStringLiteral("Calc MS Excel 2007 XML"));

    const std::pair<const char*, QString> expected[] = {
        {"B2", QStringLiteral("=1+1")}, {"B3", QStringLiteral("123Grüße")},
        {"B4", QStringLiteral("zwei")}, {"C8", QStringLiteral("Zeile 1\nZeile 2")},
        {"A1", QStringLiteral("old1")}, {"A5", QStringLiteral("old2")},
        {"A6", QStringLiteral("old3")}};

    auto memory = host::MemoryApplication::create();
    auto loaded = memory->openWorkbook(path);
    ASSERT_TRUE(loaded);
    auto sheet = memory->requireActiveWorksheet("reading the saved book");
    for (const auto& [ref, want] : expected) {
        const QString r = QString::fromLatin1(ref);
        const int column = r.at(0).unicode() - 'A' + 1;
        const int row = r.mid(1).toInt();
        const auto value = sheet->cell(row, column);
        EXPECT_EQ(value.kind, host::CellValue::Kind::Text) << ref;
        EXPECT_EQ(value.text, want) << ref;
    }
    EXPECT_TRUE(sheet->cell(2, 1).isEmpty()); // the inserted rows are empty
    EXPECT_TRUE(sheet->cell(7, 2).isEmpty());

    // And in the file itself no statement became a formula.
    const auto cells = savedCells(path);
    ASSERT_FALSE(cells.empty()) << "no readable sheet in " << path.toStdString();
    for (const auto& [ref, want] : expected) {
        auto it = cells.find(QString::fromLatin1(ref));
        ASSERT_NE(it, cells.end()) << ref;
        EXPECT_EQ(it->second.text, want) << ref;
        EXPECT_TRUE(it->second.isText) << ref;
        EXPECT_FALSE(it->second.hasFormula) << ref;
    }
}

} // namespace
} // namespace nlw::calc::test
