// The progress dialog of a publish: caption "Output", a status line, a bar and Cancel. The page
// shows it modally; the main window updates it from the job's progress notifications.
#pragma once

#include "ui/HostForm.h"

#include <optional>
#include <string>

namespace lw {

inline constexpr const char* kPublishingText = "Publishing , wait a moment please... ...";

// What one progress notification does to the dialog: nothing where a field is empty.
struct TProgressStep {
    std::optional<std::string> text;
    std::optional<int> percent;
};
// Stage 1 (image, value = page index): "process image...", round(value / pageCount * 80) + 10
// (ties to even); stage 2: "process audio...", 10; stage 3: "process build file...", 100.
TProgressStep ProgressStep(int stage, int value, int pageCount);

class TPublishForm : public HostForm {
public:
    explicit TPublishForm(UiChannel& ui);

    // 0..100 (clamped); the status line.
    void SetPercent(int percent);
    void SetText(const std::string& text);
    // Both at once (one update of the page).
    void Apply(const TProgressStep& step);
    int Percent() const { return percent_; }
    const std::string& Text() const { return text_; }

protected:
    nlohmann::json Describe() const override;
    nlohmann::json Controls() const override;

private:
    void SendState();

    std::string text_ = kPublishingText;
    int percent_ = 50;
};

} // namespace lw
