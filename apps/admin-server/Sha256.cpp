#include "Sha256.h"

#include <openssl/evp.h>

#include <memory>

namespace nlw::admin {

namespace {

// Fetched once: OpenSSL 3 otherwise looks the digest up in its providers on every use, which
// costs more than hashing a user id.
const EVP_MD* sha256()
{
    static const std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(
        EVP_MD_fetch(nullptr, "SHA256", nullptr), &EVP_MD_free);
    return md.get();
}

} // namespace

std::string sha256Hex(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const EVP_MD* md = sha256();
    if (!md || EVP_Digest(text.data(), text.size(), digest, &length, md, nullptr) != 1)
        return std::string();
    static const char hex[] = "0123456789abcdef";
    std::string out(size_t(length) * 2, '0');
    for (unsigned int i = 0; i < length; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    return out;
}

} // namespace nlw::admin
