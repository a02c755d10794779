/*
 * Maps ProgIDs to factories behind one mutex and builds components on request.
 * ScopedComponentOverride swaps a factory in and later puts the earlier one back through the same
 * public calls.
 */
#include "host/ComponentRegistry.h"

namespace nlw::host {

ComponentRegistry& ComponentRegistry::instance()
{
    // Built on first use, so registrars that run at load time find it ready whatever order the
    // translation units start in.
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::add(const QString& progId, Factory factory)
{
    std::lock_guard lock(mutex_);
    factories_[progId] = std::move(factory);
}

void ComponentRegistry::remove(const QString& progId)
{
    std::lock_guard lock(mutex_);
    factories_.erase(progId);
}

bool ComponentRegistry::contains(const QString& progId) const
{
    std::lock_guard lock(mutex_);
    return factories_.count(progId) != 0;
}

std::shared_ptr<Component> ComponentRegistry::create(const QString& progId) const
{
    Factory factory;
    {
        std::lock_guard lock(mutex_);
        auto it = factories_.find(progId);
        if (it == factories_.end())
            throw ComponentError(
                QStringLiteral("component %1 cannot be created: no such ProgID").arg(progId));
        // Copied so that it can run after the lock is released: a factory that itself calls the
        // registry would otherwise lock the non-recursive mutex twice.
        factory = it->second;
    }
    std::shared_ptr<Component> component;
    try {
        component = factory ? factory() : nullptr;
    } catch (const ComponentError&) {
        // Passed on unchanged; the next handler would otherwise catch it too and wrap its message.
        throw;
    } catch (const std::exception& e) {
        throw ComponentError(QStringLiteral("component %1 cannot be created: %2")
                                 .arg(progId, QString::fromUtf8(e.what())));
    }
    if (!component)
        throw ComponentError(QStringLiteral("component %1 cannot be created").arg(progId));
    return component;
}

ComponentRegistry::Factory ComponentRegistry::factory(const QString& progId) const
{
    std::lock_guard lock(mutex_);
    auto it = factories_.find(progId);
    return it == factories_.end() ? Factory() : it->second;
}

ScopedComponentOverride::ScopedComponentOverride(const QString& progId,
                                                 ComponentRegistry::Factory factory)
    : progId_(progId), previous_(ComponentRegistry::instance().factory(progId))
{
    // The initialiser list has already read the earlier factory, which this call replaces.
    ComponentRegistry::instance().add(progId, std::move(factory));
}

ScopedComponentOverride::~ScopedComponentOverride()
{
    // An empty previous_ stands for a ProgID that had no factory. Nested overrides of one ProgID
    // must end in reverse order, or an outdated factory comes back.
    if (previous_)
        ComponentRegistry::instance().add(progId_, previous_);
    else
        ComponentRegistry::instance().remove(progId_);
}

} // namespace nlw::host
