// A progress window with a Cancel button, for work the user may stop between steps (adding the
// pages of a document). Shown modally: the work runs in the form's loop, posted before it shows.
#pragma once

#include "ui/HostForm.h"

#include <string>

namespace lw {

class TCancellableProgressForm : public HostForm {
public:
    explicit TCancellableProgressForm(UiChannel& ui, std::string caption = "Leafwright");

    // 0 to 100; other values are clamped.
    void SetPercent(int percent);
    void SetText(const std::string& text);
    // True once Cancel was pressed (the button then shows that the work is stopping).
    bool CancelRequested() const { return cancelRequested_; }

    int Percent() const { return percent_; }
    const std::string& Text() const { return text_; }

protected:
    nlohmann::json Describe() const override;
    nlohmann::json Controls() const override;

private:
    void Update(nlohmann::json changes);

    std::string text_;
    int percent_ = 0;
    bool cancelRequested_ = false;
};

} // namespace lw
