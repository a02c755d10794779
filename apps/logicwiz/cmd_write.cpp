// logicwiz write: writes a text into a workbook with SaveFuncWiz, called late-bound by name as a
// host calls it, and saves the result as .xlsx.
#include "Command.h"

#include "entry/Dispatch.h"
#include "host/memory/CellReference.h"
#include "host/memory/MemoryApplication.h"

#include <QTextStream>

#include <cstdio>
#include <optional>

namespace logicwiz {

namespace {

const char* const WriteUsage = "write --mode M --text TEXT --cell REF [--sheet NAME] "
                               "[--in BOOK.xlsx] --out OUT.xlsx";

int badArguments(const QString& why)
{
    QTextStream err(stderr);
    err << "logicwiz write: " << why << "\n";
    err << "usage: logicwiz " << WriteUsage << "\n";
    return 1;
}

int automationFailure(const QString& message)
{
    QTextStream(stderr) << "logicwiz write: " << message << "\n";
    return 2;
}

// \n, \t, \r and \\ stand for LF, TAB, CR and a backslash; any other escape is refused.
std::optional<QString> unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\') {
            out += text[i];
            continue;
        }
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u't':
            out += u'\t';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        default:
            out += ch;
        }
    }
    return out;
}

int runWrite(const QStringList& args)
{
    std::optional<QString> mode, text, cell, sheet, in, out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        std::optional<QString>* slot = option == QLatin1String("--mode")    ? &mode
                                       : option == QLatin1String("--text")  ? &text
                                       : option == QLatin1String("--cell")  ? &cell
                                       : option == QLatin1String("--sheet") ? &sheet
                                       : option == QLatin1String("--in")    ? &in
                                       : option == QLatin1String("--out")   ? &out
                                                                            : nullptr;
        if (!slot)
            return badArguments(QStringLiteral("unknown argument \"%1\"").arg(option));
        if (i + 1 >= args.size())
            return badArguments(QStringLiteral("%1 needs a value").arg(option));
        if (slot->has_value())
            return badArguments(QStringLiteral("%1 is given twice").arg(option));
        *slot = args[++i];
    }
    if (!mode || !text || !cell || !out)
        return badArguments(QStringLiteral("--mode, --text, --cell and --out are required"));
    if (out->isEmpty())
        return badArguments(QStringLiteral("--out needs a file name"));
    const auto unescaped = unescape(*text);
    if (!unescaped)
        return badArguments(QStringLiteral("--text: only \\n, \\t, \\r and \\\\ are escapes"));
    const auto ref = nlw::host::parseCellRef(*cell);
    if (!ref)
        return badArguments(QStringLiteral("--cell \"%1\" is not a cell such as B5").arg(*cell));

    using namespace nlw::automation;
    try {
        auto app = nlw::host::MemoryApplication::create();
        auto book = in ? app->openWorkbook(*in) : app->newWorkbook({QStringLiteral("Sheet1")});
        if (sheet)
            book->activateSheet(*sheet);
        // The writer is reached through a worksheet of the application; the active sheet when
        // it is one, so that a chart sheet fails in the writer as it would for a host.
        auto target = book->activeWorksheet();
        if (target) {
            target->select(ref->row, ref->column);
        } else {
            for (const auto& s : book->sheets())
                if ((target = std::dynamic_pointer_cast<nlw::host::MemoryWorksheet>(s)))
                    break;
        }

        auto wizard = createObject(QStringLiteral("Zu7LogicFuncWiz50.clsZuLogicFuncWiz"));
        QString callerText = *unescaped;
        QString callerMode = *mode;
        std::vector<Variant> callArgs{
            Variant::stringRef(&callerText), Variant::stringRef(&callerMode),
            Variant(std::shared_ptr<nlw::host::Workbook>(book)),
            target ? Variant(std::shared_ptr<nlw::host::Worksheet>(target)) : Variant()};
        wizard->invoke(wizard->idOfName(QStringLiteral("SaveFuncWiz")), InvokeMethod, callArgs);

        book->saveAs(*out);
        QTextStream(stdout) << escape(callerText) << "\n";
        return 0;
    } catch (const nlw::AutomationError& e) {
        return automationFailure(e.message());
    }
}

} // namespace

LOGICWIZ_COMMAND("write",
                 "write --mode M --text TEXT --cell REF [--sheet NAME] [--in BOOK.xlsx] "
                 "--out OUT.xlsx   write a text with SaveFuncWiz",
                 runWrite);

} // namespace logicwiz
