#pragma once
// The forms of one thread: each form exists at most once per thread. Touching a form that is
// not loaded loads it (construction, then its Form_Load); unloading runs its Form_Unload, hides
// it, forgets it and destroys it, with everything set on it, once control is back in the
// event loop (a form often unloads itself from one of its own handlers).
#include "ui/Form.h"

#include <memory>
#include <typeindex>
#include <vector>

namespace nlw::ui {

class FormRegistry {
public:
    // This thread's registry.
    static FormRegistry& current();

    // The loaded form of type T, loading it first when it is not loaded.
    template <class T> T& form()
    {
        if (auto* loaded = find(typeid(T)))
            return static_cast<T&>(*loaded);
        auto created = std::make_unique<T>();
        T& ref = *created;
        // Registered before its load runs, so that the load may touch the form itself.
        insert(typeid(T), std::move(created));
        ref.runLoad();
        return ref;
    }

    // The loaded form of type T, or nullptr; never loads.
    template <class T> T* loaded() { return static_cast<T*>(find(typeid(T))); }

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

    ~FormRegistry();

private:
    Form* find(std::type_index type) const;
    void insert(std::type_index type, std::unique_ptr<Form> form);

    struct Entry {
        std::type_index type;
        std::unique_ptr<Form> form;
    };
    std::vector<Entry> entries_;
};

// Shorthands on this thread's registry.
template <class T> T& form()
{
    return FormRegistry::current().form<T>();
}
template <class T> T* loadedForm()
{
    return FormRegistry::current().loaded<T>();
}
template <class T> bool isLoaded()
{
    return loadedForm<T>() != nullptr;
}
template <class T> void unloadForm()
{
    FormRegistry::current().unload<T>();
}
inline void unloadForm(Form& form)
{
    FormRegistry::current().unload(form);
}

} // namespace nlw::ui
