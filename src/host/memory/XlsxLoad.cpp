// Reading .xlsx: the zip through minizip (the one libxlsxwriter writes with; see
// src/CMakeLists.txt for why not QuaZip), the parts through pugixml. Reads what other
// spreadsheets write: shared and inline strings, numbers, cached formula results, cells with or
// without references, relative and absolute part names.
#include "host/memory/CellReference.h"
#include "host/memory/MemoryWorkbook.h"
#include "host/memory/XlsxFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstring>

#include <minizip/unzip.h>
#include <pugixml.hpp>

namespace nlw::host {

namespace {

// Parts larger than this are refused rather than read into memory.
constexpr qint64 MaxPartSize = 512LL * 1024 * 1024;

AutomationError loadError(const QString& path, const QString& why)
{
    return AutomationError(QStringLiteral("Cannot open \"%1\": %2").arg(path, why));
}

class Package {
public:
    explicit Package(const QString& path)
        : path_(path), zip_(unzOpen64(QFile::encodeName(path).constData()))
    {
        if (!zip_)
            throw loadError(path, QStringLiteral("it is not an .xlsx (zip) file"));
    }
    ~Package() { unzClose(zip_); }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    // Part names compare case-insensitively, as in any package.
    bool has(const QString& part)
    {
        return unzLocateFile(zip_, part.toUtf8().constData(), 2) == UNZ_OK;
    }

    QByteArray read(const QString& part)
    {
        if (!has(part))
            throw loadError(path_, QStringLiteral("the part %1 is missing").arg(part));
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzOpenCurrentFile(zip_) != UNZ_OK)
            throw loadError(path_, QStringLiteral("the part %1 cannot be read").arg(part));
        if (info.uncompressed_size > static_cast<ZPOS64_T>(MaxPartSize)) {
            unzCloseCurrentFile(zip_);
            throw loadError(path_, QStringLiteral("the part %1 is too large").arg(part));
        }
        QByteArray data;
        data.reserve(static_cast<qsizetype>(info.uncompressed_size));
        char buffer[65536];
        int n = 0;
        // The size in the directory is not trusted: reading stops at the cap whatever it says.
        while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            if (data.size() + n > MaxPartSize) {
                unzCloseCurrentFile(zip_);
                throw loadError(path_, QStringLiteral("the part %1 is too large").arg(part));
            }
            data.append(buffer, n);
        }
        const int closed = unzCloseCurrentFile(zip_);
        if (n < 0 || closed != UNZ_OK)
            throw loadError(path_, QStringLiteral("the part %1 is damaged").arg(part));
        return data;
    }

    void parse(const QString& part, pugi::xml_document& doc)
    {
        const QByteArray data = read(part);
        // Keep whitespace-only text: a cell may hold just spaces.
        const auto result = doc.load_buffer(data.constData(), static_cast<size_t>(data.size()),
                                            pugi::parse_default | pugi::parse_ws_pcdata);
        if (!result)
            throw loadError(path_, QStringLiteral("the part %1 is not well-formed XML (%2)")
                                       .arg(part, QString::fromUtf8(result.description())));
    }

private:
    QString path_;
    unzFile zip_;
};

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Element and attribute names without their namespace prefix.
const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isNamed(const pugi::xml_node& node, const char* name)
{
    return std::strcmp(localName(node.name()), name) == 0;
}

pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (auto c : node.children())
        if (isNamed(c, name))
            return c;
    return pugi::xml_node();
}

pugi::xml_attribute attribute(const pugi::xml_node& node, const char* name)
{
    for (auto a : node.attributes())
        if (std::strcmp(localName(a.name()), name) == 0)
            return a;
    return pugi::xml_attribute();
}

