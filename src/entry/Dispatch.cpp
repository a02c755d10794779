/*
 * Carries out late-bound calls on clsZuLogicFuncWiz: it finds the member in the type library,
 * checks the call and converts the automation values to the C++ parameter types. createObject
 * hands out a LogicFuncWizDispatch, whose idOfName yields the id that invoke takes. invoke checks
 * id, flags and argument count in that order, then call converts the arguments through the as...
 * helpers and runs the member. Each dispatch owns one wizard object, so successive calls on it
 * work on the same state.
 */
#include "entry/Dispatch.h"

#include <QLocale>

#include <cmath>

#include "entry/clsZuLogicFuncWiz.h"

namespace nlw::automation {

namespace {

// The unsigned cast and the padding give eight digits for every id: 1 prints as 0x00000001 and -1
// as 0xffffffff.
QString hexId(DispId id)
{
    return QStringLiteral("0x%1").arg(static_cast<quint32>(id), 8, 16, QLatin1Char('0'));
}

// index counts from zero as in the argument vector, while the message counts from one: index 0 is
// reported as argument 1. The index must be valid for member.params.
DispatchError mismatch(const MemberInfo& member, size_t index, const QString& expected,
                       const Variant& got)
{
    return DispatchError(DispatchErrorCode::TypeMismatch,
                         QStringLiteral("%1: argument %2 (%3) must be %4, not %5.")
                             .arg(member.name)
                             .arg(index + 1)
                             .arg(member.params[index].name, expected, got.typeName()));
}

// Coerces as automation does for a String parameter: numbers and Booleans become their text,
// empty becomes "".
QString asString(const MemberInfo& member, size_t index, const Variant& v)
{
    switch (v.type()) {
    case VarType::String:
        return v.string();
    case VarType::Empty:
        return QString();
    case VarType::Int16:
        return QString::number(v.int16Value());
    case VarType::Int32:
        return QString::number(v.int32Value());
    case VarType::Double:
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives "0.3". Large values
        // switch to exponent form: 1e15 becomes "1e+15".
        return QString::number(v.doubleValue(), 'g', 15);
    case VarType::Boolean:
        return v.booleanValue() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    default:
        throw mismatch(member, index, QStringLiteral("a string"), v);
    }
}

// Coerces as automation does for a Boolean parameter. A Boolean keeps the 16-bit value it is
// given (only -1 counts as true later); a number is true (-1) unless it is zero; a string is
// "True" or "False" in any case, or a number in decimal; empty is false.
AutomationBool asBoolean(const MemberInfo& member, size_t index, const Variant& v)
{
    const auto fromNumber = [](double number) {
        return number != 0 ? AutomationTrue : AutomationFalse;
    };
    switch (v.type()) {
    case VarType::Boolean:
        return v.booleanValue();
    case VarType::Empty:
        return AutomationFalse;
    case VarType::Int16:
        return fromNumber(v.int16Value());
    case VarType::Int32:
        return fromNumber(v.int32Value());
    case VarType::Double:
        // NaN compares unequal to zero and would otherwise count as true; it is refused as a
        // mismatch instead.
        if (!std::isnan(v.doubleValue()))
            return fromNumber(v.doubleValue());
        break;
    case VarType::String: {
        // Automation's text-to-Boolean conversion ignores surrounding white space of any kind;
        // this is a conversion, not one of the system's blank trims.
        const QString text = v.string().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return AutomationTrue;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return AutomationFalse;
        bool ok = false;
        // The C locale keeps the result independent of the user's settings, so the decimal sign is
        // a point everywhere. "0.0" becomes false and "12" true, while a text that is no number
        // falls through to the mismatch.
        const double number = QLocale::c().toDouble(text, &ok);
        if (ok && !std::isnan(number))
            return fromNumber(number);
        break;
    }
    default:
        break;
    }
    throw mismatch(member, index, QStringLiteral("a Boolean"), v);
}

// Empty means that no workbook was given and yields null, so the member called has to cope with
// null. A value of another type, a worksheet included, is a mismatch.
std::shared_ptr<host::Workbook> asWorkbook(const MemberInfo& member, size_t index, const Variant& v)
{
    if (v.type() == VarType::Empty)
        return nullptr;
    if (v.type() != VarType::Workbook)
        throw mismatch(member, index, QStringLiteral("a workbook object"), v);
    return v.workbook();
}

std::shared_ptr<host::Worksheet> asWorksheet(const MemberInfo& member, size_t index,
                                             const Variant& v)
{
    if (v.type() == VarType::Empty)
        return nullptr;
    if (v.type() != VarType::Worksheet)
        throw mismatch(member, index, QStringLiteral("a worksheet object"), v);
    return v.worksheet();
}

// flags is a bit set, and one suitable bit is enough. A client sending InvokeMethod and
// InvokePropertyGet together (1 + 2 = 3) reaches methods and readable properties, but a settable
// one needs InvokePropertyPut (4).
bool invocableAs(const MemberInfo& member, unsigned flags)
{
    switch (member.kind) {
    case MemberKind::PropertyPut:
        return (flags & InvokePropertyPut) != 0;
    case MemberKind::PropertyGet:
    case MemberKind::Method:
        return (flags & (InvokeMethod | InvokePropertyGet)) != 0;
    }
    return false;
}

class LogicFuncWizDispatch final : public Dispatch {
public:
    DispId idOfName(const QString& name) const override
    {
        const MemberInfo* member = findMember(name);
        if (!member)
            throw DispatchError(DispatchErrorCode::UnknownName,
                                QStringLiteral("%1 has no member named \"%2\".")
                                    .arg(typeLibrary().className, name));
        return member->dispId;
    }

