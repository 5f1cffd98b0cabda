// Who may talk to the host's server: the session token, the Host and Origin headers of the host's
// own address, and the small URL helpers (query fields, percent-decoding, cookies) they need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lw {

// A fresh random token of 128 bits as 32 lower-case hex digits.
std::string MakeSessionToken();

// The name of the cookie that carries the token; it names the port, so two running hosts on one
// machine do not overwrite each other's cookie.
std::string TokenCookieName(std::uint16_t port);

// Percent-decoding of one URL component ("+" is a space only when `plusIsSpace`). Nothing when
// an escape is broken ("%4", "%zz") or decodes to a NUL byte.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsSpace);

// The decoded value of the first field `name` of a query string ("a=1&b=2"), or nothing.
std::optional<std::string> QueryField(std::string_view query, std::string_view name);

// The value of the cookie `name` in a Cookie header ("a=1; b=2"), or nothing.
std::optional<std::string> CookieValue(std::string_view cookieHeader, std::string_view name);

// Compares two tokens in time that does not depend on where they differ.
bool SameToken(std::string_view a, std::string_view b);

// True when the Host header names this server: "127.0.0.1:PORT" or "localhost:PORT".
bool IsOwnHost(std::string_view host, std::uint16_t port);

// True when an Origin header is this server's own: "http://127.0.0.1:PORT" or
// "http://localhost:PORT".
bool IsOwnOrigin(std::string_view origin, std::uint16_t port);

} // namespace lw
