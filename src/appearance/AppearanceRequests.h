// The editor's appearance requests: each reads its arguments (all converted before anything
// changes) and applies one change to the current project. Their rows are in the main window's
// request table.
#pragma once

#include "bridge/RequestArgs.h"

#include <filesystem>

namespace lw {

class EditorBridge;
class TProject;

// What an appearance request acts on: the current project, the program folder (style paths) and
// the editor (the answer to "f2d_loadStyleFile").
struct AppearanceTarget {
    TProject& project;
    const std::filesystem::path& programFolder;
    EditorBridge& editor;
};

void OnLoadStyleFile(AppearanceTarget& target, const RequestArgs& args);
void OnSWFBackgroundChange(AppearanceTarget& target, const RequestArgs& args);
void OnStyleColorChange(AppearanceTarget& target, const RequestArgs& args);
void OnUseBg(AppearanceTarget& target, const RequestArgs& args);
void OnUseThumbChange(AppearanceTarget& target, const RequestArgs& args);
void OnUseTitle(AppearanceTarget& target, const RequestArgs& args);
void OnTitleTextChange(AppearanceTarget& target, const RequestArgs& args);
void OnPageTextChange(AppearanceTarget& target, const RequestArgs& args);
void OnTextAdd(AppearanceTarget& target, const RequestArgs& args);
void OnTextMoved(AppearanceTarget& target, const RequestArgs& args);
void OnTextChanged(AppearanceTarget& target, const RequestArgs& args);
// "f2d_TextDelete" (book-type key, page index, text index): removes that text; the editor's own
// command, beside the three text requests it sends for adding, moving and changing.
void OnTextDelete(AppearanceTarget& target, const RequestArgs& args);
void OnSceneEffectChange(AppearanceTarget& target, const RequestArgs& args);

} // namespace lw
