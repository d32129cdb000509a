#pragma once

#include <algorithm>
#include <array>
#include <string_view>

/// Ciphers an "ss" link may name; any other becomes "none".
inline constexpr std::array<std::string_view, 18> kShadowsocksCiphers = {"2022-blake3-aes-128-gcm",
                                                                         "2022-blake3-aes-256-gcm",
                                                                         "2022-blake3-chacha20-poly1305",
                                                                         "none",
                                                                         "aes-128-gcm",
                                                                         "aes-192-gcm",
                                                                         "aes-256-gcm",
                                                                         "chacha20-ietf-poly1305",
                                                                         "xchacha20-ietf-poly1305",
                                                                         "aes-128-ctr",
                                                                         "aes-192-ctr",
                                                                         "aes-256-ctr",
                                                                         "aes-128-cfb",
                                                                         "aes-192-cfb",
                                                                         "aes-256-cfb",
                                                                         "rc4-md5",
                                                                         "chacha20-ietf",
                                                                         "xchacha20"};

/// Ciphers an "ssr" link may name; any other becomes "rc4-md5".
inline constexpr std::array<std::string_view, 9> kShadowsocksRCiphers = {
    "aes-128-ctr", "aes-192-ctr", "aes-256-ctr",   "aes-128-cfb", "aes-192-cfb",
    "aes-256-cfb", "rc4-md5",     "chacha20-ietf", "xchacha20"};

/// Obfuscation names of an "ssr" link. The order matters: when several occur in a five-piece main part,
/// the last one found wins.
inline constexpr std::array<std::string_view, 5> kShadowsocksRObfuscations = {"plain", "http_simple", "http_post",
                                                                              "random_head", "tls1.2_ticket_auth"};

// Comparison is exact and case-sensitive; e.g. "AES-128-GCM" is not listed, and for an ss link it
// becomes "none".
template <size_t N> bool isListed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}
