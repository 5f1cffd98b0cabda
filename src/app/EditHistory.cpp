// The edit history: deflated project states, bounded, with a cursor for undo and redo.
#include "app/EditHistory.h"

#include "media/Zlib.h"

#include <sstream>

namespace lw {

// maxSteps is raised to at least 1, so the current state is always kept. maxBytes is used as
// given.
TEditHistory::TEditHistory(std::size_t maxBytes, std::size_t maxSteps)
    : maxBytes_(maxBytes), maxSteps_(maxSteps < 1 ? 1 : maxSteps) {}

// Keeps the unpacked length with the deflated bytes so that Unpack can ask InflateExactly for
// exactly that many bytes.
TEditHistory::Step TEditHistory::Pack(std::string_view state) {
    std::ostringstream out;
    TDeflateWriter deflater(out);
    deflater.Write(reinterpret_cast<const std::uint8_t*>(state.data()), state.size());
    deflater.Finish();
    const std::string bytes = std::move(out).str();
    return {std::vector<std::uint8_t>(bytes.begin(), bytes.end()), state.size()};
}

std::string TEditHistory::Unpack(const Step& step) {
    const std::vector<std::uint8_t> bytes = InflateExactly(step.packed.data(), step.packed.size(), step.size);
    return std::string(bytes.begin(), bytes.end());
}

void TEditHistory::Clear() {
    steps_.clear();
    current_ = 0;
    currentText_.clear();
    project_.reset();
    packedBytes_ = 0;
}

// A new project generation clears the history, so undo never reaches into another project. The
// same text as the current state adds no step. An empty history always takes the first state.
void TEditHistory::Record(std::string_view state, std::uint64_t project) {
    if (project_ != project) {
        Clear();
        project_ = project;
    } else if (!steps_.empty() && state == currentText_) {
        return;
    }
    // An edit after undoing: the undone steps cannot come back.
    while (steps_.size() > current_ + 1) {
        packedBytes_ -= steps_.back().packed.size();
        steps_.pop_back();
    }
    Step step = Pack(state);
    packedBytes_ += step.packed.size();
    steps_.push_back(std::move(step));
    current_ = steps_.size() - 1;
    currentText_.assign(state);
    Trim();
}

// Drops the oldest steps while there are more than maxSteps_ or Bytes() is over maxBytes_. It
// always keeps at least the newest step. For example, maxSteps_ 3 with 5 steps drops 2, and
// current_ goes from 4 to 2.
void TEditHistory::Trim() {
    std::size_t drop = 0;
    std::size_t held = Bytes();
    while (steps_.size() - drop > 1 && (steps_.size() - drop > maxSteps_ || held > maxBytes_)) {
        held -= steps_[drop].packed.size();
        ++drop;
    }
    if (drop == 0)
        return;
    // `held` began as Bytes(), which also counts currentText_, so that size is taken back out to
    // leave only the packed total.
    packedBytes_ = held - currentText_.size();
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
    current_ -= drop;
}

// currentText_ is set to the restored state, so a following Record of that same text adds nothing
// and keeps the redo steps.
std::optional<std::string> TEditHistory::Undo() {
    if (!CanUndo())
        return std::nullopt;
    --current_;
    currentText_ = Unpack(steps_[current_]);
    return currentText_;
}

std::optional<std::string> TEditHistory::Redo() {
    if (!CanRedo())
        return std::nullopt;
    ++current_;
    currentText_ = Unpack(steps_[current_]);
    return currentText_;
}

// Counts the packed steps plus the unpacked current text, since both stay in memory.
std::size_t TEditHistory::Bytes() const { return packedBytes_ + currentText_.size(); }

} // namespace lw
