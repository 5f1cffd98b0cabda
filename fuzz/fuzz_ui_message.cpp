// Fuzzes the /ui socket's handling of what a page sends: the JSON parse, the routing by type and
// form id, and the events of the forms that read values (a message box, an open dialog).
#include "loop/MessageLoop.h"
#include "server/Channel.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/UiChannel.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace {

struct UiUnderTest {
    lw::MessageLoop loop;
    std::shared_ptr<lw::Channel> channel = std::make_shared<lw::Channel>(lw::kUiChannel, [](lw::Channel::Task) {});
    lw::UiChannel ui{*channel, loop};
    lw::MessageBox box{ui, "text", "caption", lw::MsgButtons::YesNoCancel, lw::MsgIcon::Question};
    lw::TOpenDialog dialog{ui};

    UiUnderTest() {
        ui.AttachForm(box);    // form 1
        ui.AttachForm(dialog); // form 2
        dialog.AllowMultiSelect = true;
        // The New Folder event would make folders wherever the input names: not fuzzed here
        // (its name checks have their own tests).
        dialog.On("folder", "create", [](const nlohmann::json&) {});
        ui.SetHandler("main.command", [](const nlohmann::json& message) {
            const auto name = message.find("name");
            if (name != message.end() && name->is_string())
                (void)name->get<std::string>();
        });
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static UiUnderTest under;
    try {
        under.channel->OnMessage(std::string(reinterpret_cast<const char*>(data), size));
        under.loop.RunPending();
    } catch (const std::exception&) {
        // what the message loop does with an error of a handler: reported, and the host goes on
    }
    return 0;
}
