// The publish worker: re-encodes the page images at the book's PhotoQuality, reports the audio
// stage, then builds the package (or the loose-files target). Runs on the job's thread; every
// progress notification is preceded by the cancel check.
#pragma once

#include "publish/ExportThread.h"

#include <memory>

namespace lw {

class TFileMerger;
class TPhoto;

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
    // An edited page whose working copy has gone gets the file of the same name from the folder
    // of its edit description.
    static void RestoreEditedImage(const TPhoto& photo);

private:
    void SendProcessMsg(TExportStage stage, int value);
    void CheckCancel() const;

    TProject& Project;
    TExportFlag Flag;
    TExportThread* Thread;
    TPublishPlaces Places;
    std::unique_ptr<TFileMerger> FFileMerger;
};

} // namespace lw
