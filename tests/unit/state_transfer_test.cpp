// The state carried across a reload: the buffer sizes asked and given, the layout's version
// number, and modules that export only one of the two calls.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "host/state_transfer.h"

namespace {

// What the saving side of a test module does, and what it was asked.
struct Saver {
    std::vector<int32_t> lengths;  // returned by the first, second, ... call
    uint32_t version = 3;
    // Its size also counts the calls, which save uses to pick its next answer and to mark its
    // bytes.
    std::vector<int32_t> capacities;  // what each call was given
} saver;

// Plays the module's save call: it returns the length it needs even when that exceeds the
// capacity, which tells the caller how much to offer next. A negative length means there is no
// state.
int32_t save(uint8_t* buffer, int32_t capacity, uint32_t* version)
{
    // Taken before the push below, so the first call reads entry 0. A case has to list a length
    // for each call it expects.
    const int32_t length = saver.lengths[saver.capacities.size()];
    saver.capacities.push_back(capacity);
    *version = saver.version;
    // Written only when it fits, as the contract says; a byte pattern shows what was kept.
    for (int32_t i = 0; length >= 0 && length <= capacity && i < length; ++i)
        buffer[i] = static_cast<uint8_t>(i * 7 + static_cast<int32_t>(saver.capacities.size()));
    return length;
}

// Records what the load call received. Like saver it is global, because the calls are plain
// function pointers and carry no object of their own.
struct Loader {
    uint32_t takes = 3;  // the only version it reads
    std::vector<uint8_t> given;
    uint32_t versionGiven = 0;
    int calls = 0;
} loader;

int32_t load(const uint8_t* state, int32_t length, uint32_t version)
{
    ++loader.calls;
    // Copied, since the bytes belong to the caller and are compared after the call has returned.
    loader.given.assign(state, state + length);
    loader.versionGiven = version;
    // 0 means the state was taken; anything else here is a refusal.
    return version == loader.takes ? 0 : 1;
}

class StateTransfer : public ::testing::Test {
protected:
    // Both records outlive a test, so each test starts them afresh.
    void SetUp() override
    {
        saver = Saver();
        loader = Loader();
    }
};

// The first call offers 4096 bytes, and a longer answer brings one more call with exactly that
// length. With 100000 and then 99000 the second call offers 100000 and 99000 bytes are kept.
TEST_F(StateTransfer, AsksAgainWithTheLengthGivenAndKeepsOnlyTheFinalBytes)
{
    struct Case {
        std::vector<int32_t> lengths;
        SaveOutcome outcome;
        std::vector<int32_t> capacities;
        // The size the buffer must have afterwards: cut down to the final length, and 0 unless the
        // outcome is saved.
        size_t kept;
    } cases[] = {
        {{12}, SaveOutcome::saved, {4096}, 12},
        {{0}, SaveOutcome::saved, {4096}, 0},
        {{4096}, SaveOutcome::saved, {4096}, 4096},
        {{4097, 4097}, SaveOutcome::saved, {4096, 4097}, 4097},
        {{100000, 99000}, SaveOutcome::saved, {4096, 100000}, 99000},
        {{-1}, SaveOutcome::nothing, {4096}, 0},
        {{5000, -1}, SaveOutcome::nothing, {4096, 5000}, 0},
        {{16 << 20, 16 << 20}, SaveOutcome::saved, {4096, 16 << 20}, size_t(16) << 20},
        {{(16 << 20) + 1}, SaveOutcome::tooLarge, {4096}, 0},
        {{5000, 6000}, SaveOutcome::inconsistent, {4096, 5000}, 0},
    };
    for (const Case& c : cases) {
        saver = Saver();
        saver.lengths = c.lengths;
        SavedState state;
        EXPECT_EQ(saveGameState(save, state), c.outcome) << c.lengths[0];
        // Also proves when no further call is made: one byte over 16 MiB is given up after the
        // first, and 5000 growing to 6000 after the second.
        EXPECT_EQ(saver.capacities, c.capacities) << c.lengths[0];
        EXPECT_EQ(state.present, c.outcome == SaveOutcome::saved) << c.lengths[0];
        ASSERT_EQ(state.bytes.size(), c.kept) << c.lengths[0];
        // The bytes of the last call (the pattern's offset is the call's number).
        const int call = static_cast<int>(c.capacities.size());
        // Checks every 997th byte, which keeps the 16 MiB case quick.
        for (size_t i = 0; i < state.bytes.size(); i += 997)
            ASSERT_EQ(state.bytes[i], static_cast<uint8_t>(int32_t(i) * 7 + call)) << c.lengths[0] << " byte " << i;
    }
}

// Runs save, load and the message in the order a reload needs them. A null function stands for a
// module without that export.
TEST_F(StateTransfer, CarriesOverOnlyWhenBothVersionsTakePartAndTheVersionIsRead)
{
    struct Case {
        const char* what;
        GameStubSaveStateFn oldSave;
        GameStubLoadStateFn newLoad;
        uint32_t savedVersion;
        LoadOutcome outcome;
        int loadCalls;
        const char* line;
    } cases[] = {
        {"both, same layout", save, load, 3, LoadOutcome::carried, 1, "the state carried over (12 bytes, version 3)"},
        {"both, a changed layout", save, load, 4, LoadOutcome::refused, 1,
         "the game starts afresh: it did not take state version 4"},
        {"old one saves, new one cannot load", save, nullptr, 3, LoadOutcome::noExport, 0,
         "the game starts afresh: the new version has no GameStub_loadState"},
        {"old one cannot save, new one loads", nullptr, load, 3, LoadOutcome::noState, 0,
         "the game starts afresh: the old version has no GameStub_saveState"},
        {"neither", nullptr, nullptr, 3, LoadOutcome::noState, 0,
         "the game starts afresh: the old version has no GameStub_saveState"},
    };
    for (const Case& c : cases) {
        saver = Saver();
        loader = Loader();
        saver.lengths = {12};
        saver.version = c.savedVersion;
        SavedState state;
        const SaveOutcome saved = saveGameState(c.oldSave, state);
        const LoadOutcome loaded = loadGameState(c.newLoad, state);
        EXPECT_EQ(loaded, c.outcome) << c.what;
        // The loader runs only if there is a state and a function to take it. A refused version
        // still counts as one call, since the module itself decides.
        EXPECT_EQ(loader.calls, c.loadCalls) << c.what;
        EXPECT_EQ(stateOutcomeText(saved, loaded, state), c.line) << c.what;
        if (loader.calls) {
            EXPECT_EQ(loader.given, state.bytes) << c.what;
            EXPECT_EQ(loader.versionGiven, c.savedVersion) << c.what;
        }
    }
}

// Zero bytes are still a saved state, unlike a length of -1, so the loader must be called and may
// accept it.
TEST_F(StateTransfer, AnEmptyStateIsHandedOverWithAValidAddress)
{
    saver.lengths = {0};
    SavedState state;
    ASSERT_EQ(saveGameState(save, state), SaveOutcome::saved);
    EXPECT_EQ(loadGameState(load, state), LoadOutcome::carried);
    EXPECT_TRUE(loader.given.empty());
}

TEST_F(StateTransfer, NothingSavedSaysWhy)
{
    struct Case {
        std::vector<int32_t> lengths;
        const char* line;
    } cases[] = {
        {{-1}, "the game starts afresh: the old version saved no state"},
        {{(16 << 20) + 1}, "the game starts afresh: the old version's state is larger than 16 MiB"},
        {{5000, 6000}, "the game starts afresh: the old version's state grew while it was saved"},
    };
    for (const Case& c : cases) {
        saver = Saver();
        saver.lengths = c.lengths;
        SavedState state;
        const SaveOutcome saved = saveGameState(save, state);
        // With no state present the load step adds nothing, so the line gives the reason the save
        // failed.
        EXPECT_EQ(stateOutcomeText(saved, loadGameState(load, state), state), c.line);
        // The loader is not reset between the cases, so this holds for all of them so far.
        EXPECT_EQ(loader.calls, 0);
    }
}

}  // namespace
