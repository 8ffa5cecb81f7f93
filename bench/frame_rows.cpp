// frame_rows.cpp: benchmark rows of the frame path (see frame_rows.h).
//
// Linked with -Wl,--wrap=glTexSubImage2D so that every sub-image the screen texture sends is
// counted before it goes on to whichever GL the binary links. It measures; it checks only that
// each row did the work it claims (SDL's blit gives convertFrame's texels, the texture got the
// buffers the case needs).
#include "bench/frame_rows.h"

#include "bench/placed_sse2.h"
#include "render/frame_convert.h"
#include "render/gl_texture.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <immintrin.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FrameSize {
    int w, h;
};

constexpr FrameSize frameSizes[] = {{320, 200}, {640, 480}, {1920, 1080}};

// The row with a one-band change alters a pixel in this row: band 8..15.
constexpr int changedRow = 13;

size_t sentTexelBytes = 0;
// -1: allocations behave; n >= 0: the allocation after the next n fails once.
int allocationsBeforeFailure = -1;

// Two random frames, the first once more with one changed pixel, and two palettes in which
// every colour differs (the green component always does, and green keeps all six bits).
struct Frames {
    std::vector<uint8_t> a, aOneBand, b;
    std::vector<uint8_t> paletteA, paletteB;
};

std::vector<uint8_t> randomBytes(size_t count, int limit, std::mt19937& random)
{
    std::uniform_int_distribution<int> value(0, limit - 1);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = uint8_t(value(random));
    return bytes;
}

const Frames& framesFor(FrameSize size)
{
    static std::map<std::pair<int, int>, Frames> cache;
    Frames& frames = cache[{size.w, size.h}];
    if (frames.a.empty()) {
        std::mt19937 random(uint32_t(size.w * 7919 + size.h));
        const size_t pixels = size_t(size.w) * size_t(size.h);
        frames.a = randomBytes(pixels, 256, random);
        frames.b = randomBytes(pixels, 256, random);
        frames.aOneBand = frames.a;
        uint8_t& pixel = frames.aOneBand[size_t(changedRow) * size.w + size.w / 2];
        pixel = uint8_t(pixel + 1);
        frames.paletteA = randomBytes(768, 64, random);
        frames.paletteB = randomBytes(768, 64, random);
        for (int i = 0; i < 256; ++i) {
            uint8_t& green = frames.paletteB[3 * i + 1];
            green = uint8_t((frames.paletteA[3 * i + 1] + 1 + green % 63) % 64);
        }
    }
    return frames;
}

size_t outputBytes(FrameSize size)
{
    return size_t(size.w) * size_t(size.h) * sizeof(uint16_t);
}

int pitchFor(FrameSize size, bool powerOfTwo)
{
    return powerOfTwo ? nextPowerOfTwo(size.w) : size.w;
}

std::string rowName(const char* row, FrameSize size, int pitch)
{
    std::string name = std::string(row) + "/" + std::to_string(size.w) + "x" + std::to_string(size.h);
    return pitch > 0 ? name + "/pitch" + std::to_string(pitch) : name;
}

void setOutputBytes(benchmark::State& state, FrameSize size)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(outputBytes(size)));
}

std::vector<uint16_t> palette565(const std::vector<uint8_t>& palette)
{
    ScreenTexture texture;  // setPalette touches no GL
    texture.setPalette(palette.data());
    return std::vector<uint16_t>(texture.palette565, texture.palette565 + 256);
}

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// SDL 1.2 maps 8-bit colours to RGB565 by truncation, so components scaled by 4 give exactly
// the host's RGB565 palette.
void setSdlPalette(SDL_Surface* surface, const std::vector<uint8_t>& palette)
{
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = SDL_Color{uint8_t(palette[3 * i] << 2), uint8_t(palette[3 * i + 1] << 2),
                               uint8_t(palette[3 * i + 2] << 2), 0};
    SDL_SetColors(surface, colours, 0, 256);
}

