#pragma once
// SHA-256 in lower-case hex: the checksum the client's security block carries.
#include <string>

namespace nlw::admin {

// Of the bytes of text (UTF-8).
std::string sha256Hex(const std::string& text);

} // namespace nlw::admin
