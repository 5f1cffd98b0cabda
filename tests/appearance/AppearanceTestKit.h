// Folders, files and projects for the tests of templates and styles: a program folder of the
// test's own with the installation files each test writes, and small projects.
#pragma once

#include "model/Project.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace lw::test {

class AppearanceFolder : public ::testing::Test {
protected:
    AppearanceFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::path(LW_TEST_TMP) / "appearance" /
                 (std::string(info->test_suite_name()) + "." + info->name());
        std::filesystem::remove_all(folder);
        program = folder / "program";
        std::filesystem::create_directories(program);
    }

    // Writes `text` to a file under the program folder (its folders made), returning its path.
    std::filesystem::path Install(const std::string& relative, const std::string& text = "x") {
        const std::filesystem::path file = program / relative;
        std::filesystem::create_directories(file.parent_path());
        WriteFileSafely(file, text);
        return file;
    }

    // A project with `pages` pages, each page's background a colour of its own (1000 + index).
    static std::unique_ptr<TProject> Book(int pages, const std::string& title = "My Holiday") {
        auto project = std::make_unique<TProject>();
        project->TitleText->Text = title;
        for (int i = 0; i < pages; ++i)
            project->BookPages->Add()->Background->Color = 1000 + i;
        return project;
    }

    std::filesystem::path folder;
    std::filesystem::path program;
};

} // namespace lw::test
