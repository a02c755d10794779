/*
 * Reads numbered texts from resource components into a session. loadTextTable first reads eight
 * headers into counts and then fills a fresh table block by block through addRange, which
 * loadTextRange uses to extend the present table. Helpers report trouble by throwing, and the
 * three loaders catch it, log a warning and keep what was stored up to then. The component names
 * come from the session's versionSuffix, so that must hold its value before a load.
 */
#include "text/TextLoading.h"

#include "base/Logging.h"
#include "base/Trim.h"
#include "entry/WizardSession.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceProgIds.h"

#include <QRegularExpression>
#include <array>

namespace nlw {

namespace {

bool fits16(int value)
{
    return value >= INT16_MIN && value <= INT16_MAX;
}

std::shared_ptr<host::clsVqResource> createTextSource(const WizardSession& session)
{
    return host::createComponent<host::clsVqResource>(
        host::vqResourceProgId(session.versionSuffix));
}

// The range loop, raising ComponentError on the first failure.
void addRange(WizardSession& session, int first, int last)
{
    if (!fits16(first) || !fits16(last))
        throw host::ComponentError(QStringLiteral("text id beyond the 16-bit range"));
    // One instance for the range, created even when the range is empty.
    auto source = createTextSource(session);
    TextTable& table = session.textTable;
    // An int counter can step past 32767; a 16-bit one would wrap there and never end the loop.
    for (int value = first; value <= last; ++value) {
        auto id = static_cast<std::int16_t>(value);
        QString text;
        if (!source->GetText(text, id))
            text.clear();
        if (!table.add(QString::number(value), text))
            throw host::ComponentError(QStringLiteral("text id %1 is loaded twice").arg(value));
    }
}

} // namespace

// For example, "+120" gives 120, while "12a" fails the pattern and "40000" passes it but not
// fits16.
std::optional<std::int16_t> parseHeaderCount(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    const QString digits = trimBlanks(text);
    if (!whole.match(digits).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok || !fits16(value))
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

void loadSharedSettings(WizardSession& session)
{
    try {
        auto source =
            host::createComponent<host::clsResource>(host::resourceProgId(session.versionSuffix));
        QString text;
        if (source->GetText(text, 1))
            session.messageTitlePrefix = text;
        // Emptied so that text 1 cannot carry over into the second read.
        text.clear();
        if (source->GetText(text, 2))
            session.messageTitleText = text;
    } catch (const std::exception& e) {
        // The titles keep what they held; nothing is reported to the user.
        qCWarning(logCatalogue) << "the message titles are not loaded:" << e.what();
    }
}

bool loadTextTable(WizardSession& session, std::int16_t headerId, std::int16_t firstBlockId)
{
    try {
        std::array<int, 8> counts{};
        {
            auto source = createTextSource(session);
            for (int k = 0; k < 8; ++k) {
                const int value = headerId + k;
                if (!fits16(value))
                    throw host::ComponentError(QStringLiteral("header id beyond 16 bits"));
                auto id = static_cast<std::int16_t>(value);
                QString text;
                // A header the component lacks leaves its count at 0, which makes its block empty.
                if (!source->GetText(text, id))
                    continue;
                const auto count = parseHeaderCount(text);
                if (!count)
                    throw host::ComponentError(
                        QStringLiteral("header %1 is not a count").arg(value));
                counts[static_cast<size_t>(k)] = *count;
            }
        }
        // addRange refuses ids that are already present, so a reload has to start from an empty
        // table.
        session.textTable = TextTable();
        addRange(session, firstBlockId - 1, firstBlockId - 1);
        for (int k = 1; k <= 7; ++k) {
            // With firstBlockId 2001 and a count of 61 in the last header, block 7 runs from 2601
            // to 2661. A count above 100 in an earlier block reaches into the next one, and
            // loading fails there if that block has texts too, since its first id is already
            // taken.
            const int first = firstBlockId + 100 * (k - 1);
            addRange(session, first, first + counts[static_cast<size_t>(k)] - 1);
        }
        return true;
    } catch (const std::exception& e) {
        qCWarning(logCatalogue) << "the text table is not loaded:" << e.what();
        return false;
    }
}

bool loadTextRange(WizardSession& session, std::int16_t first, std::int16_t last)
{
    try {
        addRange(session, first, last);
        return true;
    } catch (const std::exception& e) {
        qCWarning(logCatalogue) << "texts" << first << "to" << last
                                << "are not loaded:" << e.what();
        return false;
    }
}

} // namespace nlw
