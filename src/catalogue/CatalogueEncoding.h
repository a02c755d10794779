#pragma once
// The bytes of a catalogue file as UTF-8: a file in another encoding is decoded by the name its
// XML declaration gives (or its byte order mark), and UTF-8 is checked, so that a name in the
// list always matches the same name in the record lookup.
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace nlw::catalogue {

struct EncodingProblem {
    std::ptrdiff_t offset = 0; // into the bytes as read, where the problem starts
    QString message;
};

// Turns the file's bytes into UTF-8 in place. On failure the bytes are left as they were and
// the problem says which encoding was expected and where the bytes break it.
std::optional<EncodingProblem> decodeToUtf8(std::string& bytes);

// Whether decodeToUtf8 would change the bytes (another encoding, a byte order mark); when not,
// all it does is checkUtf8, which a caller may then do without copying the bytes.
bool needsConversion(std::string_view bytes);
// The problem decodeToUtf8 reports for bytes that need no conversion but are not UTF-8.
std::optional<EncodingProblem> checkUtf8(std::string_view bytes);

} // namespace nlw::catalogue
