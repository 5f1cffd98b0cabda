// Fuzzes reading a published book package: the trailer, the markers, every length, each resource
// the embedded project names, and the embedded project itself.
#include "model/Project.h"
#include "publish/PackageReader.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The reader reads files: the input goes into one file of this process.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lw-fuzz-package-" + std::to_string(::getpid()) + ".swf");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    lw::TPackage package;
    try {
        package = lw::ReadPackage(file);
    } catch (const std::runtime_error&) {
        return 0; // a damaged package, refused with its place
    }
    lw::TProject project;
    try {
        project.LoadFromXMLText(package.ProjectXml);
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (const lw::TBookPage* page : *project.BookPages) {
        try {
            (void)lw::ReadPackageResource(file, package.Layout, page->Photo->StreamInfo->Position,
                                          page->Photo->StreamInfo->Size);
        } catch (const std::runtime_error&) {
            // a resource outside the block is refused
        }
    }
    return 0;
}
