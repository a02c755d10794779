// Our resource components for the shared texts and the text table, reading the texts of the
// user's locale at creation; every instance of the same installation answers the same texts.
#include "base/Logging.h"
#include "host/LibraryFolder.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceTextFile.h"

#include <QSet>

#include <mutex>

namespace nlw::host {

namespace {

bool lookUp(const QHash<std::int16_t, QString>& texts, std::int16_t id, QString& text)
{
    auto it = texts.constFind(id);
    if (it == texts.constEnd())
        return false;
    text = *it;
    return true;
}

class SharedResource final : public clsResource {
public:
    SharedResource() : texts_(loadResourceTexts(dataFolder()).shared) {}
    bool GetText(QString& text, std::int16_t id) override { return lookUp(texts_, id, text); }

private:
    QHash<std::int16_t, QString> texts_;
};

// What the loading absorbed: a refused file, a composed text borrowed from English. Each once a
// process, as every range of the text table creates a component of its own.
const ResourceTexts& logged(const ResourceTexts& texts)
{
    static std::mutex guard; // wizards of several threads load their tables side by side
    static QSet<QString> said;
    const std::lock_guard lock(guard);
    const auto once = [](const QString& message) {
        if (!said.contains(message)) {
            said.insert(message);
            qCWarning(logCatalogue).noquote() << message;
        }
    };
    for (const QString& problem : texts.problems)
        once(QStringLiteral("a texts file is refused: ") + problem);
    for (const BorrowedText& b : texts.borrowed)
        once(QStringLiteral("%1 has no text %2, %3; %4")
                 .arg(texts.file, QString::number(b.id), b.role,
                      b.from.isEmpty() ? QStringLiteral("the English texts lack it too")
                                       : QStringLiteral("the English \"%1\" is used").arg(b.text)));
    return texts;
}

class LogicResource final : public clsVqResource {
public:
    LogicResource() : texts_(logged(loadResourceTexts(dataFolder())).logic) {}
    bool GetText(QString& text, std::int16_t& id) override { return lookUp(texts_, id, text); }

private:
    QHash<std::int16_t, QString> texts_;
};

} // namespace

void installResourceTextComponents()
{
    auto& registry = ComponentRegistry::instance();
    registry.add(QStringLiteral("Zu7ResCltShr50.clsResource"),
                 [] { return std::make_shared<SharedResource>(); });
    registry.add(QStringLiteral("Zu7ResCltLgc50.clsVqResource"),
                 [] { return std::make_shared<LogicResource>(); });
}

} // namespace nlw::host
