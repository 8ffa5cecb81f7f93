// state_transfer.cpp: the state exports' protocol declared in state_transfer.h.
#include "host/state_transfer.h"

// Carries a game's state across a module reload through two optional function pointers.
// saveGameState fills a SavedState, loadGameState hands it to the new module, and stateOutcomeText
// turns both outcomes into one phrase. present becomes true only at the end of a successful save,
// so after a failed one the load gives noState and the phrase takes its reason from the save.
SaveOutcome saveGameState(GameStubSaveStateFn save, SavedState& out)
{
    out = SavedState();
    if (!save)
        return SaveOutcome::noExport;
    std::vector<uint8_t> buffer(stateFirstCapacity);
    uint32_t version = 0;
    int32_t length = save(buffer.data(), stateFirstCapacity, &version);
    if (length < 0)
        return SaveOutcome::nothing;
    // Checked before the buffer grows, so a module cannot make the host allocate more than
    // stateLimit.
    if (length > stateLimit)
        return SaveOutcome::tooLarge;
    // The length is then the size needed: 5000 leads to a second call with 5000 bytes, which may
    // return less but not more.
    if (length > stateFirstCapacity) {
        const int32_t wanted = length;
        buffer.assign(static_cast<size_t>(wanted), 0);
        length = save(buffer.data(), wanted, &version);
        if (length < 0)
            return SaveOutcome::nothing;
        if (length > wanted)
            return SaveOutcome::inconsistent;
    }
    // Drops the unused tail; a length of 0 still counts as a saved state.
    buffer.resize(static_cast<size_t>(length));
    out.present = true;
    out.version = version;
    out.bytes = std::move(buffer);
    return SaveOutcome::saved;
}

LoadOutcome loadGameState(GameStubLoadStateFn load, const SavedState& state)
{
    if (!state.present)
        return LoadOutcome::noState;
    if (!load)
        return LoadOutcome::noExport;
    // A zero-length state still has a valid address to read from.
    static const uint8_t none = 0;
    const uint8_t* bytes = state.bytes.empty() ? &none : state.bytes.data();
    return load(bytes, static_cast<int32_t>(state.bytes.size()), state.version) == 0 ? LoadOutcome::carried
                                                                                     : LoadOutcome::refused;
}

std::string stateOutcomeText(SaveOutcome saved, LoadOutcome loaded, const SavedState& state)
{
    const std::string afresh = "the game starts afresh: ";
    // The load's outcome decides first; only noState goes on to the save's.
    switch (loaded) {
    case LoadOutcome::carried:
        return "the state carried over (" + std::to_string(state.bytes.size()) + " bytes, version " +
               std::to_string(state.version) + ")";
    case LoadOutcome::noExport: return afresh + "the new version has no GameStub_loadState";
    case LoadOutcome::refused: return afresh + "it did not take state version " + std::to_string(state.version);
    case LoadOutcome::noState: break;
    }
    switch (saved) {
    case SaveOutcome::noExport: return afresh + "the old version has no GameStub_saveState";
    case SaveOutcome::nothing: return afresh + "the old version saved no state";
    case SaveOutcome::tooLarge: return afresh + "the old version's state is larger than 16 MiB";
    case SaveOutcome::inconsistent: return afresh + "the old version's state grew while it was saved";
    case SaveOutcome::saved: break;
    }
    return afresh + "no state was saved";
}
