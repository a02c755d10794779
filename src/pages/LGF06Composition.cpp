#include "pages/LGF06Composition.h"

#include "base/Trim.h"

namespace nlw::pages {

FunctionCall composeFunctionCall(const QString& frameCaption, const QString& valueText,
                                 const QString& optionBoxText)
{
    const QString name = trimBlanks(frameCaption);
    const QString value = trimBlanks(valueText);
    FunctionCall call;
    call.text = name + QLatin1Char('(') + value + QLatin1Char(')');
    // Only the blanks around the whole box text go: a blank before "()" in the option text
    // itself makes the function one that takes a value.
    QString option = trimBlanks(optionBoxText);
    option.remove(QStringLiteral("Value : "), Qt::CaseSensitive);
    call.valueMissing = !option.startsWith(QStringLiteral("()")) && value.isEmpty();
    return call;
}

} // namespace nlw::pages
