// handover.cpp: the byte layout of handover.h, version 1: fixed-size little-endian fields,
// the game's counters first, then every wisp and every bolt slot.
#include "handover.h"

#include <cstring>

#include "palette.h"

namespace {

// Turns a GameState into a flat run of bytes and back, four bytes for each value. packState and
// unpackState both walk the state through fields, which hands every value to a visitor: Put
// appends it to a Writer, Get overwrites it from a Reader. Reading works on a copy, which replaces
// the caller's state only after the length and the ranges have been checked.
class Writer {
public:
    void u32(uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }
    void i32(int value) {
        // Negative values keep their two's complement pattern: -1 becomes four bytes of FF.
        u32(static_cast<uint32_t>(value));
    }
    void f32(float value) {
        uint32_t bits;
        // Copies the bit pattern, so a float comes back exactly as it was.
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    std::vector<uint8_t> bytes;
};

// Reads from memory it does not own, which must outlive it. Running short yields zeros and is
// remembered, so the caller can read all fields and ask whole() once at the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : at(data), left(size) {}
    uint32_t u32() {
        if (left < 4) {
            short_ = true;
            return 0;
        }
        // The top byte is widened first, because shifting it by 24 as an int could run into the
        // sign bit.
        const uint32_t value = at[0] | (at[1] << 8) | (at[2] << 16) | (uint32_t(at[3]) << 24);
        at += 4;
        left -= 4;
        return value;
    }
    int i32() {
        return static_cast<int>(u32());
    }
    float f32() {
        const uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Every byte read, none missing.
    bool whole() const {
        return !short_ && left == 0;
    }

private:
    const uint8_t* at;
    size_t left;
    bool short_ = false;
};

// One function for both directions, so that the two can never disagree on the order.
template <typename Field>
void fields(GameState& s, Field&& field) {
    // The visitors take int, uint32_t or float by reference, so enums and bools pass through a
    // local int. Adding, removing or reordering a field here changes the bytes, and
    // handoverVersion has to change with it.
    int phase = static_cast<int>(s.phase);
    field(phase);
    s.phase = static_cast<Phase>(phase);
    field(s.rng);
    field(s.phaseSteps);
    field(s.steps);
    field(s.aimX);
    field(s.aimY);
    field(s.hue);
    field(s.cooldown);
    field(s.light);
    field(s.score);
    field(s.best);
    field(s.chain);
    field(s.level);
    field(s.popsToLevel);
    field(s.rounds);
    field(s.flares);
    field(s.spawnTimer);
    field(s.theme);
    int muted = s.muted;
    field(muted);
    s.muted = muted != 0;
    field(s.brightness);
    for (Wisp& w : s.wisps) {
        // Dead slots are handed over too, which keeps the length the same for every state.
        int alive = w.alive;
        field(alive);
        w.alive = alive != 0;
        field(w.hue);
        field(w.size);
        field(w.baseX);
        field(w.y);
        field(w.fall);
        field(w.swayPhase);
        field(w.swayRate);
        field(w.swayWidth);
    }
    for (Bolt& b : s.bolts) {
        int alive = b.alive;
        field(alive);
        b.alive = alive != 0;
        field(b.hue);
        field(b.x);
        field(b.y);
        field(b.vx);
        field(b.vy);
    }
}

// Takes references only to fit fields; the values are not changed.
struct Put {
    Writer& out;
    void operator()(int& v) {
        out.i32(v);
    }
    void operator()(uint32_t& v) {
        out.u32(v);
    }
    void operator()(float& v) {
        out.f32(v);
    }
};

struct Get {
    Reader& in;
    void operator()(int& v) {
        v = in.i32();
    }
    void operator()(uint32_t& v) {
        v = in.u32();
    }
    void operator()(float& v) {
        v = in.f32();
    }
};

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

// What the drawing and the rules index with must be in range; the rest only looks odd.
bool plausible(const GameState& s) {
    if (!within(static_cast<int>(s.phase), 0, static_cast<int>(Phase::GameOver)) || !within(s.hue, 0, hueCount - 1) ||
        !within(s.light, 0, maxLight) || !within(s.flares, 0, maxFlares) || s.level < 1 || s.score < 0 || s.best < 0 ||
        !within(s.theme, 0, themeCount - 1)) {
        return false;
    }
    for (const Wisp& w : s.wisps) {
        // Hue and size matter only in a live slot, so leftovers in dead ones are accepted.
        if (w.alive && (!within(w.hue, 0, hueCount - 1) || !within(w.size, 1, 3))) {
            return false;
        }
    }
    for (const Bolt& b : s.bolts) {
        if (b.alive && !within(b.hue, 0, hueCount - 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<uint8_t> packState(const GameState& state) {
    // fields needs a state it may write to, even when packing.
    GameState copy = state;
    Writer out;
    fields(copy, Put{out});
    return out.bytes;
}

bool unpackState(const uint8_t* bytes, size_t length, uint32_t version, GameState& state) {
    if (version != handoverVersion || !bytes) {
        return false;
    }
    // Starting from the caller's state keeps any member that fields does not visit.
    GameState read = state;
    Reader in(bytes, length);
    fields(read, Get{in});
    // Both too few and too many bytes are refused, and state is still untouched here.
    if (!in.whole() || !plausible(read)) {
        return false;
    }
    // What is not handed over starts empty: no sparks, no sounds left to play.
    read.sparks = {};
    read.sounds = {};
    read.notice = Notice::None;
    read.noticeSteps = 0;
    read.triggerHeld = false;
    read.quit = false;
    state = read;
    return true;
}
