// A host form: a dialog whose state and named handlers live in the host while the editor page
// renders it from a description (kind, caption, named controls) and reports control events.
// ShowModal pumps the message loop until the form's modal result is set; queued requests keep
// running meanwhile. With no page connected the form is logged and answers ResultWithoutPage.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace lw {

class UiChannel;

enum class ModalResult { None, OK, Cancel, Yes, No };

// "none", "ok", "cancel", "yes", "no"
std::string_view ModalResultName(ModalResult result);

class HostForm {
public:
    using ControlHandler = std::function<void(const nlohmann::json& value)>;

    HostForm(UiChannel& ui, std::string kind, std::string caption);
    virtual ~HostForm();
    HostForm(const HostForm&) = delete;
    HostForm& operator=(const HostForm&) = delete;

    // Sets the named handler of one event of one control ("btnOK", "click").
    void On(const std::string& control, const std::string& event, ControlHandler handler);

    // Shows the form on the page and runs a nested loop until Close. Returns the modal result:
    // ResultWithoutPage when no page is connected, Cancel when the page goes away or the loop ends.
    ModalResult ShowModal();
    // Sets the modal result (ends ShowModal) and takes the form off the page.
    void Close(ModalResult result);

    bool IsShowing() const { return id_ != 0; }
    // The id the page knows the form by while it shows (0 otherwise).
    int Id() const { return id_; }
    ModalResult Result() const { return result_; }
    const std::string& Kind() const { return kind_; }
    const std::string& Caption() const { return caption_; }

    // From the channel: a control event of this form, or the page gone while it shows.
    void HandleEvent(const std::string& control, const std::string& event, const nlohmann::json& value);
    virtual void PageLost();

protected:
    // What the page renders: {"kind","caption","controls":[...]} plus what the kind needs.
    virtual nlohmann::json Describe() const;
    virtual nlohmann::json Controls() const { return nlohmann::json::array(); }
    virtual ModalResult ResultWithoutPage() const { return ModalResult::Cancel; }
    // One line for the log when the form cannot be shown.
    virtual std::string Summary() const { return caption_; }
    UiChannel& Ui() { return ui_; }

private:
    UiChannel& ui_;
    std::string kind_;
    std::string caption_;
    std::map<std::string, ControlHandler> handlers_; // key: control + "." + event
    ModalResult result_ = ModalResult::None;
    int id_ = 0;
};

} // namespace lw
