// The output dialog of a publish: folder and file name of the package, the auto-run option of the
// executable target; on OK it fixes the project's OutputFile and prepares the player movie.
#pragma once

#include "ui/HostForm.h"

#include <filesystem>
#include <string>

namespace lw {

class TProject;

struct TOutputPlaces {
    std::filesystem::path programFolder;   // res/Other/Player.swf, skin/
    std::filesystem::path tempFolder;      // receives Player.swf sized for the book
    std::filesystem::path documentsFolder; // the default output folder is in here
};

inline constexpr const char* kReplaceQuestion = "The output file already exists, do you want to replace it?";

// The default output folder: documents folder + "Corvane/Leafwright Output".
std::filesystem::path DefaultOutputFolder(const std::filesystem::path& documentsFolder);

class TOutputForm : public HostForm {
public:
    TOutputForm(UiChannel& ui, TProject& project, std::string exportType, TOutputPlaces places);

    void FormShow();
    void btnPublishClick();
    void tFilePathButtonClick();

    std::string tFilePath;
    std::string tFileName = "Ro Vura Dudo";
    bool cbxAutoRunFile = false;
    std::string lbTitle = "Output";
    bool AutoRunVisible = false;

protected:
    nlohmann::json Describe() const override;
    nlohmann::json Controls() const override;

private:
    void TakeValues(const nlohmann::json& value);
    // The folder typed or chosen exists, or is made now; false (said in a message) when it cannot be.
    bool MakeOutputFolder();

    TProject& Project;
    std::string ExportType;
    TOutputPlaces Places;
};

// Shows the output dialog for `exportType`; OK or Cancel.
ModalResult ShowOutputDialog(UiChannel& ui, const std::string& exportType, TProject& project,
                             const TOutputPlaces& places);

} // namespace lw
