/*
 * Builds the dialog font from a setting and applies it to a form and the widgets below it.
 * Set_Font reads the setting afresh on each call, so one form gets one consistent base font.
 */
#include "host/components/ResourceFont.h"

#include "base/Trim.h"
#include "host/components/ResourceComponents.h"

#include <QApplication>
#include <QWidget>

namespace nlw::host {

QFont dialogFontFrom(const QString& setting, const QFont& base)
{
    QFont font = base;
    const QString family = trimBlanks(setting.section(u',', 0, 0));
    if (!family.isEmpty())
        font.setFamilies({family});
    bool ok = false;
    const double points = trimBlanks(setting.section(u',', 1, 1)).toDouble(&ok);
    // A size that is missing, not a number or outside this range leaves the base size, and the
    // family is still taken: "Sans,11" gives Sans at 11 points, "Sans,0" gives Sans at the base
    // size.
    if (ok && points > 0 && points <= 200)
        font.setPointSizeF(points);
    return font;
}

QFont dialogFont()
{
    return dialogFontFrom(qEnvironmentVariable("NLW_DIALOG_FONT"), QApplication::font());
}

namespace {

class SharedFont final : public clsFont {
public:
    void Set_Font(QWidget* form) override
    {
        if (!form)
            return;
        const QFont base = dialogFont();
        apply(form, base);
        // findChildren searches recursively, so controls nested in frames are reached too.
        for (QWidget* control : form->findChildren<QWidget*>())
            apply(control, base);
    }

private:
    // A control keeps its own emphasis (bold frames, italic notes); family and size follow
    // the dialog font.
    static void apply(QWidget* control, const QFont& base)
    {
        QFont font = base;
        font.setBold(control->font().bold());
        font.setItalic(control->font().italic());
        font.setUnderline(control->font().underline());
        control->setFont(font);
    }
};

} // namespace

void installFontComponent()
{
    ComponentRegistry::instance().add(QStringLiteral("Zu7ResCltShr50.clsFont"),
                                      [] { return std::make_shared<SharedFont>(); });
}

} // namespace nlw::host
