// Progress windows shown while the host works: a caption, a line of text and a percentage. They
// are not modal; the work goes on while they show (the photo-loading window, "Loading...").
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace lw {

class UiChannel;

class TPhotoLoadingForm {
public:
    explicit TPhotoLoadingForm(UiChannel& ui, std::string caption = "Leafwright");
    ~TPhotoLoadingForm(); // takes the window off the page
    TPhotoLoadingForm(const TPhotoLoadingForm&) = delete;
    TPhotoLoadingForm& operator=(const TPhotoLoadingForm&) = delete;

    void Show();
    void Hide();
    // 0 to 100; other values are clamped.
    void SetPercent(int percent);
    void SetText(const std::string& text);

    bool Visible() const { return id_ != 0; }
    int Percent() const { return percent_; }
    const std::string& Text() const { return text_; }

private:
    void Update(nlohmann::json changes);

    UiChannel& ui_;
    std::string caption_;
    std::string text_;
    int percent_ = 0;
    int id_ = 0;
};

} // namespace lw
