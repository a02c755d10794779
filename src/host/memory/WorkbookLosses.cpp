/*
 * Tells whether a load left anything behind and words it for a message. The table Kinds ties each
 * counter to its singular and plural noun, and both methods walk it, so a counter missing from it
 * would neither stop a save nor be named. Unread parts are a list of names, not a counter, and are
 * handled apart.
 */
#include "host/memory/WorkbookLosses.h"

namespace nlw::host {

namespace {

struct Counted {
    // A pointer to member, so one constant table serves whichever object the method runs on.
    qint64 WorkbookLosses::*count;
    const char* one;
    const char* many;
};

// The order here is the order in the message.
constexpr Counted Kinds[] = {
    {&WorkbookLosses::formulas, "formula", "formulas"},
    {&WorkbookLosses::numberFormats, "number format", "number formats"},
    {&WorkbookLosses::cellStyles, "cell style", "cell styles"},
    {&WorkbookLosses::richTexts, "rich text", "rich texts"},
    {&WorkbookLosses::typedValues, "logical, error or date value", "logical, error or date values"},
    {&WorkbookLosses::mergedRanges, "merged range", "merged ranges"},
    {&WorkbookLosses::columnWidths, "column width", "column widths"},
    {&WorkbookLosses::rowHeights, "row height", "row heights"},
    {&WorkbookLosses::hiddenSheets, "hidden sheet", "hidden sheets"},
    {&WorkbookLosses::definedNames, "defined name", "defined names"},
    {&WorkbookLosses::comments, "comment", "comments"},
    {&WorkbookLosses::dataValidations, "data validation", "data validations"},
    {&WorkbookLosses::conditionalFormats, "conditional format", "conditional formats"},
    {&WorkbookLosses::hyperlinks, "hyperlink", "hyperlinks"},
    {&WorkbookLosses::drawings, "drawing", "drawings"},
    {&WorkbookLosses::charts, "chart", "charts"},
};

constexpr int PartsSpeltOut = 3;

} // namespace

bool WorkbookLosses::isEmpty() const
{
    for (const auto& kind : Kinds)
        if (this->*kind.count != 0)
            return false;
    return otherParts.isEmpty();
}

QString WorkbookLosses::describe() const
{
    QStringList items;
    for (const auto& kind : Kinds) {
        const qint64 n = this->*kind.count;
        // Zero counts are left out: 3 formulas and 1 merged range read "3 formulas, 1 merged
        // range".
        if (n != 0)
            items << QStringLiteral("%1 %2").arg(n).arg(
                QString::fromLatin1(n == 1 ? kind.one : kind.many));
    }
    if (!otherParts.isEmpty()) {
        QStringList named = otherParts.mid(0, PartsSpeltOut);
        if (otherParts.size() > PartsSpeltOut)
            named << QStringLiteral("…");
        // The count covers all parts even when the names are cut: a to e give "5 unread parts (a,
        // b, c, …)". The names are filled in last, so a "%1" in one is not taken for a
        // placeholder.
        items << QStringLiteral("%1 %2 (%3)")
                     .arg(otherParts.size())
                     .arg(otherParts.size() == 1 ? QStringLiteral("unread part")
                                                 : QStringLiteral("unread parts"))
                     .arg(named.join(QStringLiteral(", ")));
    }
    return items.join(QStringLiteral(", "));
}

} // namespace nlw::host
