#pragma once
// Outside components are created by ProgID, as the wizard's hosts expect, from one registry.
// Our own implementations are put in by the library's start-up (library/LibraryStart.h); tests
// register failing stand-ins under the same ProgID to reach the "cannot be created" and
// failing-call paths.
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace nlw::host {

// A component that cannot be created, or a member call that fails.
class ComponentError : public std::runtime_error {
public:
    explicit ComponentError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Base of every component; the members are on the interfaces that derive from it.
class Component {
public:
    virtual ~Component() = default;
};

class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    static ComponentRegistry& instance();

    // Registers (or replaces) the factory for a ProgID. ProgIDs compare case-insensitively.
    void add(const QString& progId, Factory factory);
    void remove(const QString& progId);
    bool contains(const QString& progId) const;
    // The factory registered for a ProgID, or an empty one.
    Factory factory(const QString& progId) const;

    // Creates a fresh instance; throws ComponentError when the ProgID is unknown or its
    // factory fails.
    std::shared_ptr<Component> create(const QString& progId) const;

private:
    // ProgIDs compare case-insensitively, without a lower-cased copy on every lookup.
    struct CaseInsensitiveLess {
        bool operator()(const QString& a, const QString& b) const
        {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        }
    };
    mutable std::mutex mutex_;
    std::map<QString, Factory, CaseInsensitiveLess> factories_;
};

// Creates the component and checks that it offers interface T.
template <class T> std::shared_ptr<T> createComponent(const QString& progId)
{
    auto component = ComponentRegistry::instance().create(progId);
    auto typed = std::dynamic_pointer_cast<T>(component);
    if (!typed)
        throw ComponentError(
            QStringLiteral("component %1 does not offer the expected interface").arg(progId));
    return typed;
}

// Puts a stand-in under a ProgID for the lifetime of the guard, then restores what was there.
class ScopedComponentOverride {
public:
    ScopedComponentOverride(const QString& progId, ComponentRegistry::Factory factory);
    ~ScopedComponentOverride();
    ScopedComponentOverride(const ScopedComponentOverride&) = delete;
    ScopedComponentOverride& operator=(const ScopedComponentOverride&) = delete;

private:
    QString progId_;
    ComponentRegistry::Factory previous_;
};

} // namespace nlw::host
