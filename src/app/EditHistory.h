// Undo and redo of project edits: the project's state after each request that changed it, kept
// deflated, in a history bounded by steps and by bytes (the oldest steps go first). A new edit
// after an undo drops the steps that could have been redone; another project starts a new history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class TEditHistory {
public:
    static constexpr std::size_t kDefaultMaxBytes = 32u << 20;
    static constexpr std::size_t kDefaultMaxSteps = 100;

    explicit TEditHistory(std::size_t maxBytes = kDefaultMaxBytes, std::size_t maxSteps = kDefaultMaxSteps);

    // The project's state (its XML) after a request. `project` tells projects apart: a different
    // one starts the history again with this state. The same text as the current step adds nothing.
    void Record(std::string_view state, std::uint64_t project);
    // Forgets everything (the next Record starts the history).
    void Clear();

    bool CanUndo() const { return current_ > 0; }
    bool CanRedo() const { return current_ + 1 < steps_.size(); }
    // Moves one step back (forward) and returns the state to show; nothing at either end.
    std::optional<std::string> Undo();
    std::optional<std::string> Redo();

    std::size_t Steps() const { return steps_.size(); }
    // Bytes held: the deflated steps and the current state's text.
    std::size_t Bytes() const;

private:
    struct Step {
        std::vector<std::uint8_t> packed;
        std::size_t size = 0;
    };
    static Step Pack(std::string_view state);
    static std::string Unpack(const Step& step);
    void Trim();

    std::size_t maxBytes_;
    std::size_t maxSteps_;
    std::vector<Step> steps_;
    std::size_t current_ = 0;
    std::string currentText_;
    std::optional<std::uint64_t> project_;
    std::size_t packedBytes_ = 0;
};

} // namespace lw