    Variant invoke(DispId id, unsigned flags, std::vector<Variant>& args) override
    {
        const MemberInfo* member = findMember(id);
        if (!member)
            throw DispatchError(DispatchErrorCode::MemberNotFound,
                                QStringLiteral("%1 has no member with dispatch id %2.")
                                    .arg(typeLibrary().className, hexId(id)));
        // Reported as MemberNotFound although the id exists, because it does not exist for this
        // kind of call; the message says which kind would work.
        if (!invocableAs(*member, flags))
            throw DispatchError(DispatchErrorCode::MemberNotFound,
                                member->kind == MemberKind::PropertyPut
                                    ? QStringLiteral("%1 can only be set.").arg(member->name)
                                : member->kind == MemberKind::PropertyGet
                                    ? QStringLiteral("%1 can only be read.").arg(member->name)
                                    : QStringLiteral("%1 is a method; call it.").arg(member->name));
        // call indexes its argument vector without further checks, so the exact count has to be
        // settled here. There are no optional arguments.
        if (args.size() != member->params.size())
            throw DispatchError(DispatchErrorCode::BadParamCount,
                                QStringLiteral("%1 takes %2 argument(s), not %3.")
                                    .arg(member->name)
                                    .arg(member->params.size())
                                    .arg(args.size()));
        return call(*member, args);
    }

private:
    // Expects that invoke has checked the arguments. The case labels must agree with the ids in
    // the type library, and the indexes with its parameter order; a member listed there without a
    // case here ends in the throw at the bottom. Property puts return an empty value.
    Variant call(const MemberInfo& m, std::vector<Variant>& a)
    {
        switch (m.dispId) {
        case 0x68030005:
            return Variant(object_.strReturn());
        case 0x68030004:
            object_.bOtherModule(asBoolean(m, 0, a[0]));
            return Variant();
        case 0x68030003:
            object_.SetWebServer(asString(m, 0, a[0]));
            return Variant();
        case 0x68030002:
            object_.strUserid(asString(m, 0, a[0]));
            return Variant();
        case 0x68030001:
            object_.strAppset(asString(m, 0, a[0]));
            return Variant();
        case 0x68030000:
            object_.strSelectApp(asString(m, 0, a[0]));
            return Variant();
        case 0x60030006:
            return Variant(object_.EditFuncWiz(asWorkbook(m, 0, a[0]), asString(m, 1, a[1])));
        case 0x60030007:
            return Variant(object_.EditFuncforModule());
        case 0x60030008: {
            // Check every argument before the call, so a mismatch writes nothing.
            QString text = asString(m, 0, a[0]);
            const QString mode = asString(m, 1, a[1]);
            const auto wb = asWorkbook(m, 2, a[2]);
            const auto ws = asWorksheet(m, 3, a[3]);
            // The destructor passes the text back on every way out, so changes made before
            // SaveFuncWiz throws reach the caller as well. For a C host the path goes on:
            // setString fills the target string in nlw_invoke, which copies it into the host's
            // argument. An argument passed by value is left alone.
            struct WriteBack {
                Variant& arg;
                QString& text;
                ~WriteBack()
                {
                    if (arg.isByRef())
                        arg.setString(text);
                }
            } writeBack{a[0], text};
            return Variant(object_.SaveFuncWiz(text, mode, wb, ws));
        }
        default:
            break;
        }
        throw DispatchError(DispatchErrorCode::MemberNotFound,
                            QStringLiteral("%1 is not callable.").arg(m.name));
    }

    clsZuLogicFuncWiz object_;
};

} // namespace

std::shared_ptr<Dispatch> createLogicFuncWizDispatch()
{
    return std::make_shared<LogicFuncWizDispatch>();
}

// Tries the ProgID first and then the class id. Each call makes a new object, so two hosts, or two
// calls from one host, share no wizard state.
std::shared_ptr<Dispatch> createObject(const QString& progIdOrClassId)
{
    const TypeLibraryInfo& t = typeLibrary();
    if (progIdOrClassId.compare(t.progId, Qt::CaseInsensitive) == 0 ||
        sameGuid(progIdOrClassId, t.classId))
        return createLogicFuncWizDispatch();
    throw DispatchError(DispatchErrorCode::UnknownClass,
                        QStringLiteral("No class is registered as \"%1\"; this library offers "
                                       "%2 (class id %3).")
                            .arg(progIdOrClassId, t.progId, t.classId));
}

} // namespace nlw::automation
