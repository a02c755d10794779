#include "ui/Accessibility.h"

#include "base/Trim.h"
#include "ui/Controls.h"

#include <QWidget>

namespace nlw::ui {

QString accessibleCaption(const QString& caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                out += caption[++i];
            continue;
        }
        out += caption[i];
    }
    // Blanks around a caption ("Value : ") are layout, not name.
    return trimBlanks(out);
}

void nameAfter(QWidget* control, const QWidget* label)
{
    nameAs(control, caption(label));
}

void nameAs(QWidget* control, const QString& text)
{
    if (control)
        control->setAccessibleName(accessibleCaption(text));
}

} // namespace nlw::ui
