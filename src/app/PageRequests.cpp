// The editor's requests about pages (their rows are in the main window's table).
#include "app/PageRequests.h"

#include "app/PageCommands.h"
#include "app/PageList.h"
#include "bridge/EditorBridge.h"

namespace lw {

// Each handler only forwards to TPageCommands; the argument kinds come from the request's route.
void OnBtnAddPhotoFileClick(TPageCommands& pages) { pages.AddPhotoFiles(); }

void OnBtnBlankPhotoClick(TPageCommands& pages) { pages.AddBlankPage(); }

void OnAddPhotoFirst(TPageCommands& pages) { pages.AddPhotoFirst(); }

void OnFileDialogClick(TPageCommands& pages, const std::string& replyName, const std::string& targetKey) {
    pages.ShowFileDialog(replyName, targetKey);
}

void OnPhotoListChange(TPageCommands& pages, const std::string& action, std::int32_t index, const std::string& data) {
    // Builds the change by position: action, index, data, in the order PageListChange declares
    // them.
    pages.PageListChanged(PageListChange{action, index, data});
}

void OnImgResized(TPageCommands& pages, std::int32_t page, std::int32_t x, std::int32_t y, std::int32_t width,
                  std::int32_t height, std::int32_t rotation, std::int32_t scaleX, std::int32_t scaleY,
                  std::int32_t skewX, std::int32_t skewY) {
    // Brace initialisation assigns by position, so these arguments must stay in PagePlacement's
    // field order: page, x, y, width, height, rotation, scaleX, scaleY, skewX, skewY.
    pages.ImgResized(PagePlacement{page, x, y, width, height, rotation, scaleX, scaleY, skewX, skewY});
}

} // namespace lw
