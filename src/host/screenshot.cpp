// screenshot.cpp: converts the frame to RGB and writes it as a PNG with stb_image_write.
//
// The encoder is Debian's stb_image_write (libstb-dev), compiled into this file for both
// systems; the file itself is created by the platform layer, exclusively, and the encoder
// writes into it through a callback, so no name is ever opened twice.
#include "host/screenshot.h"

#include "host/log.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "tessival/game_stub.h"
#include "platform/user_files.h"
#include "render/screen.h"
#ifdef __EMSCRIPTEN__
#include "platform/web.h"
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"

namespace {

// More names than anyone takes shots in one second; past it something else is wrong.
constexpr int maxAttempts = 1000;

struct PngSink {
    FILE* file;
    int error;  // errno of the first failed write, 0 while all succeed
};

void writeToFile(void* context, void* data, int size)
{
    PngSink* sink = static_cast<PngSink*>(context);
    if (sink->error == 0 && fwrite(data, 1, size_t(size), sink->file) != size_t(size))
        sink->error = errno ? errno : EIO;
}

uint8_t widen(uint8_t component)
{
    // Out of range values would wrap around; the brightest colour is the nearest right one.
    const unsigned c = component > 63 ? 63 : component;
    return uint8_t(c << 2 | c >> 4);
}

}  // namespace

std::string screenshotName(const tm& when, int attempt)
{
    char name[64];
    snprintf(name, sizeof name, "tessival-%04d%02d%02d-%02d%02d%02d", when.tm_year + 1900, when.tm_mon + 1,
             when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string result = name;
    if (attempt > 1)
        result += "-" + std::to_string(attempt);
    return result + ".png";
}

std::vector<uint8_t> frameToRgb(const uint8_t* pixels, int w, int h, const uint8_t* palette)
{
    uint8_t colours[256][3];
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            colours[i][c] = widen(palette[3 * i + c]);
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + size_t(c)] = colours[pixels[i]][c];
    return rgb;
}

namespace {

// Encodes rgb into file; false, with error, when the encoder or a write failed.
bool writeRgbPng(FILE* file, const std::vector<uint8_t>& rgb, int w, int h, std::string& error)
{
    PngSink sink{file, 0};
    const bool encoded = stbi_write_png_to_func(writeToFile, &sink, w, h, 3, rgb.data(), w * 3) != 0;
    if (!encoded)
        error = "the PNG encoder failed";
    else if (sink.error != 0)
        error = strerror(sink.error);
    return encoded && sink.error == 0;
}

}  // namespace

bool writeFramePng(FILE* file, const uint8_t* pixels, int w, int h, const uint8_t* palette, std::string& error)
{
    return writeRgbPng(file, frameToRgb(pixels, w, h, palette), w, h, error);
}

SavedScreenshot savePng(const std::string& folder, const tm& when, const std::vector<uint8_t>& rgb, int w, int h)
{
    SavedScreenshot saved;
    if (!createFolders(folder, saved.error))
        return saved;
    FILE* file = nullptr;
    std::string path;
    for (int attempt = 1;; ++attempt) {
        if (attempt > maxAttempts) {
            saved.error = "no free name for " + screenshotName(when, 1);
            return saved;
        }
        path = folder + pathSeparator + screenshotName(when, attempt);
        const FileCreate created = createFileExclusively(path, file, saved.error);
        if (created == FileCreate::created)
            break;
        if (created == FileCreate::failed) {
            saved.error = path + ": " + saved.error;
            return saved;
        }
    }
    std::string error;
    bool written = writeRgbPng(file, rgb, w, h, error);
    // Buffered bytes reach the disk at the close, so it can fail as a write does.
    if (fclose(file) != 0 && written) {
        error = strerror(errno ? errno : EIO);
        written = false;
    }
    if (!written) {
        // The file is this call's own, just made: a half-written one helps no one.
        removeFile(path);
        saved.error = path + ": " + error;
        return saved;
    }
    saved.path = path;
    return saved;
}

SavedScreenshot saveScreenshot(const std::string& folder, const tm& when, const uint8_t* pixels, int w, int h,
                               const uint8_t* palette)
{
    return savePng(folder, when, frameToRgb(pixels, w, h, palette), w, h);
}

namespace {

// Saves rgb at the present local time into the folder, and says so.
void takeRgb(const std::string& folder, const std::vector<uint8_t>& rgb, int w, int h)
{
    if (folder.empty()) {
        logLine("cannot save a screenshot: no screenshots folder is known");
        return;
    }
    // localtime's static result is safe here: only the main thread ever asks for the time.
    const time_t now = time(nullptr);
    const tm when = *localtime(&now);
    const SavedScreenshot saved = savePng(absolutePath(folder), when, rgb, w, h);
    if (saved.path.empty()) {
        logLine("cannot save a screenshot: %s", saved.error.c_str());
        return;
    }
    noteLine("screenshot %s", saved.path.c_str());
    // Whoever reads the output, a terminal or a test, sees the line when the file exists.
    fflush(stdout);
#ifdef __EMSCRIPTEN__
    // In a page the file is in the browser's storage: the player gets it as a download.
    offerDownload(saved.path);
#endif
}

}  // namespace

void takeScreenshot(const std::string& folder, const VideoInfo& video)
{
    takeRgb(folder, frameToRgb(video.pixels, video.width, video.height, video.palette), video.width, video.height);
}

void takeShownScreenshot(const std::string& folder, const Screen& screen, const Geometry& geometry)
{
    takeRgb(folder, screen.readPicture(geometry), geometry.picture.width, geometry.picture.height);
}
