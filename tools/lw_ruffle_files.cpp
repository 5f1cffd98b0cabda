// Lays the SWF playing component (Ruffle, from the npm lock file's install) into a program folder:
// its scripts, WebAssembly modules, package.json and licences, and for each module a script form
// (gzip, then base64) that a book page opened from a folder can load where fetching files is refused.
//
//   lw_ruffle_files <ruffle package folder> <destination folder>

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace lw {
namespace {

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open \"" + file.string() + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("Cannot write \"" + file.string() + "\"");
}

// The files of the package the player needs; source maps stay behind.
bool IsShipped(const fs::path& file) {
    const std::string name = file.filename().string();
    const std::string extension = file.extension().string();
    if (extension == ".map") return false;
    return extension == ".js" || extension == ".wasm" || name == "package.json" || name == "README.md" ||
           name.rfind("LICENSE", 0) == 0;
}

std::string Gzip(std::string_view bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start");
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib could not compress");
    return out;
}

std::string Base64(std::string_view bytes) {
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const auto byte = [&](std::size_t k) { return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u; };
        const unsigned value = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        out += Digits[value >> 18 & 63];
        out += Digits[value >> 12 & 63];
        out += i + 1 < bytes.size() ? Digits[value >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? Digits[value & 63] : '=';
    }
    return out;
}

// NAME.wasm.js: registers the module's gzip bytes, base64, under its file name; the player's movie
// loader turns them back into the module.
std::string ModuleScript(const std::string& name, std::string_view module) {
    return "(self.__lwMovieModules = self.__lwMovieModules || {})[\"" + name + "\"] = \"" +
           Base64(Gzip(module)) + "\";\n";
}

void LayOut(const fs::path& from, const fs::path& to) {
    if (!fs::exists(from / "package.json"))
        throw std::runtime_error("\"" + from.string() + "\" holds no package; run npm ci in the source folder");
    fs::remove_all(to);
    fs::create_directories(to);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file() && IsShipped(entry.path())) files.push_back(entry.path());
    if (std::none_of(files.begin(), files.end(), [](const fs::path& f) { return f.extension() == ".wasm"; }))
        throw std::runtime_error("\"" + from.string() + "\" holds no WebAssembly module");
    // package.json last: the build takes it as the sign that the folder is complete.
    std::stable_partition(files.begin(), files.end(), [](const fs::path& f) { return f.filename() != "package.json"; });
    for (const auto& file : files) {
        fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing);
        if (file.extension() == ".wasm") {
            const std::string name = file.filename().string();
            WriteBytes(to / (name + ".js"), ModuleScript(name, ReadBytes(file)));
        }
    }
}

} // namespace
} // namespace lw

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lw_ruffle_files <ruffle package folder> <destination folder>\n";
        return 2;
    }
    try {
        lw::LayOut(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "lw_ruffle_files: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
