// Fuzzes loading a project file: the XML parse, every property table and conversion, and saving
// what was loaded.
#include "model/Project.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lw::TProject project;
    try {
        project.LoadFromXMLText(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::runtime_error&) {
        return 0; // refused with a message naming what did not fit
    }
    lw::TProject copy;
    copy.LoadFromXMLText(project.GetXML()); // what the host sends the editor must read back
    return 0;
}
