// Movies that carry a description instead of pictures: a minimal SWF holding one DefineBinaryData
// tag whose bytes are UTF-8 text (the control-button sets and scene effects the player reads).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// The most a described movie may take on disk, and inflated when compressed.
inline constexpr std::uint64_t kMaxDescribedMovieBytes = 1024 * 1024;

// A movie of one frame (stage `width` x `height` pixels) holding `description` (UTF-8 text).
std::vector<std::uint8_t> MakeDescribedMovie(std::string_view description, int width = 100,
                                             int height = 100);
void SaveDescribedMovie(const std::filesystem::path& file, std::string_view description);

// The "format" a description names for each kind of described movie.
inline constexpr std::string_view kSceneEffectFormat = "leafwright-effect";
inline constexpr std::string_view kButtonSetFormat = "leafwright-buttons";

// The text of the movie's first DefineBinaryData tag. Raises TReadError when the bytes are not a
// movie, are larger than kMaxDescribedMovieBytes (declared or real), hold no such tag, or its
// bytes are not UTF-8 text.
std::string ReadMovieDescription(const std::vector<std::uint8_t>& movie);
// The same from a file; errors name the file.
std::string ReadMovieDescription(const std::filesystem::path& file);

// True when the movie file carries a description of `format` (its first DefineBinaryData tag holds
// a JSON object whose "format" is that text). Any other movie, one of the user's own made
// elsewhere, is played as it is by the book's SWF playing component; the player draws the same line.
// Raises std::filesystem::filesystem_error / std::runtime_error when the file cannot be read.
bool CarriesDescription(const std::filesystem::path& file, std::string_view format);

} // namespace lw