void runSdlBlit(benchmark::State& state, FrameSize size, int pitch)
{
    const Frames& frames = framesFor(size);
    std::vector<uint8_t> source = frames.a;
    std::vector<uint16_t> out(size_t(pitch) * size.h), expected(out.size());
    // Software surfaces over our own buffers: no video initialisation is needed.
    Surface from(SDL_CreateRGBSurfaceFrom(source.data(), size.w, size.h, 8, size.w, 0, 0, 0, 0));
    Surface to(SDL_CreateRGBSurfaceFrom(out.data(), size.w, size.h, 16, pitch * 2, 0xF800, 0x07E0, 0x001F, 0));
    if (!from || !to) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    setSdlPalette(from.get(), frames.paletteA);
    SDL_BlitSurface(from.get(), nullptr, to.get(), nullptr);
    const std::vector<uint16_t> table = palette565(frames.paletteA);
    convertFrame(frames.a.data(), size.w, size.h, table.data(), expected.data(), pitch);
    if (out != expected) {
        state.SkipWithError("SDL's blit gives other texels than convertFrame");
        return;
    }
    for (auto _ : state) {
        SDL_BlitSurface(from.get(), nullptr, to.get(), nullptr);
        benchmark::ClobberMemory();
    }
    setOutputBytes(state, size);
}

void runConvert(benchmark::State& state, FrameSize size, int pitch)
{
    const Frames& frames = framesFor(size);
    const std::vector<uint16_t> table = palette565(frames.paletteA);
    std::vector<uint16_t> out(size_t(pitch) * size.h);
    for (auto _ : state) {
        convertFrame(frames.a.data(), size.w, size.h, table.data(), out.data(), pitch);
        benchmark::ClobberMemory();
    }
    setOutputBytes(state, size);
}

// convertFrame by the rows of one path; skipped where the processor lacks it.
void runConvertPath(benchmark::State& state, FrameSize size, int pitch, ConvertPath path)
{
    if (!processorRuns(path, processorFeatures())) {
        state.SkipWithError((std::string("this processor has no ") + convertPathName(path)).c_str());
        return;
    }
    const Frames& frames = framesFor(size);
    const std::vector<uint16_t> table = palette565(frames.paletteA);
    std::vector<uint16_t> out(size_t(pitch) * size.h), expected(out.size());
    convertFrameReference(frames.a.data(), size.w, size.h, table.data(), expected.data(), pitch);
    const RowConverter& converter = rowConverter(path);
    convertFrameWith(converter, frames.a.data(), size.w, size.h, table.data(), out.data(), pitch);
    if (out != expected) {
        state.SkipWithError("this path gives other texels than the reference loop");
        return;
    }
    for (auto _ : state) {
        convertFrameWith(converter, frames.a.data(), size.w, size.h, table.data(), out.data(), pitch);
        benchmark::ClobberMemory();
    }
    setOutputBytes(state, size);
}

// The SSE2 conversion from each of the copies behind pads, in turn within every iteration so
// that other work on the machine slows them alike. Reports each copy's median time per frame
// and where its code starts relative to a 64-byte boundary.
void runPlacement(benchmark::State& state, FrameSize size, const PlacedCopies& placedCopies)
{
    const Frames& frames = framesFor(size);
    const std::vector<uint16_t> table = palette565(frames.paletteA);
    std::vector<uint16_t> out(size_t(size.w) * size.h), expected(out.size());
    convertFrameReference(frames.a.data(), size.w, size.h, table.data(), expected.data(), size.w);
    constexpr size_t copies = sizeof placedCopies / sizeof placedCopies[0];
    std::vector<double> samples[copies];
    for (size_t c = 0; c < copies; ++c) {
        const RowConverter converter = {ConvertPath::sse2, placedCopies[c].convert, placedCopies[c].convert};
        std::fill(out.begin(), out.end(), 0);
        convertFrameWith(converter, frames.a.data(), size.w, size.h, table.data(), out.data(), size.w);
        if (out != expected) {
            state.SkipWithError("a placed copy gives other texels than the reference loop");
            return;
        }
    }
    for (auto _ : state) {
        for (size_t c = 0; c < copies; ++c) {
            const RowConverter converter = {ConvertPath::sse2, placedCopies[c].convert, placedCopies[c].convert};
            const auto start = std::chrono::steady_clock::now();
            convertFrameWith(converter, frames.a.data(), size.w, size.h, table.data(), out.data(), size.w);
            benchmark::ClobberMemory();
            samples[c].push_back(
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copies * outputBytes(size)));
    for (size_t c = 0; c < copies; ++c) {
        std::vector<double>& times = samples[c];
        std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
        const std::string pad = "pad" + std::to_string(placedCopies[c].pad);
        state.counters[pad + "_ns"] = times[times.size() / 2];
        state.counters[pad + "_offset"] = double(reinterpret_cast<uintptr_t>(placedCopies[c].convert) % 64);
    }
}

// The floor of a conversion: read every index and write a texel for it, with no lookup (the
// index itself widened), at the widest width the processor has.
__attribute__((target("avx512bw"))) void widenAvx512(const uint8_t* from, size_t n, uint16_t* to)
{
    size_t i = 0;
    for (; i + 32 <= n; i += 32)
        _mm512_storeu_si512(to + i,
                            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i))));
    for (; i < n; ++i)
        to[i] = from[i];
}

