// Publishing from the command line: the editor's publish job run on a book file without the editor,
// its progress on standard error, and the other command-line tools (info, help, version). It needs
// no running instance and disturbs none: no instance lock, its own scratch folder, its own log.
#pragma once

#include "app/CommandLine.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <ostream>

namespace lw {

class MessageLoop;

// Exit statuses of the tools.
inline constexpr int kExitPublished = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitInterrupted = 130;

struct TPublishCliPlaces {
    std::filesystem::path programFolder; // flmres.dat, res/Other/Player.swf and html.res
    std::filesystem::path workFolder;    // this publish's own scratch folder (the job's Temp)
};

struct TPublishCliStreams {
    std::ostream& out;      // the written files, one per line
    std::ostream& err;      // progress and messages
    bool terminal = false;  // `err` is a terminal: progress as a bar
    // Set from another thread (a signal) to cancel the publish; may be null.
    const std::atomic<bool>* interrupted = nullptr;
};

// Publishes the book as the request says, with the job the editor runs (the same package, the
// same page). The project file itself is not changed: the job works on a copy in the work folder.
// On failure whatever the job wrote that was not there before is removed. Returns the exit status.
// Runs on `loop`'s thread, which it pumps while the job runs.
int PublishBook(MessageLoop& loop, const TPublishRequest& request, const TPublishCliPlaces& places,
                TPublishCliStreams streams);

// Runs the tool the command line names and returns its exit status; nothing when the command line
// starts the editor.
std::optional<int> RunCommandLineTool(int argc, char** argv);

} // namespace lw
