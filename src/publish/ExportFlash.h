// The publish worker: re-encodes the page images at the book's PhotoQuality, reports the audio
// stage, then builds the package (or the loose-files target). Runs on the job's thread, on the
// job's copy of the project; every progress notification is preceded by the cancel check.
#pragma once

#include "media/ImportPool.h"
#include "publish/ExportThread.h"

#include <memory>
#include <string>

namespace lw {

class TFileMerger;

class TExportFlash {
public:
    // `thread` may be null: a worker without a thread never checks for cancel.
    TExportFlash(TProject& project, TExportThread* thread, TExportFlag flag, TPublishPlaces places);
    ~TExportFlash();
    TExportFlash(const TExportFlash&) = delete;
    TExportFlash& operator=(const TExportFlash&) = delete;

    void ProcessMedia();
    void ProcessImages();
    void ProcessAudio();
    void Build();
    // Writes the package to the project's OutputFile; true, or throws.
    bool BuildPackage();
    // The project document the package embeds (empty until a package is built), for the
    // project's own file: the main thread writes it.
    const std::string& SavedProject() const { return SavedProject_; }
    // How many pages the image stage reduces at once (1 = one after the other).
    int ImageThreads = DefaultImportThreads();

private:
    void SendProcessMsg(TExportStage stage, int value);
    void CheckCancel() const;

    TProject& Project;
    TExportFlag Flag;
    TExportThread* Thread;
    TPublishPlaces Places;
    std::unique_ptr<TFileMerger> FFileMerger;
    std::string SavedProject_;
};

} // namespace lw