__attribute__((target("avx2"))) void widenAvx2(const uint8_t* from, size_t n, uint16_t* to)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i))));
    for (; i < n; ++i)
        to[i] = from[i];
}

void widenSse2(const uint8_t* from, size_t n, uint16_t* to)
{
    size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    for (; i < n; ++i)
        to[i] = from[i];
}

void runReadWriteFloor(benchmark::State& state, FrameSize size)
{
    const CpuFeatures features = processorFeatures();
    void (*widen)(const uint8_t*, size_t, uint16_t*) = features.avx512bw                ? widenAvx512
                                                       : __builtin_cpu_supports("avx2") ? widenAvx2
                                                                                        : widenSse2;
    const std::vector<uint8_t>& frame = framesFor(size).a;
    std::vector<uint16_t> out(frame.size());
    for (auto _ : state) {
        widen(frame.data(), frame.size(), out.data());
        benchmark::ClobberMemory();
    }
    if (out[frame.size() - 1] != frame.back())
        state.SkipWithError("the floor did not write the texels");
    setOutputBytes(state, size);
}

void runMemcpyFloor(benchmark::State& state, FrameSize size)
{
    std::vector<uint8_t> from(outputBytes(size), 0x5a), to(outputBytes(size));
    for (auto _ : state) {
        memcpy(to.data(), from.data(), to.size());
        benchmark::ClobberMemory();
    }
    setOutputBytes(state, size);
}

void runMemcmpFloor(benchmark::State& state, FrameSize size)
{
    const std::vector<uint8_t>& frame = framesFor(size).a;
    const std::vector<uint8_t> copy = frame;
    for (auto _ : state) {
        int order = memcmp(frame.data(), copy.data(), frame.size());
        benchmark::DoNotOptimize(order);
    }
    setOutputBytes(state, size);
}

enum class Change { none, oneBand, everyBand, everyColour, sameColours, wholeTexture };

struct UploadRow {
    const char* name;
    Change change;
};

constexpr UploadRow uploadRows[] = {
    {"upload_unchanged", Change::none},
    {"upload_one_band", Change::oneBand},
    {"upload_every_band", Change::everyBand},
    {"upload_new_palette", Change::everyColour},
    // The palette set again with the colours it had, as a game that flags it every frame does:
    // it should cost what an unchanged frame costs.
    {"upload_same_palette", Change::sameColours},
    // No shadow buffer (its allocation made to fail): the whole texture goes every frame.
    {"upload_whole_texture", Change::wholeTexture},
};

void runUpload(benchmark::State& state, FrameSize size, bool powerOfTwo, Change change)
{
    const Frames& frames = framesFor(size);
    allocationsBeforeFailure = change == Change::wholeTexture ? 1 : -1;
    ScreenTexture texture;
    // The texture's pitch follows the flag; the benchmark sets it both ways on purpose.
    texture.npot = !powerOfTwo;
    texture.setPalette(frames.paletteA.data());
    texture.upload(frames.a.data(), size.w, size.h);
    allocationsBeforeFailure = -1;
    if (!texture.texels || (texture.shadow == nullptr) != (change == Change::wholeTexture)) {
        state.SkipWithError("the screen texture did not get the buffers this case needs");
        return;
    }
    // Odd iterations upload the first frame (and palette), even ones the second: every upload
    // then differs from the one before it by the case's change.
    const bool newFrame = change == Change::everyBand || change == Change::wholeTexture;
    const uint8_t* frame[2] = {frames.a.data(), frames.a.data()};
    if (change == Change::oneBand)
        frame[1] = frames.aOneBand.data();
    if (newFrame)
        frame[1] = frames.b.data();
    const uint8_t* palette[2] = {frames.paletteA.data(), frames.paletteB.data()};
    const size_t sentBefore = sentTexelBytes;
    int parity = 0;
    for (auto _ : state) {
        parity ^= 1;
        if (change == Change::everyColour)
            texture.setPalette(palette[parity]);
        if (change == Change::sameColours)
            texture.setPalette(palette[0]);
        texture.upload(frame[parity], size.w, size.h);
    }
    setOutputBytes(state, size);
    state.counters["texel_bytes"] =
        benchmark::Counter(double(sentTexelBytes - sentBefore), benchmark::Counter::kAvgIterations);
}

}  // namespace

