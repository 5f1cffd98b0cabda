// The progress of a command-line publish: the editor's stage texts and percentages, as lines or a bar.
#include "app/PublishProgress.h"

#include "publish/PublishForm.h"

#include <cstdio>

namespace lw {

namespace {

constexpr int kBarWidth = 30;

// The stage text, with the page for the image stage: "process image... page 2 of 3".
std::string StageText(const TProgressStep& step, int stage, int value, int pageCount) {
    std::string text = *step.text;
    if (stage == 1)
        text += " page " + std::to_string(value + 1) + " of " + std::to_string(pageCount);
    return text;
}

std::string Percent(int percent) {
    char text[8];
    std::snprintf(text, sizeof text, "%3d%%", percent);
    return text;
}

} // namespace

TProgressPrinter::TProgressPrinter(std::ostream& out, bool terminal, int pageCount)
    : out_(out), terminal_(terminal), pageCount_(pageCount) {}

std::string TProgressPrinter::StepText(int stage, int value, int pageCount) {
    const TProgressStep step = ProgressStep(stage, value, pageCount);
    if (!step.text || !step.percent)
        return {};
    return "[" + Percent(*step.percent) + "] " + StageText(step, stage, value, pageCount);
}

void TProgressPrinter::Step(int stage, int value) {
    const TProgressStep step = ProgressStep(stage, value, pageCount_);
    if (!step.text || !step.percent)
        return;
    if (!terminal_) {
        out_ << "leafwright: " << StepText(stage, value, pageCount_) << '\n' << std::flush;
        return;
    }
    const auto filled = static_cast<std::size_t>(*step.percent * kBarWidth / 100);
    // Carriage return and "erase line" redraw the bar in place.
    out_ << "\r\033[K[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
         << Percent(*step.percent) << ' ' << StageText(step, stage, value, pageCount_) << std::flush;
    barShown_ = true;
}

void TProgressPrinter::Line(const std::string& text) {
    EndBar();
    out_ << "leafwright: " << text << '\n' << std::flush;
}

void TProgressPrinter::EndBar() {
    if (barShown_)
        out_ << '\n';
    barShown_ = false;
}

} // namespace lw
