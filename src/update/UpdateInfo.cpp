// URL.cfg's update addresses, update.ini's version, the news text and the version comparison.
#include "update/UpdateInfo.h"

#include "model/IniFile.h"
#include "platform/PlainText.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lw {

namespace {

// A piece with more digits than this is refused as not a version number.
constexpr std::size_t kMaxPieceDigits = 18;

// An empty value counts as missing here, unlike in ReadIniString, which returns an empty value as
// it is.
std::string ValueOr(const std::optional<std::string>& value, std::string_view fallback) {
    return value && !value->empty() ? *value : std::string(fallback);
}

// The numeric pieces of a version, without leading zeros ("" for 0).
std::vector<std::string_view> VersionPieces(std::string_view version) {
    const std::string_view text = TrimBlanks(version);
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Using <= also reads the piece after the last dot. For example, "2.01.0" gives "2", "1" and
    // "", while "..." gives no pieces and throws.
    while (start <= text.size()) {
        const std::size_t dot = std::min(text.find('.', start), text.size());
        std::string_view piece = text.substr(start, dot - start);
        start = dot + 1;
        if (piece.empty())
            continue; // "2..1" reads as "2.1"
        if (piece.size() > kMaxPieceDigits || piece.find_first_not_of("0123456789") != std::string_view::npos)
            throw std::invalid_argument("not a version number: \"" + std::string(version) + "\"");
        // Leading zeros are dropped so that ComparePieces can order pieces by length; "007"
        // becomes "7", and "0" becomes "".
        pieces.push_back(piece.substr(std::min(piece.find_first_not_of('0'), piece.size())));
    }
    if (pieces.empty())
        throw std::invalid_argument("not a version number: \"" + std::string(version) + "\"");
    return pieces;
}

// Two pieces without leading zeros, as numbers: -1, 0 or 1.
int ComparePieces(std::string_view a, std::string_view b) {
    // With no leading zeros, the longer piece is the larger number: "10" beats "9". Pieces of
    // equal length hold only digits, so character order is numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The length of `text` without a UTF-8 character cut off at its end.
std::size_t WholeCharacters(std::string_view text) {
    // The loop walks back over at most three continuation bytes to the lead byte. If the text ends
    // with E2 82, the start of a three-byte character, the lead E2 needs 3 bytes but only 2
    // remain, so both are cut.
    std::size_t start = text.size();
    while (start > 0 && text.size() - start < 3 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return text.size();
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return text.size() - (start - 1) < length ? start - 1 : text.size();
}

} // namespace

UpdateAddresses ReadUpdateAddresses(const std::filesystem::path& urlCfg) {
    const TIniFile ini = TIniFile::Load(urlCfg);
    UpdateAddresses addresses{ValueOr(ini.ReadString("CorvaneURL", "UpdateServer"), kDefaultUpdateServer),
                              ValueOr(ini.ReadString("CorvaneURL", "DownloadPage"), kDefaultDownloadPage)};
    // Every trailing '/' is removed, so server plus a path that starts with '/' has a single slash
    // between them.
    while (!addresses.server.empty() && addresses.server.back() == '/')
        addresses.server.pop_back();
    return addresses;
}

std::string ReadIniString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                          const std::string& fallback) {
    return TIniFile::Load(file).ReadString(section, key).value_or(fallback);
}

int CompareVersions(std::string_view current, std::string_view latest) {
    const std::vector<std::string_view> now = VersionPieces(current);
    const std::vector<std::string_view> next = VersionPieces(latest);
    for (std::size_t i = 0; i < std::max(now.size(), next.size()); ++i) {
        // A missing piece is compared as "", the same as a stripped 0, so "2.1" equals "2.1.0".
        const int order = ComparePieces(i < now.size() ? now[i] : "", i < next.size() ? next[i] : "");
        if (order != 0)
            return order < 0 ? 2 : 1;
    }
    return 0;
}

NewsText ReadNewsText(const std::filesystem::path& file, std::size_t maxBytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    // One byte more than maxBytes is read, so that a file longer than the limit can be told apart
    // from one exactly at it.
    std::string raw(maxBytes + 1, '\0');
    in.read(raw.data(), static_cast<std::streamsize>(raw.size()));
    raw.resize(static_cast<std::size_t>(in.gcount()));
    NewsText news;
    if (raw.size() > maxBytes) {
        news.cut = true;
        raw.resize(maxBytes);
        // The cut drops the last CR or LF and everything after it. If that LF was part of a CR LF,
        // the CR stays and becomes a line feed below.
        const auto lineEnd = raw.find_last_of("\r\n");
        if (lineEnd != std::string::npos)
            raw.resize(lineEnd);
        else
            raw.resize(WholeCharacters(raw));
    }
    news.text.reserve(raw.size());
    // A CR followed by LF becomes a single '\n', and so does a lone CR; an LF on its own is copied
    // unchanged.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\r') {
            news.text += raw[i];
            continue;
        }
        news.text += '\n';
        if (i + 1 < raw.size() && raw[i + 1] == '\n')
            ++i;
    }
    return news;
}

} // namespace lw
