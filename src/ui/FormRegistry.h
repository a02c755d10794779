#pragma once
// The forms of one wizard session: each form exists at most once per session, made with the
// session it serves. Touching a form that is not loaded loads it (construction, then its
// Form_Load); unloading runs its Form_Unload, hides it, forgets it and destroys it, with
// everything set on it, once control is back in the event loop (a form often unloads itself
// from one of its own handlers). The session owns its registry (WizardSession::forms()).
#include "entry/WizardSession.h"
#include "ui/Form.h"

#include <QPointer>

#include <memory>
#include <typeindex>
#include <vector>

namespace nlw::ui {

class FormRegistry final : public SessionForms {
public:
    explicit FormRegistry(WizardSession& session) : session_(session) {}
    ~FormRegistry() override;
    FormRegistry(const FormRegistry&) = delete;
    FormRegistry& operator=(const FormRegistry&) = delete;

    // The registry of the session, made on first use.
    static FormRegistry& of(WizardSession& session);

    // The loaded form of type T, loading it first when it is not loaded.
    template <class T> T& form()
    {
        if (auto* loaded = find(typeid(T)))
            return static_cast<T&>(*loaded);
        auto created = std::make_unique<T>(session_);
        T& ref = *created;
        // Registered before its load runs, so that the load may touch the form itself.
        insert(typeid(T), std::move(created));
        ref.runLoad();
        return ref;
    }

    // The loaded form of type T, or nullptr; never loads.
    template <class T> T* loaded() const { return static_cast<T*>(find(typeid(T))); }

    // Unloads the form; nothing when it is not loaded or already unloading.
    void unload(Form& form);
    template <class T> void unload()
    {
        if (auto* f = find(typeid(T)))
            unload(*f);
    }
    // Unloads every form, the last loaded first.
    void unloadAll();
    // The loaded forms, in load order.
    std::vector<Form*> loadedForms() const;

    bool anyShown() const override;
    bool idle() const override;

private:
    Form* find(std::type_index type) const;
    void insert(std::type_index type, std::unique_ptr<Form> form);

    struct Entry {
        std::type_index type;
        std::unique_ptr<Form> form;
    };
    WizardSession& session_;
    std::vector<Entry> entries_;
    // Unloaded forms that are still to be destroyed; they still read the session.
    std::vector<QPointer<Form>> unloading_;
};

// Shorthands on a session's registry.
template <class T> T& form(WizardSession& session)
{
    return FormRegistry::of(session).form<T>();
}
template <class T> T* loadedForm(WizardSession& session)
{
    return FormRegistry::of(session).loaded<T>();
}
template <class T> bool isLoaded(WizardSession& session)
{
    return loadedForm<T>(session) != nullptr;
}
template <class T> void unloadForm(WizardSession& session)
{
    FormRegistry::of(session).unload<T>();
}
// Unloads the form from the registry of its session.
inline void unloadForm(Form& form)
{
    FormRegistry::of(form.session()).unload(form);
}

} // namespace nlw::ui
