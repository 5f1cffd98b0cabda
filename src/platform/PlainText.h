// Small helpers for the plain-text files the program reads (INI files, os-release, user-dirs,
// locale definitions): trimming, line walking and case-blind name comparison.
#pragma once

#include <string_view>

namespace lw {

// `text` without leading and trailing spaces, tabs, carriage returns and line feeds.
std::string_view TrimBlanks(std::string_view text);

// True when `a` and `b` are equal with ASCII letters compared without regard to case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Calls `visit(line)` for each line of `text` (without its "\n") until `visit` returns false.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (!visit(text.substr(0, end)))
            return;
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

} // namespace lw
