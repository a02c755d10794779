// Our resource components for the shared texts and the text table, reading the texts of the
// user's locale at creation; every instance of the same installation answers the same texts.
#include "host/LibraryFolder.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceTextFile.h"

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

class LogicResource final : public clsVqResource {
public:
    LogicResource() : texts_(loadResourceTexts(dataFolder()).logic) {}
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
