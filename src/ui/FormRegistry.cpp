#include "ui/FormRegistry.h"

#include <QCoreApplication>

#include <algorithm>

namespace nlw::ui {

FormRegistry& FormRegistry::of(WizardSession& session)
{
    if (!session.forms())
        session.setForms(std::make_unique<FormRegistry>(session));
    // The session's forms are only ever this registry.
    return static_cast<FormRegistry&>(*session.forms());
}

Form* FormRegistry::find(std::type_index type) const
{
    for (const auto& entry : entries_) {
        if (entry.type == type)
            return entry.form.get();
    }
    return nullptr;
}

void FormRegistry::insert(std::type_index type, std::unique_ptr<Form> form)
{
    entries_.push_back({type, std::move(form)});
}

void FormRegistry::unload(Form& form)
{
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&form](const Entry& e) { return e.form.get() == &form; });
    if (it == entries_.end() || form.isUnloading())
        return;
    // Forgotten first: from here on, touching the form loads a fresh one.
    std::unique_ptr<Form> owned = std::move(it->form);
    entries_.erase(it);
    owned->beginUnload();
    std::erase_if(unloading_, [](const QPointer<Form>& f) { return f.isNull(); });
    unloading_.emplace_back(owned.get());
    // The form may be running one of its own handlers (a button's click, its modal loop):
    // it goes once control is back in the event loop.
    owned.release()->deleteLater();
}

void FormRegistry::unloadAll()
{
    while (!entries_.empty())
        unload(*entries_.back().form);
}

std::vector<Form*> FormRegistry::loadedForms() const
{
    std::vector<Form*> forms;
    for (const auto& entry : entries_)
        forms.push_back(entry.form.get());
    return forms;
}

bool FormRegistry::anyShown() const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const Entry& e) { return e.form->isVisible(); });
}

bool FormRegistry::idle() const
{
    return entries_.empty() && std::all_of(unloading_.begin(), unloading_.end(),
                                           [](const QPointer<Form>& f) { return f.isNull(); });
}

FormRegistry::~FormRegistry()
{
    // Widgets cannot outlive the application object; after it has gone, let the process take
    // the memory back instead of deleting widgets without a GUI.
    if (!QCoreApplication::instance()) {
        for (auto& entry : entries_)
            (void)entry.form.release();
        return;
    }
    // The session goes with the registry: forms still waiting for their deletion would read
    // it afterwards.
    for (const QPointer<Form>& form : unloading_)
        delete form.data();
    // The last loaded first, as unloadAll goes.
    while (!entries_.empty())
        entries_.pop_back();
}

} // namespace nlw::ui
