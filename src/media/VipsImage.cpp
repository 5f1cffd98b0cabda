// libvips start-up, image references and error translation.
#include "media/VipsImage.h"

#include <vips/vips.h>

#include <atomic>
#include <mutex>

namespace lw {

namespace {
std::atomic<bool> started{false};
} // namespace

void StartVips() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (VIPS_INIT("leafwright") != 0)
            return;
        vips_concurrency_set(1);
        vips_cache_set_max(0);
        started = true;
    });
    if (!started)
        ThrowVipsError("Cannot start the image library");
}

void EndVipsThread() {
    if (started) // before start-up there is nothing to free, and libvips is not ready to be asked
        vips_thread_shutdown();
}

void ThrowVipsError(const std::string& context) {
    // Taken and cleared in one step: the buffer is shared by every thread.
    char* buffer = vips_error_buffer_copy();
    std::string detail = buffer ? buffer : "";
    g_free(buffer);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.pop_back();
    // libvips may keep several lines; one log line reads better.
    for (char& c : detail)
        if (c == '\n')
            c = ';';
    throw VipsError(detail.empty() ? context : context + ": " + detail);
}

VipsPicture::~VipsPicture() {
    if (image_)
        g_object_unref(image_);
}

VipsPicture& VipsPicture::operator=(VipsPicture&& other) noexcept {
    if (this != &other) {
        if (image_)
            g_object_unref(image_);
        image_ = other.image_;
        other.image_ = nullptr;
    }
    return *this;
}

int VipsPicture::Width() const {
    return vips_image_get_width(image_);
}

int VipsPicture::Height() const {
    return vips_image_get_height(image_);
}

int VipsPicture::Bands() const {
    return vips_image_get_bands(image_);
}

bool VipsPicture::HasAlpha() const {
    return vips_image_hasalpha(image_) != 0;
}

bool VipsPicture::HasField(const char* name) const {
    return vips_image_get_typeof(image_, name) != 0;
}

int VipsPicture::IntField(const char* name, int fallback) const {
    int value = 0;
    if (!HasField(name) || vips_image_get_int(image_, name, &value) != 0) {
        vips_error_clear();
        return fallback;
    }
    return value;
}

} // namespace lw
