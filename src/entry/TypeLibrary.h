#pragma once
// The identity of the library's automation objects as a host binds to them: the type library,
// the creatable class, its default interface, the ProgID, and the members with their dispatch
// ids in the order of the interface's virtual table.
#include <QString>

#include <cstdint>
#include <vector>

namespace nlw::automation {

using DispId = std::int32_t;

enum class MemberKind { PropertyGet, PropertyPut, Method };
enum class ParamType { String, Boolean, Workbook, Worksheet };

struct ParamInfo {
    QString name;
    ParamType type;
    bool byRef; // as the type library declares it; every parameter is by reference
};

struct MemberInfo {
    QString name;
    MemberKind kind;
    DispId dispId;
    std::vector<ParamInfo> params;
    bool returnsString; // every method and the property get return a String
};

struct TypeLibraryInfo {
    QString name;      // "Zu7LogicFuncWiz50"
    int majorVersion;  // 1
    int minorVersion;  // 0
    int lcid;          // 1033
    QString libraryId; // type library GUID
    QString className; // "clsZuLogicFuncWiz"
    QString classId;
    QString interfaceName; // "_clsZuLogicFuncWiz"
    QString interfaceId;
    QString interfaceFlags;    // "dual, hidden, nonextensible, oleautomation"
    QString progId;            // type library name, a point and the class name
    QString referencedLibrary; // the spreadsheet object library the parameters' types come from
    std::vector<MemberInfo> members; // in virtual table order
    // Classes registered beside the creatable one that have no members and that nothing in the
    // wizard creates or calls: the help kit's context-sensitive help class "RoboHelp_CSH".
    std::vector<QString> memberlessClasses;
};

const TypeLibraryInfo& typeLibrary();

// Member lookup by name compares case-insensitively, as automation does.
const MemberInfo* findMember(const QString& name);
const MemberInfo* findMember(DispId id);

// "{CBA9F006-...}" with or without braces, any case; true when the text names the GUID.
bool sameGuid(const QString& text, const QString& guid);

} // namespace nlw::automation
