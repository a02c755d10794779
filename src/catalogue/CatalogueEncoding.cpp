/*
 * Decides which encoding a catalogue file's bytes are in and turns them into UTF-8 in memory. A
 * byte order mark or the byte layout of the opening characters is consulted first, then the name
 * in the XML declaration; with neither, the bytes are taken as UTF-8. needsConversion runs the
 * same tests without changing anything, so a caller can pass plain UTF-8 to checkUtf8 where it
 * lies and copy only the rest for decodeToUtf8. Problems come back as a byte offset with a
 * message, and an empty optional means success.
 */
#include "catalogue/CatalogueEncoding.h"

#include <QByteArrayView>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace nlw::catalogue {

namespace {

bool startsWith(std::string_view bytes, std::string_view prefix)
{
    return bytes.size() >= prefix.size() &&
           std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// The encoding named by a byte order mark or by the layout of "<?" in a 16/32-bit file.
const char* wideEncoding(std::string_view bytes)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the NUL bytes inside these prefixes; as plain C strings they would end
    // at the first one.
    if (startsWith(bytes, "\x00\x00\xFE\xFF"sv) || startsWith(bytes, "\x00\x00\x00<"sv))
        return "UTF-32BE";
    // Must come before the UTF-16LE test: FF FE 00 00 also begins with FF FE.
    if (startsWith(bytes, "\xFF\xFE\x00\x00"sv) || startsWith(bytes, "<\x00\x00\x00"sv))
        return "UTF-32LE";
    if (startsWith(bytes, "\xFE\xFF"sv) || startsWith(bytes, "\x00<\x00?"sv))
        return "UTF-16BE";
    if (startsWith(bytes, "\xFF\xFE"sv) || startsWith(bytes, "<\x00?\x00"sv))
        return "UTF-16LE";
    return nullptr;
}

// The value of encoding="..." in an XML declaration at the start, or empty.
std::string declaredEncoding(std::string_view bytes)
{
    if (!startsWith(bytes, "<?xml"))
        return {};
    // The search is limited to the first 512 bytes, and to the part before "?>" when that occurs
    // in them.
    const std::string_view head(bytes.data(), std::min<size_t>(bytes.size(), 512));
    const size_t end = head.find("?>");
    const std::string_view decl = head.substr(0, end);
    const size_t key = decl.find("encoding");
    if (key == std::string_view::npos)
        return {};
    // 8 is the length of "encoding"; white space is allowed on both sides of the equals sign.
    size_t at = decl.find_first_not_of(" \t\r\n", key + 8);
    if (at == std::string_view::npos || decl[at] != '=')
        return {};
    at = decl.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (decl[at] != '"' && decl[at] != '\''))
        return {};
    // The value ends at the same kind of quote that opened it.
    const size_t close = decl.find(decl[at], at + 1);
    if (close == std::string_view::npos)
        return {};
    return std::string(decl.substr(at + 1, close - at - 1));
}

// An empty name, meaning no usable declaration, counts as UTF-8, the default of XML.
bool namesUtf8(const std::string& name)
{
    return name.empty() || QByteArrayView(name).compare("UTF-8", Qt::CaseInsensitive) == 0 ||
           QByteArrayView(name).compare("UTF8", Qt::CaseInsensitive) == 0;
}

bool namesWide(const std::string& name)
{
    return QByteArrayView(name).startsWith("UTF-16") || QByteArrayView(name).startsWith("utf-16") ||
           QByteArrayView(name).startsWith("UTF-32") || QByteArrayView(name).startsWith("utf-32") ||
           QByteArrayView(name).compare("UCS-2", Qt::CaseInsensitive) == 0 ||
           QByteArrayView(name).compare("UCS-4", Qt::CaseInsensitive) == 0;
}

// Where the first byte sequence that is not UTF-8 starts; called only once the fast check failed.
std::ptrdiff_t firstInvalidUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::ptrdiff_t n = std::ssize(bytes);
    std::ptrdiff_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        int extra = 0;
        // The smallest code point that needs this many bytes; a smaller result is an overlong
        // form, such as C0 80 for 0.
        unsigned min = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return i;
        }
        // The last continuation byte would lie past the end, so the sequence is cut off.
        if (i + extra >= n)
            return i;
        // Keeps the payload bits of the lead byte: 5, 4 or 3 for 1, 2 or 3 extra bytes. E2 82 AC
        // gives 2, then 0x82, then 0x20AC.
        unsigned code = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // Surrogates and values above 10FFFF are not valid in UTF-8 even when the bytes are well
        // formed.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += extra + 1;
    }
    return n;
}

