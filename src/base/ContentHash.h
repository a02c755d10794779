#pragma once
// A fast 64-bit hash of a run of bytes, to tell damaged or changed data from what was written: not
// for anything an attacker chooses (anyone who can write the data can write its hash too).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace nlw {

inline std::uint64_t contentHash(std::string_view bytes, std::uint64_t seed = 0)
{
    constexpr std::uint64_t Prime1 = 0x9E3779B185EBCA87ULL;
    constexpr std::uint64_t Prime2 = 0xC2B2AE3D27D4EB4FULL;
    const auto mix = [](std::uint64_t lane, std::uint64_t word) {
        lane += word * Prime2;
        lane = (lane << 31) | (lane >> 33);
        return lane * Prime1;
    };
    // Four lanes, so that the multiplications of neighbouring words run side by side.
    std::uint64_t lanes[4] = {seed + Prime1 + Prime2, seed + Prime2, seed, seed - Prime1};
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 32; left -= 32, at += 32) {
        for (int i = 0; i < 4; ++i) {
            std::uint64_t word;
            std::memcpy(&word, at + 8 * i, 8);
            lanes[i] = mix(lanes[i], word);
        }
    }
    std::uint64_t h = bytes.size() * Prime1;
    for (const std::uint64_t lane : lanes)
        h = (h ^ mix(0, lane)) * Prime1 + Prime2;
    for (; left > 0; --left, ++at)
        h = ((h ^ static_cast<unsigned char>(*at)) * Prime1) ^ (h >> 29);
    h ^= h >> 33;
    h *= Prime2;
    h ^= h >> 29;
    return h;
}

} // namespace nlw
