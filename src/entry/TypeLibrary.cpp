/*
 * Builds one read-only description of the automation interface on first use and answers lookups
 * from it. Both findMember overloads scan the same member list and return pointers into it, so a
 * result stays valid for the life of the program and must not be deleted. sameGuid stands apart
 * and compares only the two texts it is given.
 */
#include "entry/TypeLibrary.h"

namespace nlw::automation {

const TypeLibraryInfo& typeLibrary()
{
    static const TypeLibraryInfo info = [] {
        TypeLibraryInfo t;
        t.name = QStringLiteral("Zu7LogicFuncWiz50");
        t.majorVersion = 1;
        t.minorVersion = 0;
        t.lcid = 1033;
        t.libraryId = QStringLiteral("{6B47E0DE-6763-46B7-B942-9C6A384A3354}");
        t.className = QStringLiteral("clsZuLogicFuncWiz");
        t.classId = QStringLiteral("{CBA9F006-489A-4B1B-883B-8DF5F680E472}");
        t.interfaceName = QStringLiteral("_clsZuLogicFuncWiz");
        t.interfaceId = QStringLiteral("{DE7B57EE-7FB2-44F1-AA06-F16414C06D59}");
        t.interfaceFlags = QStringLiteral("dual, hidden, nonextensible, oleautomation");
        // Joined from two fields set above, so both must be assigned first; the result is
        // Zu7LogicFuncWiz50.clsZuLogicFuncWiz.
        t.progId = t.name + QLatin1Char('.') + t.className;
        t.referencedLibrary = QStringLiteral("Excel 1.3 (_Workbook, _Worksheet)");
        t.memberlessClasses = {QStringLiteral("RoboHelp_CSH")};
        auto s = [](const char* name) {
            return ParamInfo{QString::fromLatin1(name), ParamType::String, true};
        };
        // The list follows the interface's virtual table, not ascending ids: the property ids run
        // down from 0x68030005 to 0x68030000, then the method ids run up from 0x60030006. Keep it
        // in step with the declarations in _clsZuLogicFuncWiz.
        t.members = {
            {QStringLiteral("strReturn"), MemberKind::PropertyGet, 0x68030005, {}, true},
            {QStringLiteral("bOtherModule"),
             MemberKind::PropertyPut,
             0x68030004,
             {{QStringLiteral("bOtherModule"), ParamType::Boolean, true}},
             false},
            {QStringLiteral("SetWebServer"),
             MemberKind::PropertyPut,
             0x68030003,
             {s("SetWebServer")},
             false},
            {QStringLiteral("strUserid"),
             MemberKind::PropertyPut,
             0x68030002,
             {s("strUserid")},
             false},
            {QStringLiteral("strAppset"),
             MemberKind::PropertyPut,
             0x68030001,
             {s("strAppset")},
             false},
            {QStringLiteral("strSelectApp"),
             MemberKind::PropertyPut,
             0x68030000,
             {s("strSelectApp")},
             false},
            {QStringLiteral("EditFuncWiz"),
             MemberKind::Method,
             0x60030006,
             {{QStringLiteral("PassedActiveWorkBook"), ParamType::Workbook, true}, s("ExlYn")},
             true},
            {QStringLiteral("EditFuncforModule"), MemberKind::Method, 0x60030007, {}, true},
            {QStringLiteral("SaveFuncWiz"),
             MemberKind::Method,
             0x60030008,
             {s("svFuncString"),
              s("sInsRow"),
              {QStringLiteral("Wb"), ParamType::Workbook, true},
              {QStringLiteral("ws"), ParamType::Worksheet, true}},
             true},
        };
        return t;
    }();
    return info;
}

const MemberInfo* findMember(const QString& name)
{
    for (const auto& m : typeLibrary().members)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// Ids are compared exactly, and null means that no member has the id.
const MemberInfo* findMember(DispId id)
{
    for (const auto& m : typeLibrary().members)
        if (m.dispId == id)
            return &m;
    return nullptr;
}

// Adds braces to a text that does not open with one, so cba9f006-... becomes {cba9f006-...} and
// can then match in any letter case. The second argument is compared as it stands and must carry
// its own braces.
bool sameGuid(const QString& text, const QString& guid)
{
    QString a = text;
    if (!a.startsWith(QLatin1Char('{')))
        a = QLatin1Char('{') + a + QLatin1Char('}');
    return a.compare(guid, Qt::CaseInsensitive) == 0;
}

} // namespace nlw::automation
