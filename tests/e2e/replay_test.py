"""replay_test.py: a game played with --record, then replayed in the window and headless,
gives the same frame hashes every time; a module whose frame differs by one pixel is caught
at its tick by --expect-hashes; the headless sound and hashes are the same from run to run;
bad files end the run with one line and leave nothing behind.

The recording module draws its input and the host's clock into its frame
(RECORDER_DRAW_INPUT), so that a hash tells whether the game got the same input at the same
ticks and the same time.
"""

import os

import e2e

BUNDLED = {"LD_LIBRARY_PATH": None}
DRAWN = {"RECORDER_DRAW_INPUT": "1", "RECORDER_DONE_INPUT": "2"}  # Escape's release ends it


def read(path, mode="r"):
    with open(path, mode) as f:
        return f.read()


def recorded_events(path):
    """The event lines of a recording: (tick, kind, a, b)."""
    lines = read(path).split("\n")
    return [tuple(line.split(" ")) for line in lines if line[:1].isdigit()]


class RecordAndReplay(e2e.HostTest):

    def path(self, name):
        return os.path.join(self.dir, name)

    def play_scripted(self, window, keys_end_game=("Escape",)):
        """Pointer moves, clicks and keys a player would give, then the keys that end the game;
        F12 and F11 among them are the host's own."""
        self.xdotool("windowfocus", "--sync", window)
        for x, y in ((100, 100), (300, 200), (620, 460)):
            self.xdotool("mousemove", "--window", window, str(x), str(y))
            self.wait_ticks_or_time(3)
            self.xdotool("click", "1")
        self.xdotool("key", "space", "p", "F12", "m")
        self.xdotool("click", "3")
        self.wait_ticks_or_time(5)
        for key in keys_end_game:
            self.xdotool("key", key)

    def wait_ticks_or_time(self, ticks):
        """Lets a few frames go by (the bundled game keeps no record to poll)."""
        e2e.time.sleep(ticks * 0.02)

    def headless(self, args, env=None):
        host = self.start_host(args=["--headless"] + args, env=env)
        return host.wait(), host

    def test_recording_module_replays_to_the_recorded_hashes_in_the_window_and_headless(self):
        recording, hashes = self.path("game.rec"), self.path("played.hashes")
        host = self.start_host(args=["--record", recording, "--hashes", hashes, self.dir], env=DRAWN)
        window = self.wait_game_window(host)
        self.wait_ticks(host, 5)
        self.play_scripted(window)
        self.assert_status(host, 0)
        played_input = self.events("input") + self.events("mouseMove")
        events = recorded_events(recording)
        # Space, P, M, both buttons and Escape; F12 is the host's and never recorded.
        codes = sorted({e[2] for e in events if e[1] == "input"})
        self.assertEqual(codes, ["0", "1", "2", "3", "5", "6"])
        self.assertEqual(len([e for e in events if e[1] == "input"]), len(self.events("input")))
        self.assertTrue(read(recording).endswith(f"end {self.ticks()}\n"))

        # In the window: live input is ignored, the replay ends with the recording.
        self.clear_record()
        replayed = self.path("window.hashes")
        host = self.start_host(args=["--replay", recording, "--hashes", replayed, self.dir], env=DRAWN)
        window = self.wait_game_window(host)
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("mousemove", "--window", window, "10", "10")
        self.xdotool("key", "space")
        self.assert_status(host, 0)
        self.assertEqual(host.stderr(), "")
        self.assertEqual(self.events("input") + self.events("mouseMove"), played_input)
        self.assertEqual(read(replayed), read(hashes))

        for run in ("first", "second"):
            status, host = self.headless(["--replay", recording, "--hashes", self.path(run), self.dir], env=DRAWN)
            self.assertEqual(status, 0, host.stderr())
            self.assertEqual(read(self.path(run)), read(hashes), f"the {run} headless replay")
        self.assertEqual(self.game_windows(), [])

        # The same replay under the module changed by one pixel from tick 40.
        changed = {**DRAWN, "LD_LIBRARY_PATH": self.module_dir("changed-pixel")}
        status, host = self.headless(["--replay", recording, "--expect-hashes", hashes, self.dir], env=changed)
        self.assertEqual(status, 1)
        lines = host.stderr().splitlines()
        self.assertEqual(len(lines), 2, lines)
        self.assertRegex(lines[0], r"^tessival: warning: .*game\.rec was recorded with another game module")
        self.assertRegex(lines[1], r"^tessival: tick 40: the frame's hash is [0-9a-f]{16}; .* expects [0-9a-f]{16}$")
        status, host = self.headless(["--replay", recording, "--expect-hashes", hashes, self.dir], env=DRAWN)
        self.assertEqual((status, host.stderr()), (0, ""))

        # --png-at writes the frame of exactly that tick: the changed module's differs from
        # tick 40 on and not before.
        for module, env in (("same", DRAWN), ("changed", changed)):
            for tick in (39, 40):
                status, host = self.headless(["--replay", recording, "--png-at", str(tick),
                                              self.path(f"{module}-{tick}.png"), self.dir], env=env)
                self.assertEqual(status, 0, host.stderr())
                self.assertEqual(read(self.path(f"{module}-{tick}.png"), "rb")[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(read(self.path("same-39.png"), "rb"), read(self.path("changed-39.png"), "rb"))
        self.assertNotEqual(read(self.path("same-40.png"), "rb"), read(self.path("changed-40.png"), "rb"))
        self.assertNotEqual(read(self.path("same-39.png"), "rb"), read(self.path("same-40.png"), "rb"))

    def test_bundled_game_replays_to_the_recorded_hashes_in_the_window_and_headless(self):
        recording, hashes = self.path("game.rec"), self.path("played.hashes")
        data = {**BUNDLED, "XDG_DATA_HOME": self.path("data-record")}
        host = self.start_host(args=["--record", recording, "--hashes", hashes], env=data)
        window = self.wait_game_window(host)
        self.wait_ticks_or_time(20)
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "Return")
        self.play_scripted(window)
        self.assert_status(host, 0)
        self.assertGreater(len(recorded_events(recording)), 8)

        # Each replay starts from the same saved state the recording started from: none.
        data["XDG_DATA_HOME"] = self.path("data-window")
        host = self.start_host(args=["--replay", recording, "--hashes", self.path("window")], env=data)
        self.wait_game_window(host)
        self.assert_status(host, 0)
        self.assertEqual(read(self.path("window")), read(hashes))
        for run in ("first", "second"):
            data["XDG_DATA_HOME"] = self.path("data-" + run)
            status, host = self.headless(["--replay", recording, "--hashes", self.path(run),
                                          "--wav", self.path(run + ".wav")], env=data)
            self.assertEqual((status, host.stderr()), (0, ""))
            self.assertEqual(read(self.path(run)), read(hashes), f"the {run} headless replay")
        self.assertEqual(read(self.path("first.wav"), "rb"), read(self.path("second.wav"), "rb"))

    def test_headless_sound_is_the_games_own_at_22050_samples_per_100_ticks(self):
        sound = {"RECORDER_AUDIO": "pattern"}
        for run in ("a", "b"):
            status, host = self.headless(["--frames", "250", "--wav", self.path(run + ".wav"),
                                          "--hashes", self.path(run), self.dir], env=sound)
            self.assertEqual((status, host.stderr()), (0, ""))
        wav = read(self.path("a.wav"), "rb")
        self.assertEqual(wav, read(self.path("b.wav"), "rb"))
        self.assertEqual(read(self.path("a")), read(self.path("b")))
        self.assertEqual(len(read(self.path("a")).splitlines()), 250)
        samples = 22050 * 250 // 100
        self.assertEqual(len(wav), 44 + 2 * samples)
        self.assertEqual(wav[:4] + wav[8:16], b"RIFFWAVEfmt ")
        body = wav[44:]
        for n in (0, 1, 999, 1000, samples - 1):
            self.assertEqual(body[2 * n:2 * n + 2], e2e.sound_sample(n), f"sample {n}")

    def test_bad_files_end_the_run_with_one_line_and_leave_nothing_behind(self):
        good = self.path("good.rec")
        self.assert_status(self.start_host(args=["--record", good, self.dir], env={"RECORDER_DONE_TICKS": "3"}), 0)
        text = read(good)
        files = {
            "truncated.rec": text[:text.index("end ")],
            "foreign.rec": "P6\n320 200\n255\n",
            "version.rec": text.replace("tessival-recording 1", "tessival-recording 9"),
            "short.hashes": "1 0123456789abcdef\n2 0123\n",
        }
        for name, content in files.items():
            with open(self.path(name), "w") as f:
                f.write(content)
        out = self.path("out.hashes")
        cases = [
            (["--replay", self.path("missing.rec")], 1, "missing.rec"),
            (["--replay", self.path("truncated.rec")], 1, "truncated.rec"),
            (["--replay", self.path("foreign.rec")], 1, "foreign.rec"),
            (["--replay", self.path("version.rec")], 1, "version.rec"),
            (["--replay", good, "--expect-hashes", self.path("short.hashes")], 1, "short.hashes"),
            (["--frames", "0"], 2, "--frames"),
            (["--frames", "ten"], 2, "--frames"),
            (["--frames", "3", "--frames", "4"], 2, "twice"),
            (["--hashes", self.path("no-such-dir/out.hashes")], 1, "no-such-dir/out.hashes"),
            (["--replay", good, self.dir, "--wav", self.path("late.wav")], 2, "--wav"),
        ]
        for args, expected, named in cases:
            with self.subTest(args=args):
                status, host = self.headless(args + ["--hashes", out] if "--hashes" not in args else args)
                lines = host.stderr().splitlines()
                self.assertEqual(status, expected, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("tessival: ") and named in lines[0], lines[0])
                left = sorted(f for f in os.listdir(self.dir) if f.startswith(("out.", "late.")))
                self.assertEqual(left, [])


if __name__ == "__main__":
    e2e.main()
