// Reading .xlsx: the zip through minizip (the one libxlsxwriter writes with; see
// src/CMakeLists.txt for why not QuaZip), each part once, as a stream of XML tokens. Reads what
// other spreadsheets write: shared and inline strings, rich text, numbers, formula cells (their
// cached results), empty values, cells with or without references, relative and absolute part
// names. What the host cannot keep is counted in the workbook's losses.
#include "host/memory/CellReference.h"
#include "host/memory/MemoryWorkbook.h"
#include "host/memory/XlsxFile.h"
#include "host/memory/XlsxXml.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

namespace nlw::host {

namespace {

using xlsx::Budget;
using xlsx::fail;
using xlsx::Package;
using xlsx::Xml;

// The OOXML escape for characters XML cannot hold: "_x000D_" is CR.
QString unescapeXString(const QString& text)
{
    // Text without the marker is returned as it is, which spares the copy made character by
    // character below.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven characters, from i to i + 6, so i + 6 must still lie inside the text.
        // In "a_x000D_b" the match is at i = 1; i moves to 7, the closing underscore, and the loop
        // goes on with "b".
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            // The four hex digits give one UTF-16 unit. A character beyond that range takes two
            // escapes in a row, whose halves join up again in out.
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                i += 6;
                continue;
            }
        }
        // Anything that is not a full escape is kept: "_xyz" stays "_xyz", one character at a
        // time.
        out += text[i];
    }
    return out;
}

bool isTrue(const QString& value)
{
    // XML booleans have both spellings. An empty value counts as false, so optional attributes can
    // be passed in directly.
    return value == QLatin1String("1") || value == QLatin1String("true");
}

struct RichText {
    QString text;
    bool formatted = false; // runs with their own fonts
};

// The text of a shared-string item or an inline string: its <t>, or its runs' <t>s; phonetic
// runs are not part of the text.
RichText richText(Xml& xml)
{
    RichText r;
    // The depth names the element whose children are walked. Each nested loop keeps its own, so
    // the run's loop ends with the run and this one goes on with the next sibling.
    const int item = xml.depth();
    while (xml.nextChild(item)) {
        if (xml.isNamed("t")) {
            r.text += xml.text();
        } else if (xml.isNamed("r")) {
            const int run = xml.depth();
            while (xml.nextChild(run)) {
                if (xml.isNamed("t"))
                    r.text += xml.text();
                else if (xml.isNamed("rPr"))
                    r.formatted = true;
            }
        }
    }
    // Callers get decoded text and must not decode it again: "_x005F_x0041_" becomes the literal
    // "_x0041_" here, and a second pass would turn that into "A".
    r.text = unescapeXString(r.text);
    return r;
}

// Resolves a relationship target against the folder of the part that refers to it. A ".." at
// the package root stays at the root, as in URI resolution: a file may name a target above it.
QString resolve(const QString& baseFolder, const QString& target)
{
    // A leading slash means the target starts at the package root, so the base folder is left out.
    // Otherwise "../comments1.xml" in "xl/worksheets" becomes "xl/worksheets/../comments1.xml" and
    // then "xl/comments1.xml".
    QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                         : baseFolder + QLatin1Char('/') + target;
    QStringList parts;
    // Skipping empty parts also removes the leading slash that an empty base folder puts in front
    // of the target.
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
    // A part at the package root has no folder and gives an empty string, which relsOf and resolve
    // both accept.
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part stands for the package
    // itself and gives "_rels/.rels".
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") +
           file + QStringLiteral(".rels");
}

// One entry of a .rels part. For an internal relationship the target is already a part name from
// the package root; an external one keeps its target as written.
struct Relationship {
    QString type;
    QString target;
    bool external = false;
    bool isA(const char* kind) const
    {
        // Compares the last segment of the type URI, so the transitional and strict namespaces of
        // OOXML both match. The slash keeps a kind from matching the tail of a longer word.
        return type.endsWith(QLatin1Char('/') + QLatin1String(kind));
    }
};

// Bits of a cell format (an <xf> of cellXfs) that the host cannot keep.
enum FormatBits : unsigned char { NumberFormat = 1, Style = 2 };

