// The screen texture against a plain model of what it must do: convert the whole frame,
// compare every 8-row band with a copy of the texture, send each band that differs, copy
// everything into the copy. The real one skips, compares and copies less for speed; over a table
// of frame histories and long random runs of small changes, palette changes (some to the same
// colours) and releases, its calls, its texels and the texture's contents must come out exactly
// as the model's, by every conversion path the processor runs.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "call_log.h"
#include "convert_path_param.h"
#include "fake_gl.h"
#include "render/frame_convert.h"
#include "tessival/game_stub.h"
#include "render/gl_texture.h"

namespace {

constexpr int bandRows = frameBandRows;

struct Model {
    bool npot = false;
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
            texWidth = npot ? w : nextPowerOfTwo(w);
            texHeight = npot ? h : nextPowerOfTwo(h);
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

// What the GL texture holds must be what the model's copy of it holds.
void expectTextureHolds(const ScreenTexture& screen, const std::vector<uint16_t>& texture, const std::string& when)
{
    const FakeGlImage* image = fakeGlImage(screen.texture);
    ASSERT_NE(image, nullptr) << when;
    ASSERT_EQ(image->bytes.size(), texture.size() * sizeof(uint16_t)) << when;
    ASSERT_EQ(memcmp(image->bytes.data(), texture.data(), image->bytes.size()), 0) << "texture contents, " << when;
}

using ScreenTextureModel = ConvertPathParam;

void runRandomly(const RowConverter& converter, unsigned seed, bool npot, int w, int h)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + (npot ? ", sizes as given" : ", power-of-two sizes"));
    callLog().clear();
    fakeGlReset();
    fakeGlRecording = true;
    std::mt19937 random(seed);
    auto below = [&](int n) { return int(random() % unsigned(n)); };

    std::vector<uint8_t> frame(size_t(w) * h), rgb(768);
    for (uint8_t& index : frame)
        index = uint8_t(below(4));  // few colours, so palette changes leave some bands alone
    ScreenTexture screen;
    screen.converter = &converter;
    Model model;
    screen.npot = model.npot = npot;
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
        expectTextureHolds(screen, model.shadow, "step " + std::to_string(step));
        if (testing::Test::HasFatalFailure())
            return;
    }
}

TEST_P(ScreenTextureModel, RandomRunsMatchThePlainAlgorithm)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        runRandomly(converter(), seed, false, 38, 24);
        runRandomly(converter(), seed, true, 38, 24);
    }
    // The narrowest frame, and ones whose rows end in a part shorter than the conversion's
    // steps (8 texels, and 64 for the widest path).
    for (unsigned seed = 21; seed <= 25; ++seed)
        for (int w : {2, 70, 200}) {
            runRandomly(converter(), seed, false, w, 16);
            runRandomly(converter(), seed, true, w, 16);
        }
}

// Histories of a few uploads, each step a change to the frame or the palette (or none) and an
// upload; after every step the real texture must send, hold and keep what the model does. The
// frame has three bands of colours 1, 2 and 3; colour 4 is in no band; colours 1 and 5 start
// the same. The changes are in the first 40 columns; a wider frame has more of the same.
struct Scene {
    static constexpr int h = 24;
    int w;
    std::vector<uint8_t> frame = std::vector<uint8_t>(size_t(w) * h), rgb = std::vector<uint8_t>(768, 0);
    explicit Scene(int width) : w(width)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                frame[size_t(y) * w + x] = uint8_t(1 + y / bandRows);
        for (int i = 1; i < 6; ++i)
            rgb[3 * size_t(i)] = uint8_t(10 * i);
        rgb[3 * 5] = rgb[3 * 1];
    }
    void set(int x, int y, int index) { frame[size_t(y) * w + x] = uint8_t(index); }
    void recolour(int index) { rgb[3 * size_t(index) + 1] = uint8_t(rgb[3 * size_t(index) + 1] + 7); }
};

struct Step {
    const char* what;
    std::function<void(Scene&)> change;
    bool setPalette;
    std::vector<std::string> sent;  // what the model sends too: written out, so the table says it
};

TEST_P(ScreenTextureModel, FrameHistoriesSendWhatThePlainAlgorithmSends)
{
    const auto none = [](Scene&) {};
    const struct {
        const char* history;
        std::vector<Step> steps;
    } histories[] = {
        {"unchanged", {{"again", none, false, {}}, {"and again", none, false, {}}}},
        {"one band",
         {{"pixel in band 1", [](Scene& s) { s.set(7, 12, 3); }, false, {"8,8"}},
          {"unchanged after it", none, false, {}}}},
        {"every band",
         {{"a pixel in each band",
           [](Scene& s) { s.set(0, 0, 2), s.set(39, 15, 1), s.set(20, 23, 4); },
           false,
           {"0,8", "8,8", "16,8"}}}},
        {"same colour",
         {{"index 1 becomes 5, of the same colour", [](Scene& s) { s.set(3, 2, 5); }, false, {}},
          {"and the colour of 5 changes", [](Scene& s) { s.recolour(5); }, true, {"0,8"}}}},
        {"palette change",
         {{"colour 2 changes", [](Scene& s) { s.recolour(2); }, true, {"8,8"}},
          {"unchanged after it", none, false, {}},
          {"then one band", [](Scene& s) { s.set(1, 20, 1); }, false, {"16,8"}},
          {"colour 2 again, and a pixel of band 0",
           [](Scene& s) { s.recolour(2), s.set(5, 5, 3); },
           true,
           {"0,8", "8,8"}},
          {"the pixel back", [](Scene& s) { s.set(5, 5, 1); }, false, {"0,8"}}}},
        {"palette unchanged in colour",
         {{"set again as it was", none, true, {}},
          {"colour 4, in no band, changes", [](Scene& s) { s.recolour(4); }, true, {}},
          {"then one band", [](Scene& s) { s.set(1, 1, 4); }, false, {"0,8"}}}},
    };
    // 40 texels: the widest path converts it all in its tail; 200: three 64-texel steps too.
    for (int w : {40, 200})
        for (bool npot : {false, true})
            for (const auto& history : histories) {
                callLog().clear();
                fakeGlReset();
                fakeGlRecording = true;
                Scene scene(w);
                ScreenTexture screen;
                screen.converter = &converter();
                Model model;
                screen.npot = model.npot = npot;
                screen.setPalette(scene.rgb.data());
                model.setPalette(scene.rgb);
                screen.upload(scene.frame.data(), scene.w, Scene::h);
                model.upload(scene.frame, scene.w, Scene::h);
                for (const Step& step : history.steps) {
                    const std::string when = std::string(history.history) + ": " + step.what + ", width " +
                                             std::to_string(w) + (npot ? "" : ", power-of-two sizes");
                    step.change(scene);
                    if (step.setPalette) {
                        screen.setPalette(scene.rgb.data());
                        model.setPalette(scene.rgb);
                    }
                    const size_t before = fakeGlUploads().size();
                    screen.upload(scene.frame.data(), scene.w, Scene::h);
                    const std::vector<std::string> expected = model.upload(scene.frame, scene.w, Scene::h);
                    EXPECT_EQ(expected, step.sent) << "the model, " << when;
                    EXPECT_EQ(sentSince(before), expected) << when;
                    ASSERT_TRUE(std::equal(model.texels.begin(), model.texels.end(), screen.texels))
                        << "texels, " << when;
                    expectTextureHolds(screen, model.shadow, when);
                }
            }
}

TESSIVAL_INSTANTIATE_FOR_EVERY_PATH(ScreenTextureModel);

}  // namespace
