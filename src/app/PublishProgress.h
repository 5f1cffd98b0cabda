// How a command-line publish shows its progress on standard error: one plain line per stage and
// page, or one bar redrawn in place when standard error is a terminal.
#pragma once

#include <ostream>
#include <string>

namespace lw {

class TProgressPrinter {
public:
    // `pageCount` is the book's number of pages (the image stage reports page indexes).
    TProgressPrinter(std::ostream& out, bool terminal, int pageCount);

    // One progress notification of the job: stage 1 image (value = page index), 2 audio, 3 build.
    void Step(int stage, int value);
    // A line of its own ("leafwright: " + text); a bar on the screen is ended first.
    void Line(const std::string& text);

    // The text of a step, as the plain line shows it after "leafwright: ": "[ 37%] process image...
    // page 2 of 3". Empty for a stage that changes nothing.
    static std::string StepText(int stage, int value, int pageCount);

private:
    void EndBar();

    std::ostream& out_;
    bool terminal_;
    int pageCount_;
    bool barShown_ = false;
};

} // namespace lw
