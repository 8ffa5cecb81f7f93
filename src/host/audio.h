// audio.h: the game's sound callback on SDL's audio device, and the lock the game holds it off with.
#ifndef TESSIVAL_AUDIO_H
#define TESSIVAL_AUDIO_H

class GameStub;

#include <stdint.h>

// The player's volume in percent, 0 to 100; 100 leaves the game's samples alone.
constexpr int fullVolume = 100;

// Asks the game for its AudioHook once and, when it has a callback, opens and starts the
// device. Fails silently: the game then runs without sound. At full volume the device calls
// the game's callback with its userdata itself; below it, a callback of the host's calls the
// game's and scales what it wrote.
void startAudio(GameStub& game, int volume = fullVolume);
// Scales length bytes of 16-bit little-endian samples in place to volume percent, rounding to
// the nearest value and saturating at the sample range.
void scaleSamples(uint8_t* stream, int length, int volume);
// Pauses the device while the game is muted or paused, and starts it again; harmless when no
// device is open.
void muteAudio(bool muted);
// Handed to the game: nonzero takes SDL's audio lock, 0 releases it.
void lockAudio(int lock);
// Pauses the device (harmless when none is open), waits for a callback already running and
// closes the device, so the game may free what its callback reads as soon as this returns.
void stopAudio();
// Closes the device after stopAudio, so that startAudio can open it again for another game
// (a reloaded module); harmless when none is open.
void closeAudio();

#endif
