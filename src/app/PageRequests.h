// Handlers of the editor's requests about pages: adding photos and blank pages, file choices for
// backgrounds and music, page-list edits, content placement and the add-photo-first notice. Their
// parameters give the kinds of the requests' arguments (see Route in bridge/Dispatcher.h).
#pragma once

#include <cstdint>
#include <string>

namespace lw {

class TPageCommands;

// "f2d_BtnAddPhotoFileClick", "f2d_BtnBlankPhotoClick", "f2d_AddPhotoFirst": no arguments.
void OnBtnAddPhotoFileClick(TPageCommands& pages);
void OnBtnBlankPhotoClick(TPageCommands& pages);
void OnAddPhotoFirst(TPageCommands& pages);
// "f2d_FileDialogClick" (reply name, target key).
void OnFileDialogClick(TPageCommands& pages, const std::string& replyName, const std::string& targetKey);
// "f2d_PhotoListChange" (action, page index, page data).
void OnPhotoListChange(TPageCommands& pages, const std::string& action, std::int32_t index, const std::string& data);
// "f2d_onImgResized" (page, X, Y, Width, Height, Rotation, ScaleX, ScaleY, SkewX, SkewY).
void OnImgResized(TPageCommands& pages, std::int32_t page, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::int32_t rotation, std::int32_t scaleX, std::int32_t scaleY,
                  std::int32_t skewX, std::int32_t skewY);

} // namespace lw