// Replaces bytes only on success; on failure they stay as they were, and the offset counts from
// their start, skipped mark included.
std::optional<EncodingProblem> convert(std::string& bytes, const char* from, size_t skip)
{
    iconv_t cd = ::iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return EncodingProblem{0, QStringLiteral("the XML declaration names the encoding '%1', "
                                                 "which is not known here; write the file in "
                                                 "UTF-8")
                                      .arg(QString::fromLatin1(from))};
    std::string out;
    // Only a first guess at the size; the loop doubles it when iconv reports E2BIG.
    out.resize(bytes.size() + bytes.size() / 2 + 16);
    char* in = bytes.data() + skip;
    size_t inLeft = bytes.size() - skip;
    char* to = out.data();
    size_t toLeft = out.size();
    std::optional<EncodingProblem> problem;
    while (inLeft > 0) {
        if (::iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            const auto used = static_cast<size_t>(to - out.data());
            out.resize(out.size() * 2);
            // resize may move the buffer, so the write position is rebuilt from the count of bytes
            // already written. iconv has advanced in and inLeft, so the next call continues where
            // this one stopped.
            to = out.data() + used;
            toLeft = out.size() - used;
            continue;
        }
        problem = EncodingProblem{
            in - bytes.data(),
            errno == EINVAL
                ? QStringLiteral("the file ends inside a character of its encoding '%1'")
                      .arg(QString::fromLatin1(from))
                : QStringLiteral("a byte sequence that is not valid %1, the encoding the file "
                                 "declares")
                      .arg(QString::fromLatin1(from))};
        break;
    }
    ::iconv_close(cd);
    if (problem)
        return problem;
    out.resize(static_cast<size_t>(to - out.data()));
    bytes = std::move(out);
    return std::nullopt;
}

} // namespace

std::optional<EncodingProblem> decodeToUtf8(std::string& bytes)
{
    if (const char* wide = wideEncoding(bytes)) {
        // FE or FF comes first in three of the marks; the UTF-32BE mark, 00 00 FE FF, shows only
        // in its third byte.
        const bool bom = static_cast<unsigned char>(bytes[0]) >= 0xFE || bytes[2] == '\xFE';
        // wide[4] is the digit after "UTF-", so '3' means a four-byte mark and otherwise it is two
        // bytes.
        const size_t skip = !bom ? 0 : (wide[4] == '3' ? 4 : 2);
        return convert(bytes, wide, skip);
    }
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    const std::string name = declaredEncoding(bytes);
    if (namesUtf8(name))
        return checkUtf8(bytes);
    // wideEncoding found no 16- or 32-bit layout and the declaration was readable byte by byte, so
    // such a name contradicts the file.
    if (namesWide(name))
        return EncodingProblem{0, QStringLiteral("the XML declaration names the encoding '%1', "
                                                 "but the file is written in 8-bit bytes")
                                      .arg(QString::fromStdString(name))};
    return convert(bytes, name.c_str(), 0);
}

// Has to agree with the branches of decodeToUtf8. A UTF-8 byte order mark counts as conversion
// because it must be removed from the text.
bool needsConversion(std::string_view bytes)
{
    return wideEncoding(bytes) || startsWith(bytes, "\xEF\xBB\xBF") ||
           !namesUtf8(declaredEncoding(bytes));
}

std::optional<EncodingProblem> checkUtf8(std::string_view bytes)
{
    // The fast check settles valid text; the slower scan runs only to locate the error.
    if (QByteArrayView(bytes.data(), std::ssize(bytes)).isValidUtf8())
        return std::nullopt;
    return EncodingProblem{firstInvalidUtf8(bytes),
                           QStringLiteral("a byte sequence that is not valid UTF-8; declare "
                                          "the file's encoding in its XML declaration, for "
                                          "example encoding=\"windows-1252\"")};
}

} // namespace nlw::catalogue