// Carries one load from the zip to the workbook. Shared strings and formats are gathered first,
// since cells refer to them by index; the sheets are then streamed into the book, and the parts
// nobody marked as read are counted at the end. The losses move into the book last, so an object
// serves for one load.
class Loader {
public:
    Loader(MemoryWorkbook& book, const QString& path, const xlsx::Limits& limits)
        : book_(book), path_(path), budget_(path, limits), package_(path, budget_)
    {
    }

    void load();

private:
    QHash<QString, Relationship> relationships(const QString& part);
    void readStyles(const QString& part);
    void readSharedStrings(const QString& part);
    void readComments(const QString& part);
    void readWorksheet(const QString& part, MemoryWorksheet& sheet);
    void readSheetData(Xml& xml, MemoryWorksheet& sheet);
    void readCell(Xml& xml, int row, int column, MemoryWorksheet& sheet);
    void readActiveCell(Xml& xml, MemoryWorksheet& sheet);
    void countFormat(const QString& index, qint64 times = 1);
    void markRead(const QString& part) { read_.insert(part.toLower()); }
    // Reads the part, calling fn on each child of its root element; false when it is missing.
    bool forEachEntry(const QString& part, const std::function<void(Xml&)>& fn);
    void countUnreadParts();
    // Whether the part's root element has any child (an empty list of properties holds none).
    bool holdsEntries(const QString& part);

    MemoryWorkbook& book_;
    QString path_;
    // Must stay declared before package_, which keeps a reference to it: members are built in this
    // order and destroyed in reverse.
    Budget budget_;
    Package package_;
    // One entry of FormatBits per <xf> of cellXfs, in file order, so that the style index of a
    // cell, row or column is the index here.
    std::vector<unsigned char> formats_;
    std::vector<QString> shared_;
    // Runs parallel to shared_: both grow together, one entry per <si>, and share the cell's
    // index.
    std::vector<bool> sharedFormatted_;
    // Part names in lower case, because part names compare without case. Whatever is absent from
    // this set at the end may be reported as a loss.
    QSet<QString> read_;
    WorkbookLosses losses_;
};

bool Loader::forEachEntry(const QString& part, const std::function<void(Xml&)>& fn)
{
    // A missing part is not an error here, as most are optional; a caller that needs the part
    // checks the result. The call to has() also closes the part being read, so fn must not start
    // on another part while this one is streamed.
    if (part.isEmpty() || !package_.has(part))
        return false;
    markRead(part);
    Xml xml(package_, part, budget_);
    // Depth 0 is the document, so the outer loop finds the root element and the inner one its
    // children. The function may leave its element partly read; nextChild moves on from there to
    // the next child of the root.
    while (xml.nextChild(0)) {
        const int root = xml.depth();
        while (xml.nextChild(root))
            fn(xml);
    }
    return true;
}

QHash<QString, Relationship> Loader::relationships(const QString& part)
{
    // Keyed by Id, and a repeated Id replaces the earlier entry. The hash has no fixed order, so
    // callers must not depend on the order of relationships.
    QHash<QString, Relationship> rels;
    forEachEntry(relsOf(part), [&](Xml& xml) {
        if (!xml.isNamed("Relationship"))
            return;
        Relationship r{xml.attribute("Type"), xml.attribute("Target"),
                       xml.attribute("TargetMode") == QLatin1String("External")};
        // Targets are relative to the folder of the part itself, not to the _rels folder that
        // holds this file. An external target is no part name and is left alone.
        if (!r.external)
            r.target = resolve(folderOf(part), r.target);
        rels.insert(xml.attribute("Id"), r);
    });
    return rels;
}

