"""sound_test.py: the game's audio callback on SDL's real audio device, and the lock.

SDL's disk driver writes what the device plays to a file. The classic SDL writes the
callback's bytes unchanged; sdl12-compat resamples them, so there only the arrival of sound
is checked. The dummy driver calls the callback in real time and discards the sound.
"""

import os

import e2e

BUFFER = 8192  # bytes of one callback: 4096 samples of 16-bit mono


class Sound(e2e.HostTest):

    def play(self, env, callbacks):
        """Runs the game until that many callbacks were recorded, then closes its window."""
        host = self.start_host(env=env)
        window = self.wait_game_window(host)
        self.wait_event(host, "callback", after=callbacks - 1)
        self.close_window(window)
        self.assert_status(host, 0)
        self.assertEqual(self.record()[-1], ["shutdown", "0"], "a callback ran into shutdown")
        return host

    def test_callback_sound_reaches_the_device_with_the_games_userdata(self):
        for audio, userdata in (("pattern", "self"), ("pattern-nulluser", "null")):
            with self.subTest(audio=audio):
                self.clear_record()
                output = os.path.join(self.dir, f"{audio}.raw")
                self.play({"RECORDER_AUDIO": audio, "SDL_AUDIODRIVER": "disk",
                           "SDL_DISKAUDIOFILE": output}, callbacks=3)
                seen = {tuple(c) for c in self.events("callback")}
                self.assertEqual(seen, {(userdata, str(BUFFER))})
                with open(output, "rb") as f:
                    sound = f.read()
                if e2e.config.sdl == "classic":
                    self.assert_pattern(sound)
                else:
                    self.assertTrue(any(sound), f"{len(sound)} bytes of silence")

    def assert_pattern(self, sound):
        """The file holds the test sound from its first sample on, in whole buffers, after
        at most one buffer of silence (written while the device was still paused)."""
        if sound[:BUFFER] == bytes(BUFFER):
            sound = sound[BUFFER:]
        self.assertEqual(len(sound) % BUFFER, 0, f"{len(sound)} bytes are not whole buffers")
        self.assertGreaterEqual(len(sound), 2 * BUFFER)
        expected = b"".join(e2e.sound_sample(n) for n in range(len(sound) // 2))
        if sound != expected:
            first = next(i for i in range(len(sound)) if sound[i] != expected[i])
            self.fail(f"the sound differs from the pattern at byte {first} of {len(sound)}")

    def test_game_runs_silent_to_its_end_without_an_audio_driver(self):
        host = self.start_host(env={"RECORDER_AUDIO": "pattern", "SDL_AUDIODRIVER": "nonexistent",
                                    "RECORDER_DONE_TICKS": 30})
        self.wait_game_window(host)
        self.assert_status(host, 0)
        self.assertEqual(self.ticks(), 30)
        self.assertEqual(self.events("callback"), [])
        self.assertEqual(self.record()[-1], ["shutdown", "0"])
        # One line with SDL's own reason, and no other word from the host.
        self.assertRegex(host.stderr(), r"^tessival: no sound, the game plays silent: \S.*\n$")

    def test_callback_does_not_run_while_the_game_holds_the_lock(self):
        # The module takes the lock after two callbacks, holds it for four buffers' time
        # (186 ms each) and counts the callbacks that ran meanwhile.
        host = self.start_host(env={"RECORDER_AUDIO": "pattern", "RECORDER_LOCK_MS": 800})
        window = self.wait_game_window(host)
        at_lock, before_unlock = map(int, self.wait_event(host, "lockHeld"))
        self.assertGreaterEqual(at_lock, 2)
        self.assertEqual(before_unlock, at_lock, "callbacks ran while the lock was held")
        self.wait_event(host, "callback", after=at_lock)  # and they go on after it
        self.close_window(window)
        self.assert_status(host, 0)


if __name__ == "__main__":
    e2e.main()
