#pragma once
// The resource-client components as their callers see them: fonts (clsFont), the shared texts
// (clsResource) and the wizard's text table source (clsVqResource). Callers create them by
// ProgID (ResourceProgIds.h) for one batch of calls; members fail by throwing ComponentError.
#include "host/ComponentRegistry.h"

#include <QString>
#include <cstdint>

class QWidget;

namespace nlw::host {

class clsFont : public Component {
public:
    // Gives every control of the form the dialog font.
    virtual void Set_Font(QWidget* form) = 0;
};

class clsResource : public Component {
public:
    // True, with the text, when the component holds a text for the id.
    virtual bool GetText(QString& text, std::int16_t id) = 0;
};

class clsVqResource : public Component {
public:
    // True, with the text, when the component holds a text for the id; id is left unchanged.
    virtual bool GetText(QString& text, std::int16_t& id) = 0;
};

// Put our implementations into the component registry (again, replacing what is there). A
// program installs only those it uses: logicwiz's texts command the text components alone.
void installResourceTextComponents(); // clsResource, clsVqResource
void installFontComponent();          // clsFont

} // namespace nlw::host
