// Session token, Host and Origin checks and the URL helpers of the host's server.
#include "server/AccessCheck.h"

#include "platform/PlainText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

namespace lw {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "127.0.0.1:PORT" or "localhost:PORT" (the host part without regard to case).
bool IsOwnAuthority(std::string_view authority, std::uint16_t port) {
    const std::string suffix = ":" + std::to_string(port);
    // The port must match as written: for port 8080, "localhost:08080" fails, and ":8080" with no
    // host name fails on the length check.
    if (authority.size() <= suffix.size() || authority.substr(authority.size() - suffix.size()) != suffix)
        return false;
    const std::string_view name = authority.substr(0, authority.size() - suffix.size());
    // Only the exact IPv4 loopback text is accepted; "localhost" matches in any case.
    return name == "127.0.0.1" || EqualsIgnoringCase(name, "localhost");
}

} // namespace

std::string MakeSessionToken() {
    std::random_device device; // the kernel's random source on Linux
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    // Four 32-bit draws of eight nibbles each give the 32 digits, lowest nibble of each draw
    // first.
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = device();
        for (int nibble = 0; nibble < 8; ++nibble) {
            token += kHex[bits & 0xF];
            bits >>= 4;
        }
    }
    return token;
}

std::string TokenCookieName(std::uint16_t port) { return "lw_token_" + std::to_string(port); }

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // An escape needs two more characters: "%4" at the end (i = 0, size 2) fails here.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            const char decoded = static_cast<char>(high * 16 + low);
            // A decoded NUL is refused rather than put in the result.
            if (decoded == '\0')
                return std::nullopt;
            out += decoded;
            // With the loop's ++ this steps past all three characters: "a%20b" gives "a b".
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> QueryField(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        const std::size_t eq = field.find('=');
        const std::string_view key = field.substr(0, eq);
        // Keys are decoded before comparing, so "a%62=1" matches "ab"; a key with a broken escape
        // decodes to nothing and never matches. A field with no '=' has an empty value: "flag&x=1"
        // gives "" for "flag".
        if (PercentDecode(key, true) == std::string(name))
            return PercentDecode(eq == std::string_view::npos ? std::string_view() : field.substr(eq + 1), true);
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::optional<std::string> CookieValue(std::string_view cookieHeader, std::string_view name) {
    while (!cookieHeader.empty()) {
        const std::size_t semi = cookieHeader.find(';');
        const std::string_view pair = TrimBlanks(cookieHeader.substr(0, semi));
        const std::size_t eq = pair.find('=');
        // Cookie names and values are compared and returned without percent-decoding; a pair
        // without '=' is skipped.
        if (eq != std::string_view::npos && TrimBlanks(pair.substr(0, eq)) == name)
            return std::string(TrimBlanks(pair.substr(eq + 1)));
        if (semi == std::string_view::npos)
            break;
        cookieHeader.remove_prefix(semi + 1);
    }
    return std::nullopt;
}

bool SameToken(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    // OR-ing the XOR of every byte pair visits the whole length even after a difference; only a
    // length mismatch returns early.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool IsOwnHost(std::string_view host, std::uint16_t port) { return IsOwnAuthority(host, port); }

bool IsOwnOrigin(std::string_view origin, std::uint16_t port) {
    constexpr std::string_view kScheme = "http://";
    if (origin.size() <= kScheme.size() || !EqualsIgnoringCase(origin.substr(0, kScheme.size()), kScheme))
        return false;
    return IsOwnAuthority(origin.substr(kScheme.size()), port);
}

} // namespace lw
