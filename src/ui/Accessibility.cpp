#include "ui/Accessibility.h"

#include "base/Trim.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QLineEdit>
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
    if (!control)
        return;
    control->setAccessibleName(accessibleCaption(text));
    // An editable combo box's field takes the focus itself.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->setAccessibleName(accessibleCaption(text));
}

} // namespace nlw::ui
