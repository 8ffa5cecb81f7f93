"""reload_test.py: tessival --watch takes up new builds of the recording module while it
runs: the new build's frames appear soon after its file settles, the old build gets its
shutdown (and its sound callback stops for good) before the new one its init with the same
arguments; builds that fail at each step, files cut short, replaced or deleted leave the host
running and the next good build plays; a hundred reloads leave the process's descriptors,
mappings and memory as they were; the bundled game goes on with its score after a rebuild."""

import os
import re
import shutil
import time

import e2e
from e2e import HostTest, poll, screen_colour, palette_colour, picture_index, sample_points
from game_test import title_pixels

SETTLE = 0.2           # the host waits this long after the last write
SHOWN_WITHIN = 1.0     # the new build's frames appear within this of the settling
ARGS = ["two", ".", "four"]   # the game's arguments after its first (the test folder)


class Reload(HostTest):

    def setUp(self):
        super().setUp()
        self.mods = os.path.join(self.dir, "mods")
        os.mkdir(self.mods)
        self.module = os.path.join(self.mods, "tessival.so")
        shutil.copy(os.path.join(self.module_dir("recorder"), "tessival.so"), self.module)

    def watch(self, env=None, limit=e2e.HOST_LIMIT):
        settings = {"LD_LIBRARY_PATH": self.mods, "RECORDER_LOG": "append"}
        settings.update(env or {})
        host = self.start_host(["--watch", self.dir] + ARGS, env=settings, limit=limit)
        window = self.wait_game_window(host)
        self.wait_picture(window, (320, 200), 0)
        return host, window

    def build_bytes(self, build):
        with open(os.path.join(self.module_dir(build), "tessival.so"), "rb") as f:
            return f.read()

    def install(self, build, in_place=False, cut=None):
        """Puts a build where the host watches: renamed into place as a linker or install(1)
        leaves it, or rewritten in place in four writes 40 ms apart as cp does on a slow disk;
        cut keeps only that many bytes. Returns the moment of the last write."""
        data = self.build_bytes(build)[:cut]
        if in_place:
            with open(self.module, "r+b" if os.path.isfile(self.module) else "wb") as f:
                f.truncate(0)
                quarter = len(data) // 4 + 1
                for start in range(0, len(data), quarter):
                    f.write(data[start:start + quarter])
                    f.flush()
                    time.sleep(0.04)
        else:
            temporary = self.module + ".new"
            with open(temporary, "wb") as f:
                f.write(data)
            os.replace(temporary, self.module)
        return time.monotonic()

    def lines(self, host):
        return [line for line in host.stderr().splitlines() if line.startswith("tessival: ")]

    def wait_line(self, host, text, seen, count=1):
        """Waits for count new host lines (after the first `seen` ones), checks that no more
        come and that the last contains text; returns it."""
        def said():
            self.check_running(host)
            return len(self.lines(host)[seen:]) >= count
        poll(said, f"a line with {text!r}")
        time.sleep(0.1)
        new = self.lines(host)[seen:]
        self.assertEqual(len(new), count, f"{count} line(s) for the episode, got {new}")
        self.assertIn(text, new[-1])
        return new[-1]

    def wait_dimmed(self, window, size):
        """Polls until the window shows the picture of stage 0 through a palette of two fifths."""
        last = []

        def dimmed():
            shot = self.screenshot(window)
            last[:] = []
            for x, y in sample_points(size, 0)[:12]:
                colour = palette_colour(picture_index(x, y, size, 0), 0)
                expected = screen_colour(tuple(c * 2 // 5 for c in colour))
                wx, wy = int((x + 0.5) * shot.width / size[0]), int((y + 0.5) * shot.height / size[1])
                if shot.rgb(wx, wy) != expected:
                    last.append(f"({x},{y}): expected {expected}, got {shot.rgb(wx, wy)}")
            return not last
        try:
            poll(dimmed, "the dimmed last frame", interval=0.2)
        except AssertionError as error:
            raise AssertionError(f"{error}: {last[:6]}") from None

    def by_instance(self):
        """The record as (entry, instance) pairs, in the order written."""
        return [(line[:-1], line[-1]) for line in self.record()]

    def test_a_rebuilt_module_plays_soon_after_the_old_one_has_ended(self):
        audio = os.path.join(self.dir, "audio.raw")
        host, window = self.watch({"RECORDER_AUDIO": "pattern", "SDL_AUDIODRIVER": "disk",
                                   "SDL_DISKAUDIOFILE": audio})
        self.wait_event(host, "callback")
        written = self.install("build-b", in_place=True)
        # A new frame size: the textures are made again and the window keeps its size.
        self.wait_picture(window, (400, 240), 2)
        shown = time.monotonic() - written - SETTLE
        print(f"\nthe new build's frame was on screen {shown:.2f} s after its file settled")
        self.assertLess(shown, SHOWN_WITHIN, f"shown {shown:.2f} s after the file settled")
        self.assertIn("tessival: reloaded the game module (version 2 of this run) in ", host.stderr())
        record = self.by_instance()
        inits = [(entry, instance) for entry, instance in record if entry[0] == "init"]
        self.assertEqual(len(inits), 2, record[:5])
        self.assertEqual(inits[0][0], ["init", "4", self.dir] + ARGS)
        self.assertEqual(inits[1][0], inits[0][0], "the same four arguments")
        old, new = inits[0][1], inits[1][1]
        self.assertNotEqual(old, new)
        self.assertIn((["build", "b"], new), record)
        self.wait_event(host, "callback", after=len(self.events("callback")))
        self.close_window(window)
        self.assert_status(host, 0)
        record = self.by_instance()
        ended = record.index((["shutdown", "0"], old))
        self.assertTrue(any(e[0] == "callback" and i == old for e, i in record[:ended]),
                        "the old build played sound")
        late = [n for n, (e, i) in enumerate(record) if e[0] == "callback" and i == old and n > ended]
        self.assertEqual(late, [], "the old build's callback ran after its shutdown")
        self.assertTrue(any(e[0] == "callback" and i == new for e, i in record[ended:]),
                        "the new build plays sound")
        self.assertLess(ended, record.index((["init"] + inits[0][0][1:], new)))

    def test_broken_builds_leave_the_host_running_and_the_next_good_one_plays(self):
        host, window = self.watch()
        steps = [
            ("init-fails", {}, "tessival: the new build's init failed: this build refuses to start; "
             "waiting for the next build", "dimmed"),
            ("recorder", {}, "tessival: reloaded the game module", "plays"),
            ("no-creator", {}, "tessival: the new build has no GameStub_create; the old version plays on",
             "plays"),
            ("recorder", {"cut": 6000}, "tessival: cannot load the new build: " + self.module, "plays"),
            ("directory", {}, f"tessival: the game module {self.module} is a directory now; the old version "
             "plays on", "plays"),
            ("deleted", {}, f"tessival: the game module {self.module} is gone; the old version plays on",
             "plays"),
            ("crash-tick", {}, "tessival: the game crashed: in tick: SIGSEGV, an invalid memory access; "
             "waiting for the next build", "dimmed"),
            ("recorder", {"in_place": True}, "tessival: reloaded the game module", "plays"),
        ]
        for build, how, text, after in steps:
            with self.subTest(build=build, **how):
                seen = len(self.lines(host))
                if os.path.isdir(self.module):
                    os.rmdir(self.module)
                if build == "directory":
                    os.remove(self.module)
                    os.mkdir(self.module)
                elif build == "deleted":
                    if os.path.exists(self.module):
                        os.remove(self.module)
                else:
                    self.install(build, **how)
                # The crashing build is taken up first, and says so.
                line = self.wait_line(host, text, seen, count=2 if build == "crash-tick" else 1)
                if after == "dimmed":
                    self.wait_dimmed(window, (320, 200))
                    self.assertEqual(self.window_name(window), line, "the caption says it too")
                else:
                    ticks = self.ticks()
                    self.wait_ticks(host, ticks + 5)
                    self.wait_picture(window, (320, 200), 0)
        self.assertEqual(self.window_name(window), "Tessival")
        self.close_window(window)
        self.assert_status(host, 0)

    def test_fifty_builds_in_ten_seconds_end_in_the_last_one_and_no_half_written_file(self):
        host, window = self.watch()
        seen = len(self.lines(host))
        started = time.monotonic()
        for n in range(50):
            # Each rewritten in place in four writes 40 ms apart: half-written for 160 ms.
            self.install("build-b" if n % 2 == 0 else "recorder", in_place=True)
            time.sleep(max(0.0, started + 0.2 * (n + 1) - time.monotonic()))
        self.check_running(host)
        # The last one is build-b's sibling, the recorder: its picture, once it has settled.
        self.wait_picture(window, (320, 200), 0)
        time.sleep(0.5)
        burst = self.lines(host)[seen:]
        for line in burst:
            self.assertIn("tessival: reloaded the game module", line, f"a half-written file was tried: {burst}")
        self.assertTrue(burst, "the last build was taken up")
        self.close_window(window)
        self.assert_status(host, 0)

    def test_a_module_that_stays_in_memory_still_reloads_and_says_so_once(self):
        shutil.copy(os.path.join(self.module_dir("stays-loaded"), "tessival.so"), self.module)
        host, window = self.watch()
        warning = "tessival: --watch: the game module stays in memory after its unload"
        # Said at the start already: the file the host found stays loaded beside its copy.
        poll(lambda: warning in host.stderr(), "the warning")
        for build, stage in (("build-b", 2), ("stays-loaded", 0), ("recorder", 0)):
            with self.subTest(build=build):
                seen = len(self.lines(host))
                self.install(build)
                self.wait_line(host, "tessival: reloaded the game module", seen)
                self.wait_picture(window, (400, 240) if build == "build-b" else (320, 200), stage)
        self.assertEqual(host.stderr().count(warning), 1, host.stderr())
        self.close_window(window)
        self.assert_status(host, 0)

    def test_a_hundred_reloads_leave_descriptors_mappings_and_memory_flat(self):
        host, window = self.watch({"RECORDER_AUDIO": "pattern"}, limit=240)
        with open(f"/proc/{host.process.pid}/task/{host.process.pid}/children") as f:
            pid = int(f.read().split()[0])  # the host, below timeout(1)

        def measure():
            fds = len(os.listdir(f"/proc/{pid}/fd"))
            with open(f"/proc/{pid}/maps") as f:
                maps = len(f.readlines())
            with open(f"/proc/{pid}/status") as f:
                rss = next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))
            return fds, maps, rss

        def reload(n):
            seen = len(self.lines(host))
            self.install("build-b" if n % 2 == 0 else "recorder")
            self.wait_line(host, "tessival: reloaded the game module", seen)

        # Two first, so that both frame sizes' textures and both builds' pages have been made once.
        for n in range(2):
            reload(n)
        start = measure()
        for n in range(100):
            reload(n)
        self.wait_picture(window, (320, 200), 0)
        end = measure()
        print(f"\nafter 2 reloads: {start[0]} fds, {start[1]} mappings, {start[2]} KiB resident; "
              f"after 102: {end[0]} fds, {end[1]} mappings, {end[2]} KiB resident")
        took = sorted(int(m.group(1)) for m in re.finditer(r"reloaded the game module .* in (\d+) ms", host.stderr()))
        print(f"reload times: median {took[len(took) // 2]} ms, longest {took[-1]} ms")
        self.assertEqual(end[0], start[0], "open file descriptors")
        self.assertLessEqual(abs(end[1] - start[1]), 8, "mappings")
        self.assertLessEqual(end[2] - start[2], 8 * 1024, "resident KiB")
        self.close_window(window)
        self.assert_status(host, 0)

    def test_the_bundled_game_goes_on_with_its_score_after_a_rebuild(self):
        """Its self-playing mode scores without help; P pauses it, so that the picture holds
        still across the reload."""
        bundled = os.path.join(os.path.dirname(e2e.config.host), "tessival.so")
        shutil.copy(bundled, self.module)
        host = self.start_host(["--watch", "--demo", "120"], env={"LD_LIBRARY_PATH": self.mods})
        window = self.wait_game_window(host)
        self.xdotool("windowfocus", "--sync", window)
        poll(lambda: title_pixels(self.screenshot(window)) > 200, "the title screen")
        poll(lambda: title_pixels(self.screenshot(window)) < 20, "play to replace the title")

        def text_colour(rgb):
            """The text's near-white, dimmed in the pause; the sky, the shadow, wisps and sparks
            are darker or coloured."""
            return min(rgb) >= 50 and max(rgb) - min(rgb) <= 48

        def score_text():
            """Where the score line, top left, shows text: "SCORE 0" to begin with, more of it
            with every digit."""
            shot = self.screenshot(window)
            return frozenset((x, y) for y in range(4, 24) for x in range(8, 200) if text_colour(shot.rgb(x, y)))
        nothing = len(score_text())
        self.assertGreater(nothing, 20, "the score line is drawn")
        poll(lambda: len(score_text()) > nothing + 10, "the game to score", interval=0.3)
        self.xdotool("key", "p")

        def steady():
            """The score line once it holds still (the pause fades the palette)."""
            last = [None]

            def same():
                text = score_text()
                held = [text] if text == last[0] else None
                last[0] = text
                return held
            return poll(same, "a still score line", interval=0.3)[0]
        paused = steady()

        seen = len(self.lines(host))
        with open(bundled, "rb") as f:
            data = f.read()
        with open(self.module + ".new", "wb") as f:
            f.write(data)
        os.replace(self.module + ".new", self.module)
        line = self.wait_line(host, "tessival: reloaded the game module", seen)
        self.assertRegex(line, r"; the state carried over \(\d+ bytes, version 1\)$")
        # Still in the game, paused, with the score it had: not back on the title screen.
        after = steady()
        self.assertLess(title_pixels(self.screenshot(window)), 20, "the new build went back to the title screen")
        self.assertEqual(after, paused, "the score line's text after the reload")
        self.close_window(window)
        self.assert_status(host, 0)

    def test_a_replay_under_watch_replays_the_recorded_ticks_in_the_new_build_and_goes_on(self):
        """A game recorded with drawn input (its frames show the input and the clock it was
        given) is replayed under --watch, and the build changed by one pixel from tick 40 is
        swapped in midway: before its first tick in the window it gets the recorded input of
        every tick so far, and from there on its frames are those of its own headless replay."""
        drawn = {"RECORDER_DRAW_INPUT": "1", "RECORDER_DONE_TICKS": "450"}
        recording, played = os.path.join(self.dir, "game.rec"), os.path.join(self.dir, "played.hashes")
        host = self.start_host(["--record", recording, "--hashes", played, self.dir], env=drawn)
        window = self.wait_game_window(host)
        self.xdotool("windowfocus", "--sync", window)
        for x, y in ((100, 100), (300, 200), (620, 460)):
            self.xdotool("mousemove", "--window", window, str(x), str(y))
            self.xdotool("click", "1")
            self.xdotool("key", "space")
        self.assert_status(host, 0)
        with open(recording) as f:
            events = [line.split(" ") for line in f.read().split("\n") if line[:1].isdigit()]
        self.assertGreater(len(events), 6, "the game got input to replay")

        self.clear_record()
        replayed = os.path.join(self.dir, "replayed.hashes")
        settings = {**drawn, "LD_LIBRARY_PATH": self.mods, "RECORDER_LOG": "append"}
        host = self.start_host(["--watch", "--replay", recording, "--hashes", replayed, self.dir], env=settings)
        self.wait_game_window(host)
        self.wait_ticks(host, 100)
        self.install("changed-pixel")
        line = poll(lambda: re.search(r"tessival: reloaded the game module \(version 2 of this run\) in \d+ ms; "
                                      r"the recorded input of ticks 1 to (\d+) replayed\n", host.stderr()),
                    "the reload line")
        reached = int(line.group(1))
        self.assert_status(host, 0)
        self.assertLess(reached, 440, "swapped in before the recording's end")

        record = self.by_instance()
        inits = [instance for entry, instance in record if entry[0] == "init"]
        self.assertEqual(len(inits), 2, record[:5])
        old, new = inits
        old_ticks = [int(entry[1]) for entry, instance in record if entry[0] == "tick" and instance == old]
        self.assertEqual(old_ticks[-1], reached, "the new build caught up with the tick the old one reached")
        # What the new build got from its init to its tick of that number: the recording's
        # events of those ticks, each tick's before it, and nothing from the window between.
        of_new = [entry for entry, instance in record if instance == new]
        caught_up = of_new.index(["tick", str(reached)])
        given = [entry for entry in of_new[:caught_up + 1] if entry[0] in ("input", "mouseMove", "tick")]
        expected = []
        for tick in range(1, reached + 1):
            expected += [["input" if kind == "input" else "mouseMove", a, b]
                         for at, kind, a, b in events if int(at) == tick]
            expected.append(["tick", str(tick)])
        self.assertEqual(given, expected)
        sound = next(n for n, entry in enumerate(of_new) if entry[0] == "getAudioHook")
        self.assertLess(caught_up, sound, "caught up before its sound starts")

        status = self.start_host(["--headless", "--replay", recording, "--hashes", os.path.join(self.dir, "new"),
                                  self.dir], env={**drawn, "LD_LIBRARY_PATH": self.module_dir("changed-pixel")})
        self.assert_status(status, 0)
        with open(replayed) as a, open(played) as b, open(os.path.join(self.dir, "new")) as c:
            window_hashes, recorded_hashes, new_hashes = (f.read().splitlines() for f in (a, b, c))
        self.assertEqual(len(window_hashes), len(recorded_hashes))
        self.assertEqual(window_hashes[:reached], recorded_hashes[:reached], "the old build up to the swap")
        self.assertEqual(window_hashes[reached:], new_hashes[reached:], "the new build, as its own replay")
        self.assertNotEqual(new_hashes[reached:], recorded_hashes[reached:], "the builds draw differently")


if __name__ == "__main__":
    e2e.main()
