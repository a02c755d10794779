// A workbook written through the Calc host and saved by Calc itself as .xlsx: the file holds
// the statements as text cells (never formulas) at the places the paste put them.
//
// Note: the in-memory host's .xlsx loader is not available in this branch yet; until it is, the
// saved file is read here directly (QuaZip and pugixml). Once it lands, this test should load
// the file with it as well.
#include "CalcTestSupport.h"

#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <pugixml.hpp>

#include <map>

namespace nlw::calc::test {
namespace {

QByteArray zipEntry(const QString& path, const QString& entry)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entry))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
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
                cell.text = QString::fromUtf8(type == "str" ? c.child("v").text().get()
                                                            : c.child("is").child("t").text().get());
            } else {
                cell.text = QString::fromUtf8(c.child("v").text().get());
            }
            cells[QString::fromUtf8(c.attribute("r").value())] = cell;
        }
    }
    return cells;
}

TEST_F(CalcSheetTest, XlsxSavedByCalcHoldsThePastedStatementsAsText)
{
    fillColumn(*book, 1, 3, QStringLiteral("old"));
    app->selectCell(2, 2);
    host::PastePlan plan; // mode "2" of "=1+1", "123", "a\nb" split differently: three rows
    plan.insertAt = 2;
    plan.insertCount = 3;
    plan.writes = {{2, 2, QStringLiteral("=1+1")},
                   {3, 2, QStringLiteral("123")},
                   {4, 2, QStringLiteral("Grüße\nzwei")}};
    app->applyPaste(plan);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    book->saveCopyAs(path, QStringLiteral("Calc MS Excel 2007 XML"));
    const auto cells = savedCells(path);
    ASSERT_FALSE(cells.empty()) << "no readable sheet in " << path.toStdString();

    const std::pair<const char*, QString> expected[] = {
        {"B2", QStringLiteral("=1+1")},      {"B3", QStringLiteral("123")},
        {"B4", QStringLiteral("Grüße\nzwei")}, {"A1", QStringLiteral("old1")},
        {"A5", QStringLiteral("old2")},      {"A6", QStringLiteral("old3")}};
    for (const auto& [ref, text] : expected) {
        auto it = cells.find(QString::fromLatin1(ref));
        ASSERT_NE(it, cells.end()) << ref;
        EXPECT_EQ(it->second.text, text) << ref;
        EXPECT_TRUE(it->second.isText) << ref;
        EXPECT_FALSE(it->second.hasFormula) << ref;
    }
    EXPECT_EQ(cells.count(QStringLiteral("A2")), 0u); // the inserted rows are empty
}

} // namespace
} // namespace nlw::calc::test