// The OOXML escape for characters XML cannot hold: "_x000D_" is CR.
QString unescapeXString(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString textOf(const pugi::xml_node& t)
{
    QString s;
    for (auto c : t.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            s += utf8(c.value());
    return s;
}

// The text of a shared-string item or an inline string: its <t>, or its runs' <t>s; phonetic
// runs are not part of the text.
QString richText(const pugi::xml_node& item)
{
    QString s;
    for (auto c : item.children()) {
        if (isNamed(c, "t"))
            s += textOf(c);
        else if (isNamed(c, "r"))
            s += textOf(child(c, "t"));
    }
    return unescapeXString(s);
}

// Resolves a relationship target against the folder of the part that refers to it. A ".." at
// the package root stays at the root, as in URI resolution: a file may name a target above it.
QString resolve(const QString& baseFolder, const QString& target)
{
    QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                         : baseFolder + QLatin1Char('/') + target;
    QStringList parts;
    for (const QString& p : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (p != QLatin1String(".")) {
            parts << p;
        }
    }
    return parts.join(QLatin1Char('/'));
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
           file + QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target;
};

QHash<QString, Relationship> readRelationships(Package& package, const QString& part)
{
    QHash<QString, Relationship> rels;
    const QString relsPart = relsOf(part);
    if (!package.has(relsPart))
        return rels;
    pugi::xml_document doc;
    package.parse(relsPart, doc);
    for (auto r : child(doc, "Relationships").children()) {
        if (!isNamed(r, "Relationship"))
            continue;
        rels.insert(utf8(r.attribute("Id").value()),
                    {utf8(r.attribute("Type").value()),
                     resolve(folderOf(part), utf8(r.attribute("Target").value()))});
    }
    return rels;
}

QStringList readSharedStrings(Package& package, const QString& part)
{
    QStringList strings;
    if (part.isEmpty() || !package.has(part))
        return strings;
    pugi::xml_document doc;
    package.parse(part, doc);
    for (auto si : child(doc, "sst").children())
        if (isNamed(si, "si"))
            strings << richText(si);
    return strings;
}

void readActiveCell(const pugi::xml_node& worksheet, MemoryWorksheet& sheet)
{
    const auto view = child(child(worksheet, "sheetViews"), "sheetView");
    if (!view)
        return;
    const QString pane = utf8(attribute(child(view, "pane"), "activePane").value());
    pugi::xml_node chosen;
    for (auto s : view.children()) {
        if (!isNamed(s, "selection"))
            continue;
        if (!chosen || (!pane.isEmpty() && utf8(attribute(s, "pane").value()) == pane))
            chosen = s;
    }
    if (!chosen)
        return;
    if (auto ref = parseCellRef(utf8(attribute(chosen, "activeCell").value())))
        sheet.select(ref->row, ref->column);
}

void readWorksheet(Package& package, const QString& path, const QString& part,
                   const QStringList& shared, MemoryWorksheet& sheet)
{
    pugi::xml_document doc;
    package.parse(part, doc);
    const auto worksheet = child(doc, "worksheet");
    int rowNumber = 0;
    for (auto row : child(worksheet, "sheetData").children()) {
        if (!isNamed(row, "row"))
            continue;
        const auto r = attribute(row, "r");
        // A row beyond the sheet makes the next one beyond it too, without overflowing.
        rowNumber = r ? r.as_int() : std::min(rowNumber, MaxSheetRows) + 1;
        int column = 0;
        for (auto c : row.children()) {
            if (!isNamed(c, "c"))
                continue;
            int cellRow = rowNumber;
            if (const auto ref = attribute(c, "r")) {
                const auto parsed = parseCellRef(utf8(ref.value()));
                if (!parsed)
                    throw loadError(path, QStringLiteral("the cell reference \"%1\" in %2 is "
                                                         "not valid")
                                              .arg(utf8(ref.value()), part));
                cellRow = parsed->row;
                column = parsed->column;
            } else {
                ++column;
            }
            if (cellRow < 1 || cellRow > MaxSheetRows || column < 1 || column > MaxSheetColumns)
                throw loadError(path,
                                QStringLiteral("a cell in %1 lies outside the sheet").arg(part));
            const QString type = utf8(attribute(c, "t").value());
            const auto v = child(c, "v");
            const QString raw = textOf(v);
            CellValue value;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = raw.toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    throw loadError(path, QStringLiteral("a cell in %1 refers to a missing "
                                                         "shared string")
                                              .arg(part));
                value = CellValue::fromText(shared[index]);
            } else if (type == QLatin1String("inlineStr")) {
                value = CellValue::fromText(richText(child(c, "is")));
            } else if (type == QLatin1String("str") || type == QLatin1String("e") ||
                       type == QLatin1String("d")) {
                value = CellValue::fromText(unescapeXString(raw));
            } else if (type == QLatin1String("b")) {
                if (v)
                    value =
                        CellValue::fromText(raw == QLatin1String("1") ? QStringLiteral("TRUE")
                                                                      : QStringLiteral("FALSE"));
            } else if (v) {
                bool ok = false;
                const double number = raw.toDouble(&ok);
                if (!ok)
                    throw loadError(path, QStringLiteral("the number \"%1\" in %2 is not "
                                                         "valid")
                                              .arg(raw, part));
                value = CellValue::fromNumber(number);
            }
            if (!value.isEmpty())
                sheet.setCell(cellRow, column, std::move(value));
        }
    }
    readActiveCell(worksheet, sheet);
    const auto protection = child(worksheet, "sheetProtection");
    const QString on = utf8(attribute(protection, "sheet").value());
    sheet.setProtected(on == QLatin1String("1") || on == QLatin1String("true"));
}

} // namespace

void loadXlsx(MemoryWorkbook& book, const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw loadError(path, QStringLiteral("no such file"));
    Package package(path);

    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const auto& rel : readRelationships(package, QString()))
        if (rel.type.endsWith(QLatin1String("/officeDocument")))
            workbookPart = rel.target;
    const auto rels = readRelationships(package, workbookPart);
    QString sharedPart;
    for (const auto& rel : rels)
        if (rel.type.endsWith(QLatin1String("/sharedStrings")))
            sharedPart = rel.target;
    const QStringList shared = readSharedStrings(package, sharedPart);

    pugi::xml_document doc;
    package.parse(workbookPart, doc);
    const auto workbook = child(doc, "workbook");
    book.setName(QFileInfo(path).fileName());
    book.setPath(path);
    for (auto s : child(workbook, "sheets").children()) {
        if (!isNamed(s, "sheet"))
            continue;
        const QString name = utf8(s.attribute("name").value());
        const auto rel = rels.value(utf8(attribute(s, "id").value()));
        // Protect the sheet only after its cells are in.
        if (rel.type.endsWith(QLatin1String("/chartsheet")) ||
            rel.type.endsWith(QLatin1String("/dialogsheet"))) {
            book.addChartSheet(name);
        } else if (rel.type.endsWith(QLatin1String("/worksheet"))) {
            auto sheet = book.addWorksheet(name);
            readWorksheet(package, path, rel.target, shared, *sheet);
        } else {
            throw loadError(path, QStringLiteral("the sheet \"%1\" has no part").arg(name));
        }
    }
    if (book.sheets().empty())
        throw loadError(path, QStringLiteral("the workbook has no sheets"));
    const int activeTab =
        attribute(child(child(workbook, "bookViews"), "workbookView"), "activeTab").as_int(0);
    book.activateSheet(
        activeTab >= 0 && activeTab < static_cast<int>(book.sheets().size()) ? activeTab : 0);
}

} // namespace nlw::host