// Link-time seam of gl_texture, replacing its calloc-only version so that a row can take the
// whole-texture path.
uint16_t* allocateTexels(size_t count)
{
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -1;
        return nullptr;
    }
    if (allocationsBeforeFailure > 0)
        --allocationsBeforeFailure;
    return static_cast<uint16_t*>(calloc(count, sizeof(uint16_t)));
}

extern "C" void __real_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                       GLenum format, GLenum type, const void* pixels);

extern "C" void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                       GLenum format, GLenum type, const void* pixels)
{
    sentTexelBytes += size_t(width) * size_t(height) * sizeof(uint16_t);
    __real_glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

void addConvertContext()
{
    const char* forced = getenv("TESSIVAL_CONVERT");
    benchmark::AddCustomContext("convert_path", convertPathName(chosenRowConverter().path));
    benchmark::AddCustomContext("convert_forced", forced ? forced : "");
    const bool vbmi = processorRuns(ConvertPath::avx512vbmi, processorFeatures());
    benchmark::AddCustomContext("avx512vbmi", vbmi ? "yes" : "no");
}

void registerPeerRows()
{
    for (FrameSize size : frameSizes) {
        for (bool powerOfTwo : {false, true}) {
            const int pitch = pitchFor(size, powerOfTwo);
            benchmark::RegisterBenchmark(rowName("sdl_blit", size, pitch).c_str(),
                                         [=](benchmark::State& state) { runSdlBlit(state, size, pitch); });
        }
        benchmark::RegisterBenchmark(rowName("memcpy", size, 0).c_str(),
                                     [=](benchmark::State& state) { runMemcpyFloor(state, size); });
        benchmark::RegisterBenchmark(rowName("memcmp", size, 0).c_str(),
                                     [=](benchmark::State& state) { runMemcmpFloor(state, size); });
        benchmark::RegisterBenchmark(rowName("readwrite", size, 0).c_str(),
                                     [=](benchmark::State& state) { runReadWriteFloor(state, size); });
    }
}

void registerConvertRows()
{
    for (FrameSize size : frameSizes) {
        for (bool powerOfTwo : {false, true}) {
            const int pitch = pitchFor(size, powerOfTwo);
            benchmark::RegisterBenchmark(rowName("convertFrame", size, pitch).c_str(),
                                         [=](benchmark::State& state) { runConvert(state, size, pitch); });
        }
        const int pitch = pitchFor(size, false);
        for (ConvertPath path : {ConvertPath::reference, ConvertPath::sse2, ConvertPath::avx512vbmi})
            benchmark::RegisterBenchmark(
                rowName((std::string("convert_") + convertPathName(path)).c_str(), size, pitch).c_str(),
                [=](benchmark::State& state) { runConvertPath(state, size, pitch, path); });
        benchmark::RegisterBenchmark(rowName("placement_sse2", size, pitch).c_str(),
                                     [=](benchmark::State& state) { runPlacement(state, size, alignedCopies); });
        benchmark::RegisterBenchmark(rowName("placement_sse2_default", size, pitch).c_str(),
                                     [=](benchmark::State& state) { runPlacement(state, size, defaultAlignedCopies); });
    }
}

void registerUploadRows()
{
    for (FrameSize size : frameSizes)
        for (bool powerOfTwo : {false, true})
            for (const UploadRow& row : uploadRows)
                benchmark::RegisterBenchmark(
                    rowName(row.name, size, pitchFor(size, powerOfTwo)).c_str(),
                    [=](benchmark::State& state) { runUpload(state, size, powerOfTwo, row.change); });
}
