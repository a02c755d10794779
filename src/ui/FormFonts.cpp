#include "ui/FormFonts.h"

#include "base/Logging.h"
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceProgIds.h"
#include "ui/Form.h"

namespace nlw::ui {

void applyFormFonts(Form& form, const QString& versionSuffix)
{
    try {
        // One instance for this form's load, released at the end of the step.
        auto font = host::createComponent<host::clsFont>(host::fontProgId(versionSuffix));
        font->Set_Font(&form);
    } catch (const host::ComponentError& e) {
        // Nothing handles a missing font component: the form keeps its own fonts.
        qCWarning(logForms) << form.objectName() << "keeps its own fonts:" << e.what();
    }
}

} // namespace nlw::ui