// Whether an <xf> differs from a plain cell in what the host drops: its number format, font,
// fill, border, alignment or protection. Other writers spell out the defaults ("General",
// horizontal="general", locked="true"), which are no loss.
unsigned char formatBits(Xml& xml, const QSet<QString>& plainFormats)
{
    // Both helpers treat an absent attribute as the default, so an <xf> that says nothing yields
    // no bits.
    const auto nonZero = [&](const char* a) {
        const QString v = xml.attribute(a);
        return !v.isEmpty() && v != QLatin1String("0");
    };
    const auto otherThan = [&](const char* a, const char* plain) {
        const QString v = xml.attribute(a);
        return !v.isEmpty() && v != QLatin1String(plain);
    };
    unsigned char bits = 0;
    const QString numFmt = xml.attribute("numFmtId");
    // With a <numFmt> of id 164 and the code "General", an <xf> naming 164 gets no bit, just like
    // one naming 0.
    if (!numFmt.isEmpty() && numFmt != QLatin1String("0") && !plainFormats.contains(numFmt))
        bits |= NumberFormat;
    if (nonZero("fontId") || nonZero("fillId") || nonZero("borderId"))
        bits |= Style;
    // The attributes of the <xf> are read above, before this loop moves the reader on to its
    // children.
    const int xf = xml.depth();
    while (xml.nextChild(xf)) {
        if (xml.isNamed("alignment")) {
            if (otherThan("horizontal", "general") || otherThan("vertical", "bottom") ||
                nonZero("textRotation") || nonZero("indent") || nonZero("readingOrder") ||
                isTrue(xml.attribute("wrapText")) || isTrue(xml.attribute("shrinkToFit")))
                bits |= Style;
        } else if (xml.isNamed("protection")) {
            // Cells are locked by default, so it is an unlocked cell that differs from a plain
            // one, along with a hidden formula.
            if (xml.attribute("locked") == QLatin1String("0") ||
                xml.attribute("locked") == QLatin1String("false") ||
                isTrue(xml.attribute("hidden")))
                bits |= Style;
        }
    }
    return bits;
}

