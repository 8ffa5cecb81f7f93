// The screen texture against a plain model of what it must do: convert the whole frame,
// compare every 8-row band with the shadow, send each band that differs, copy everything into
// the shadow. The real one skips and copies less for speed; over long random runs of small
// changes, palette changes (some to the same colours) and releases, its calls, texels and
// shadow must come out exactly as the model's.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "call_log.h"
#include "fake_gl.h"
#include "host/game_stub.h"
#include "render/gl_texture.h"

namespace {

constexpr int bandRows = frameBandRows;

struct Model {
    std::vector<uint16_t> palette = std::vector<uint16_t>(256, 0);
    std::vector<uint16_t> texels, shadow;
    int texWidth = 0, texHeight = 0;

    void setPalette(const std::vector<uint8_t>& rgb)
    {
        for (int i = 0; i < 256; ++i)
            palette[i] = uint16_t(((rgb[3 * i] >> 1) << 11) | (rgb[3 * i + 1] << 5) | (rgb[3 * i + 2] >> 1));
    }

    // The sub-images the upload sends, as "y,height" strings; the first upload sends "image".
    std::vector<std::string> upload(const std::vector<uint8_t>& frame, int w, int h)
    {
        const bool first = texels.empty();
        if (first) {
            texWidth = npotSupported ? w : nextPowerOfTwo(w);
            texHeight = npotSupported ? h : nextPowerOfTwo(h);
            texels.assign(size_t(texWidth) * texHeight, 0);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                texels[size_t(y) * texWidth + x] = palette[frame[size_t(y) * w + x]];
        std::vector<std::string> sent;
        if (first) {
            sent.push_back("image");
        } else {
            for (int y = 0; y < h; y += bandRows) {
                const size_t at = size_t(y) * texWidth, n = size_t(bandRows) * texWidth;
                if (!std::equal(texels.begin() + long(at), texels.begin() + long(at + n), shadow.begin() + long(at)))
                    sent.push_back(std::to_string(y) + "," + std::to_string(bandRows));
            }
        }
        shadow = texels;
        return sent;
    }

    void release() { texels.clear(); }
};

std::vector<std::string> sentSince(size_t firstUpload)
{
    std::vector<std::string> sent;
    const auto& uploads = fakeGlUploads();
    for (size_t i = firstUpload; i < uploads.size(); ++i)
        sent.push_back(uploads[i].sub ? std::to_string(uploads[i].y) + "," + std::to_string(uploads[i].height)
                                      : "image");
    return sent;
}

void runRandomly(unsigned seed, bool npot, int w, int h)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + (npot ? ", sizes as given" : ", power-of-two sizes"));
    callLog().clear();
    fakeGlReset();
    fakeGlRecording = true;
    npotSupported = npot;
    std::mt19937 random(seed);
    auto below = [&](int n) { return int(random() % unsigned(n)); };

    std::vector<uint8_t> frame(size_t(w) * h), rgb(768);
    for (uint8_t& index : frame)
        index = uint8_t(below(4));  // few colours, so palette changes leave some bands alone
    ScreenTexture screen;
    Model model;
    for (int step = 0; step < 400; ++step) {
        const int action = below(20);
        if (action < 2) {
            for (int i = 0; i < 4 * 3; ++i)  // only colours 0 to 3; sometimes to what they were
                rgb[size_t(i)] = uint8_t(below(2) ? rgb[size_t(i)] : below(64));
            screen.setPalette(rgb.data());
            model.setPalette(rgb);
        } else if (action == 2) {
            screen.release();
            model.release();
        } else {
            for (int changes = below(4); changes > 0; --changes)
                frame[size_t(below(w * h))] = uint8_t(below(4));
        }
        const size_t before = fakeGlUploads().size();
        screen.upload(frame.data(), w, h);
        const std::vector<std::string> expected = model.upload(frame, w, h);
        ASSERT_EQ(sentSince(before), expected) << "step " << step;
        const size_t count = size_t(screen.texWidth) * size_t(screen.texHeight);
        ASSERT_EQ(count, model.texels.size());
        ASSERT_TRUE(std::equal(model.texels.begin(), model.texels.end(), screen.texels)) << "texels, step " << step;
        ASSERT_TRUE(std::equal(model.shadow.begin(), model.shadow.end(), screen.shadow)) << "shadow, step " << step;
    }
    npotSupported = false;
}

TEST(ScreenTextureModel, RandomRunsMatchThePlainAlgorithm)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        runRandomly(seed, false, 38, 24);
        runRandomly(seed, true, 38, 24);
    }
}

} // namespace
