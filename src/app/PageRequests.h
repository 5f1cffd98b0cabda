// Handlers of the editor's requests about pages: adding photos and blank pages, file choices for
// backgrounds and music, page-list edits, content placement and the add-photo-first notice.
#pragma once

#include "app/Dispatcher.h"

#include <span>

namespace lw {

class TPageCommands;

// "f2d_BtnAddPhotoFileClick", "f2d_BtnBlankPhotoClick", "f2d_AddPhotoFirst": no arguments.
void OnBtnAddPhotoFileClick(TPageCommands& pages, const RequestArgs& args);
void OnBtnBlankPhotoClick(TPageCommands& pages, const RequestArgs& args);
void OnAddPhotoFirst(TPageCommands& pages, const RequestArgs& args);
// "f2d_FileDialogClick" (reply name, target key).
void OnFileDialogClick(TPageCommands& pages, const RequestArgs& args);
// "f2d_PhotoListChange" (action, page index, page data).
void OnPhotoListChange(TPageCommands& pages, const RequestArgs& args);
// "f2d_onImgResized" (page, X, Y, Width, Height, Rotation, ScaleX, ScaleY, SkewX, SkewY).
void OnImgResized(TPageCommands& pages, const RequestArgs& args);

// The rows above as a table, for the main window's dispatcher.
std::span<const RequestRoute<TPageCommands>> PageCommandRequests();

} // namespace lw