void Loader::readStyles(const QString& part)
{
    // Number formats the file defines that show a number as a plain cell does.
    QSet<QString> plainFormats;
    // Relies on <numFmts> coming before <cellXfs>, as the format prescribes: each <xf> is judged
    // when it is met, against the plain formats known by then.
    forEachEntry(part, [&](Xml& xml) {
        const int list = xml.depth();
        if (xml.isNamed("numFmts")) {
            while (xml.nextChild(list))
                if (xml.isNamed("numFmt") &&
                    xml.attribute("formatCode")
                            .compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                    plainFormats.insert(xml.attribute("numFmtId"));
        } else if (xml.isNamed("cellXfs")) {
            while (xml.nextChild(list))
                if (xml.isNamed("xf"))
                    formats_.push_back(formatBits(xml, plainFormats));
        }
    });
}

void Loader::countFormat(const QString& index, qint64 times)
{
    bool ok = false;
    const uint i = index.toUInt(&ok);
    // An absent style attribute does not parse as a number and an index past the list has no
    // format; neither counts as a loss.
    if (!ok || i >= formats_.size())
        return;
    // The two bits are counted apart, so one cell can add to both totals. With times = 4, a column
    // range of four adds four to each that applies.
    if (formats_[i] & NumberFormat)
        losses_.numberFormats += times;
    if (formats_[i] & Style)
        losses_.cellStyles += times;
}

void Loader::readSharedStrings(const QString& part)
{
    forEachEntry(part, [&](Xml& xml) {
        if (!xml.isNamed("si"))
            return;
        // Every <si> is counted and stored, even one with empty text, because cells refer to
        // strings by position.
        budget_.addSharedString();
        RichText r = richText(xml);
        // Shared text is charged to the budget once, here; readCell leaves it out when a cell uses
        // it.
        budget_.addText(r.text.size());
        shared_.push_back(std::move(r.text));
        sharedFormatted_.push_back(r.formatted);
    });
}

void Loader::readComments(const QString& part)
{
    forEachEntry(part, [&](Xml& xml) {
        // The author list is a sibling of the comment list and is passed over, as authors alone
        // are no loss.
        if (!xml.isNamed("commentList"))
            return;
        const int list = xml.depth();
        while (xml.nextChild(list))
            if (xml.isNamed("comment"))
                ++losses_.comments;
    });
}

void Loader::readActiveCell(Xml& xml, MemoryWorksheet& sheet)
{
    // The first sheet view only; its selection in the active pane, else its first selection.
    const int views = xml.depth();
    if (!xml.nextChild(views) || !xml.isNamed("sheetView"))
        return;
    QString pane;
    // Gathered first and chosen from afterwards, so the choice does not depend on whether <pane>
    // comes before the selections.
    std::vector<std::pair<QString, QString>> selections;
    const int view = xml.depth();
    while (xml.nextChild(view)) {
        if (xml.isNamed("pane"))
            pane = xml.attribute("activePane");
        else if (xml.isNamed("selection"))
            selections.emplace_back(xml.attribute("pane"), xml.attribute("activeCell"));
    }
    if (selections.empty())
        return;
    // With activePane "bottomLeft" and selections for "topRight" and "bottomLeft", the second one
    // wins. Without a pane, or with one that no selection names, the first selection stays.
    QString chosen = selections.front().second;
    for (const auto& [p, cell] : selections)
        if (!pane.isEmpty() && p == pane)
            chosen = cell;
    // A missing or malformed reference leaves the sheet's selection as it was, since a bad cursor
    // position is no reason to refuse the file.
    if (auto ref = parseCellRef(chosen))
        sheet.select(ref->row, ref->column);
}

// Collects the children of the <c> first, then turns them into a value according to the type.
// Styles and formulas are counted as losses before the check for an empty value, so a formatted
// cell without content still counts.
void Loader::readCell(Xml& xml, int row, int column, MemoryWorksheet& sheet)
{
    // The type and style belong to the <c> itself and must be read before nextChild moves to its
    // children.
    const QString type = xml.attribute("t");
    countFormat(xml.attribute("s"));
    bool formula = false;
    bool hasValue = false;
    QString raw;
    RichText inlineText;
    bool hasInline = false;
    const int cell = xml.depth();
    while (xml.nextChild(cell)) {
        if (xml.isNamed("v")) {
            raw = xml.text();
            hasValue = true;
        } else if (xml.isNamed("f")) {
            formula = true;
        } else if (xml.isNamed("is")) {
            inlineText = richText(xml);
            hasInline = true;
        }
    }
    if (formula)
        ++losses_.formulas;

    CellValue value;
    // The order of these cases matters: inline text comes before the check for a missing <v>,
    // because such a cell has none and would otherwise pass as empty.
    if (type == QLatin1String("inlineStr")) {
        if (inlineText.formatted)
            ++losses_.richTexts;
        value = CellValue::fromText(inlineText.text);
    } else if (hasInline && !hasValue) {
        value = CellValue::fromText(inlineText.text);
    } else if (!hasValue || raw.isEmpty()) {
        // An empty value (<v></v>, or a formula not yet calculated) is an empty cell.
    } else if (type == QLatin1String("s")) {
        bool ok = false;
        // The index is from zero and is checked against the strings already loaded, which is why
        // the shared strings must be read before any worksheet.
        const qsizetype index = raw.toLongLong(&ok);
        if (!ok || index < 0 || index >= static_cast<qsizetype>(shared_.size()))
            fail(path_,
                 QStringLiteral("a cell in %1 refers to a missing shared string").arg(xml.part()));
        // Counted per cell, not per string: one formatted string used by three cells adds three.
        if (sharedFormatted_[static_cast<size_t>(index)])
            ++losses_.richTexts;
        value = CellValue::fromText(shared_[static_cast<size_t>(index)]);
    } else if (type == QLatin1String("str")) {
        // Text in <v> has not gone through richText, so its escapes are decoded here.
        value = CellValue::fromText(unescapeXString(raw));
    } else if (type == QLatin1String("e") || type == QLatin1String("d")) {
        // Errors and dates are kept as their text, such as "#N/A". With a formula the cell is
        // already counted as a loss above, so it is not counted twice.
        if (!formula)
            ++losses_.typedValues;
        value = CellValue::fromText(unescapeXString(raw));
    } else if (type == QLatin1String("b")) {
        if (!formula)
            ++losses_.typedValues;
        value = CellValue::fromText(raw == QLatin1String("1") ? QStringLiteral("TRUE")
                                                              : QStringLiteral("FALSE"));
    } else {
        bool ok = false;
        const double number = raw.toDouble(&ok);
        if (!ok)
            fail(path_,
                 QStringLiteral("the number \"%1\" in %2 is not valid").arg(raw, xml.part()));
        value = CellValue::fromNumber(number);
    }
    // Empty cells are not stored and cost nothing in the budget; they are the cells that merely
    // carry a style.
    if (value.isEmpty())
        return;
    budget_.addCell();
    if (value.kind == CellValue::Kind::Text && type != QLatin1String("s"))
        budget_.addText(value.text.size());
    sheet.setCell(row, column, std::move(value));
}

void Loader::readSheetData(Xml& xml, MemoryWorksheet& sheet)
{
    // Rows and cells may leave out their reference; each then follows the one before it. Starting
    // from 0 makes the first row 1, and the column does the same within each row.
    int rowNumber = 0;
    const int data = xml.depth();
    while (xml.nextChild(data)) {
        if (!xml.isNamed("row"))
            continue;
        // A row beyond the sheet makes the next one beyond it too, without overflowing.
        const QString r = xml.attribute("r");
        // The attribute wins when present. One that is not a number gives 0, which the range check
        // below rejects for cells that have no reference of their own.
        rowNumber = !r.isEmpty() ? r.toInt() : std::min(rowNumber, MaxSheetRows) + 1;
        if (isTrue(xml.attribute("customHeight")) || isTrue(xml.attribute("hidden")))
            ++losses_.rowHeights;
        // A row format is one loss per row, however many cells the row holds.
        if (isTrue(xml.attribute("customFormat")))
            countFormat(xml.attribute("s"));
        int column = 0;
        const int row = xml.depth();
        while (xml.nextChild(row)) {
            if (!xml.isNamed("c"))
                continue;
            // A cell's own reference decides its row, but just for that cell; the next one without
            // a reference goes back to the number of its row.
            int cellRow = rowNumber;
            const QString ref = xml.attribute("r");
            if (!ref.isEmpty()) {
                const auto parsed = parseCellRef(ref);
                if (!parsed)
                    fail(path_, QStringLiteral("the cell reference \"%1\" in %2 is not valid")
                                    .arg(ref, xml.part()));
                cellRow = parsed->row;
                // The position is carried on, so a cell without a reference after C3 goes to
                // column 4.
                column = parsed->column;
            } else {
                ++column;
            }
            // Keeps rows and columns from 1 to the sheet's limits for everything readCell stores.
            // As it ends the load at the first column too far, the counter above cannot run on and
            // overflow.
            if (cellRow < 1 || cellRow > MaxSheetRows || column < 1 || column > MaxSheetColumns)
                fail(path_, QStringLiteral("a cell in %1 lies outside the sheet").arg(xml.part()));
            readCell(xml, cellRow, column, sheet);
        }
    }
}

void Loader::readWorksheet(const QString& part, MemoryWorksheet& sheet)
{
    // The relationships and comments come first, because looking up another part closes the one
    // being read; doing this inside the loop below would cut the worksheet off.
    for (const auto& rel : relationships(part)) {
        if (rel.isA("comments")) {
            readComments(rel.target);
        } else if (rel.isA("vmlDrawing")) {
            // The boxes of the comments, or form controls; counted with what they draw.
            markRead(rel.target);
        }
    }
    // The worksheet is streamed here without forEachEntry, so it has to be marked by hand or it
    // would be listed among the unread parts.
    markRead(part);
    Xml xml(package_, part, budget_);
    bool protectedSheet = false;
    while (xml.nextChild(0)) {
        const int root = xml.depth();
        while (xml.nextChild(root)) {
            if (xml.isNamed("sheetData")) {
                readSheetData(xml, sheet);
            } else if (xml.isNamed("sheetViews")) {
                readActiveCell(xml, sheet);
            } else if (xml.isNamed("sheetProtection")) {
                protectedSheet = isTrue(xml.attribute("sheet"));
            } else if (xml.isNamed("cols")) {
                const int cols = xml.depth();
                while (xml.nextChild(cols)) {
                    if (!xml.isNamed("col"))
                        continue;
                    // A missing or invalid bound gives 0 and is clamped. As max is never below
                    // min, the range holds at least one column and never more than the sheet has.
                    const int min = std::clamp(xml.attribute("min").toInt(), 1, MaxSheetColumns);
                    const int max = std::clamp(xml.attribute("max").toInt(), min, MaxSheetColumns);
                    // Counted per column: min 3 and max 5 add three widths, and a style on the
                    // range is counted three times as well.
                    if (isTrue(xml.attribute("customWidth")) || isTrue(xml.attribute("hidden")))
                        losses_.columnWidths += max - min + 1;
                    countFormat(xml.attribute("style"), max - min + 1);
                }
            } else {
                // Collections whose entries are each a loss.
                struct Entries {
                    const char* list;
                    const char* entry;
                    qint64 WorkbookLosses::*count;
                };
                // A further kind of collection needs just a row here: the list element, its entry,
                // and the counter that each entry raises.
                static constexpr Entries collections[] = {
                    {"mergeCells", "mergeCell", &WorkbookLosses::mergedRanges},
                    {"dataValidations", "dataValidation", &WorkbookLosses::dataValidations},
                    {"hyperlinks", "hyperlink", &WorkbookLosses::hyperlinks},
                };
                // Each of these elements is one loss in itself, whatever it contains, so its
                // children are not visited.
                if (xml.isNamed("conditionalFormatting")) {
                    ++losses_.conditionalFormats;
                    continue;
                }
                if (xml.isNamed("drawing")) {
                    ++losses_.drawings;
                    continue;
                }
                for (const auto& c : collections) {
                    if (!xml.isNamed(c.list))
                        continue;
                    const int list = xml.depth();
                    while (xml.nextChild(list))
                        if (xml.isNamed(c.entry))
                            ++(losses_.*c.count);
                }
            }
        }
    }
    // Protect the sheet only after its cells are in.
    sheet.setProtected(protectedSheet);
}

// Parts whose content the saved file holds again in its own way, or that only describe the
// parts read; none of them holds anything of the user's that the host drops.
bool rewrittenOnSave(const QString& lowerPart)
{
    // The names are in lower case and compared exactly, so the caller must pass a lower-case name.
    static const char* const exact[] = {"[content_types].xml", "_rels/.rels", "docprops/app.xml",
                                        "docprops/core.xml", "xl/calcchain.xml"};
    for (const char* p : exact)
        if (lowerPart == QLatin1String(p))
            return true;
    return lowerPart.startsWith(QLatin1String("xl/theme/"));
}

bool Loader::holdsEntries(const QString& part)
{
    Xml xml(package_, part, budget_);
    // The root element sits at depth 1, so the second call looks for its first child and stops
    // there.
    return xml.nextChild(0) && xml.nextChild(1);
}

// Must run after all sheets are read, since it takes every part not in read_ as a candidate. The
// .rels parts that were looked up are in that set too, through forEachEntry.
void Loader::countUnreadParts()
{
    // The list of names is complete before the loop starts, so holdsEntries can open a part
    // without disturbing a walk through the zip directory.
    for (const QString& part : package_.partNames()) {
        const QString lower = part.toLower();
        if (read_.contains(lower) || rewrittenOnSave(lower))
            continue;
        // Drawings are counted where the sheet names them; the charts, pictures and relations
        // they hold go with them.
        if (lower.startsWith(QLatin1String("xl/drawings/")) ||
            lower.startsWith(QLatin1String("xl/media/")))
            continue;
        if (lower.startsWith(QLatin1String("xl/charts/"))) {
            // "xl/charts/chart1.xml" counts as a chart; its companions, such as
            // "xl/charts/style1.xml", are skipped without a count.
            if (lower.startsWith(QLatin1String("xl/charts/chart")) &&
                !lower.contains(QLatin1String("/_rels/")))
                ++losses_.charts;
            continue;
        }
        if (lower == QLatin1String("docprops/custom.xml") && !holdsEntries(part))
            continue;
        // Reported with the name as stored, not the lower-case one used for comparing.
        losses_.otherParts << part;
    }
}

void Loader::load()
{
    // The usual name serves when the package does not name its main part; a relationship of type
    // officeDocument overrides it.
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    for (const auto& rel : relationships(QString()))
        if (rel.isA("officeDocument"))
            workbookPart = rel.target;
    const auto rels = relationships(workbookPart);
    // Both must be complete before the first worksheet, as cells look up strings and formats by
    // index. Neither needs the other, so the hash order does no harm.
    for (const auto& rel : rels) {
        if (rel.isA("sharedStrings"))
            readSharedStrings(rel.target);
        else if (rel.isA("styles"))
            readStyles(rel.target);
    }

    struct SheetEntry {
        QString name;
        Relationship rel;
    };
    // The sheets are noted now and read after the workbook part is done, because opening a
    // worksheet would close this part in the middle of its list.
    std::vector<SheetEntry> entries;
    int activeTab = 0;
    const bool found = forEachEntry(workbookPart, [&](Xml& xml) {
        const int list = xml.depth();
        if (xml.isNamed("sheets")) {
            while (xml.nextChild(list)) {
                if (!xml.isNamed("sheet"))
                    continue;
                const QString state = xml.attribute("state");
                if (!state.isEmpty() && state != QLatin1String("visible"))
                    ++losses_.hiddenSheets;
                const QString name = xml.attribute("name");
                budget_.addText(name.size());
                // An id without a relationship gives an empty one, whose type matches no kind of
                // sheet; the loop below then reports that the sheet has no part.
                entries.push_back({name, rels.value(xml.attribute("id"))});
            }
        } else if (xml.isNamed("definedNames")) {
            while (xml.nextChild(list))
                if (xml.isNamed("definedName"))
                    ++losses_.definedNames;
        } else if (xml.isNamed("bookViews")) {
            // Just the first workbook view is looked at, as the host has a single active sheet.
            if (xml.nextChild(list) && xml.isNamed("workbookView"))
                activeTab = xml.attribute("activeTab").toInt();
        }
    });
    if (!found)
        fail(path_, QStringLiteral("the part %1 is missing").arg(workbookPart));

    book_.setName(QFileInfo(path_).fileName());
    book_.setPath(path_);
    QSet<QString> sheetParts;
    // Each entry adds one sheet or ends the load, so in a book that starts empty the positions
    // match those in the file, and activeTab can be used as an index.
    for (const auto& [name, rel] : entries) {
        if (rel.isA("chartsheet") || rel.isA("dialogsheet")) {
            // The host keeps the sheet, but not the chart it shows (counted with the charts).
            markRead(rel.target);
            markRead(relsOf(rel.target));
            book_.addChartSheet(name);
        } else if (rel.isA("worksheet")) {
            // Each part is read once: a sheet list naming one part many times would otherwise
            // cost a copy of the part per name.
            if (sheetParts.contains(rel.target.toLower()))
                fail(path_, QStringLiteral("the sheet \"%1\" names the part %2 of an earlier "
                                           "sheet")
                                .arg(name, rel.target));
            sheetParts.insert(rel.target.toLower());
            readWorksheet(rel.target, *book_.addWorksheet(name));
        } else {
            fail(path_, QStringLiteral("the sheet \"%1\" has no part").arg(name));
        }
    }
    if (book_.sheets().empty())
        fail(path_, QStringLiteral("the workbook has no sheets"));
    // An index outside the list falls back to the first sheet, which exists after the check above.
    book_.activateSheet(
        activeTab >= 0 && activeTab < static_cast<int>(book_.sheets().size()) ? activeTab : 0);
    countUnreadParts();
    book_.setLosses(std::move(losses_));
}

} // namespace

// The book is filled while the file is read, so an error can leave it partly filled; a caller that
// catches one should discard the book.
void loadXlsx(MemoryWorkbook& book, const QString& path, const xlsx::Limits& limits)
{
    if (!QFileInfo(path).isFile())
        fail(path, QStringLiteral("no such file"));
    // Running out of memory becomes the same kind of error as a bad file, so callers have one
    // failure to handle.
    try {
        Loader(book, path, limits).load();
    } catch (const std::bad_alloc&) {
        fail(path, QStringLiteral("there is not enough memory to load it"));
    }
}

} // namespace nlw::host
