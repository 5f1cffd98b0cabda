// Bounded whole-file reads and replace-by-rename writes for movie files.
#include "media/MovieFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

namespace lw {

std::vector<std::uint8_t> ReadFileLimited(const std::filesystem::path& file, std::uint64_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot open \"" + file.string() + "\": " + std::strerror(errno));
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0)
        throw std::runtime_error("Cannot read \"" + file.string() + "\"");
    if (static_cast<std::uint64_t>(size) > limit)
        throw std::runtime_error("\"" + file.string() + "\" has " + std::to_string(size) +
                                 " bytes, more than the " + std::to_string(limit >> 20) +
                                 " MiB a movie may have");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size)
        throw std::runtime_error("Cannot read \"" + file.string() + "\"");
    return bytes;
}

void WriteFileThrough(const std::filesystem::path& file,
                      const std::function<void(std::ostream&)>& write) {
    std::random_device random;
    std::ostringstream name;
    name << '.' << file.filename().string() << ".new-" << std::hex << random();
    const auto temporary = file.parent_path() / name.str();
    try {
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            if (!out)
                throw std::runtime_error("Cannot write \"" + file.string() + "\": " +
                                         std::strerror(errno));
            write(out);
            out.flush();
            if (!out)
                throw std::runtime_error("Cannot write \"" + file.string() + "\"");
        }
        std::filesystem::rename(temporary, file);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

} // namespace lw
