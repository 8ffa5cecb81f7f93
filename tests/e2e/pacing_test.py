"""pacing_test.py: the frame loop's clock, vsync, the inactive window and the volume, end to end.

The stamping recorder writes the steady clock's time with every tick; the sdl_watch library,
preloaded in front of SDL, records every swap and every GL attribute the host sets and SDL
reports back. Rates are measured over 10 s of a run, after its first second. Focus is taken
away through a real window manager (openbox): another window raised, or the game's window
iconified. The volume is heard through SDL's disk driver.
"""

import os
import statistics
import subprocess
import time

import e2e

WINDOW_S = 10          # seconds a rate is measured over
WARM_UP_NS = 1_000_000_000
SWAP_CONTROL = 16      # SDL_GL_SWAP_CONTROL in SDL 1.2's attribute enum
BUFFER = 8192          # bytes of one audio callback


def interval_stats(stamps):
    """Ticks a second, and the median, p99, largest and smallest interval in ms."""
    intervals = sorted((b - a) / 1e6 for a, b in zip(stamps, stamps[1:]))
    rate = (len(stamps) - 1) / ((stamps[-1] - stamps[0]) / 1e9)
    return {"rate": rate, "median": statistics.median(intervals),
            "p99": intervals[int(len(intervals) * 0.99)], "max": intervals[-1],
            "min": intervals[0]}


class Pacing(e2e.HostTest):

    def setUp(self):
        super().setUp()
        self.watch_log = os.path.join(self.dir, "watch.log")
        self.others = []

    def tearDown(self):
        for process in self.others:
            process.kill()
            process.wait()
        super().tearDown()

    def start_stamping(self, env):
        preload = os.path.join(os.path.dirname(e2e.config.xwin), "sdl_watch.so")
        if e2e.config.sdl == "compat":
            preload += ":" + e2e.COMPAT_LIBRARY
        # Each run opens at the opening size, whatever the one before it was resized to.
        env = dict({"LD_LIBRARY_PATH": self.module_dir("stamps"), "LD_PRELOAD": preload,
                    "SDL_WATCH_LOG": self.watch_log, "TESSIVAL_REMEMBER_WINDOW": "no"}, **env)
        return self.start_host(env=env)

    def watched(self, kind):
        try:
            with open(self.watch_log, encoding="utf-8") as f:
                return [line.split()[1:] for line in f if line.split()[0] == kind]
        except FileNotFoundError:
            return []

    def tick_stamps(self):
        return [int(fields[1]) for fields in self.events("tick")]

    def measure(self, host, seconds=WINDOW_S):
        """The tick stamps and swap stamps of `seconds` of the run, after its first second."""
        def long_enough():
            self.check_running(host)
            stamps = self.tick_stamps()
            return len(stamps) > 1 and stamps[-1] - stamps[0] >= WARM_UP_NS + seconds * 1e9
        poll_limit = seconds + e2e.WAIT_LIMIT
        e2e.poll(long_enough, f"{seconds} s of ticks", limit=poll_limit, interval=0.2)
        stamps = self.tick_stamps()
        start = stamps[0] + WARM_UP_NS
        end = start + seconds * 1_000_000_000
        ticks = [s for s in stamps if start <= s <= end]
        swaps = [int(fields[0]) for fields in self.watched("swap") if start <= int(fields[0]) <= end]
        return ticks, swaps

    def test_steady_gives_a_hundred_ticks_a_second_each_with_its_swap(self):
        host = self.start_stamping({})  # steady is the default
        ticks, swaps = self.measure(host)
        stats = interval_stats(ticks)
        self.assertAlmostEqual(stats["rate"], 100, delta=1, msg=stats)
        self.assertLessEqual(abs(len(swaps) - len(ticks)), 1, "one swap per tick")
        self.close_window(self.wait_game_window(host))
        self.assert_status(host, 0)

    def test_classic_sleeps_its_pause_after_every_swap(self):
        host = self.start_stamping({"TESSIVAL_PACING": "classic"})
        ticks, swaps = self.measure(host)
        stats = interval_stats(ticks)
        # The fixed pause comes on top of each frame's own time: never under it, and the
        # rate falls short of the grid's.
        self.assertGreaterEqual(stats["min"], 9, stats)
        self.assertLess(stats["rate"], 97, stats)
        self.assertGreater(stats["rate"], 40, stats)
        self.assertLessEqual(abs(len(swaps) - len(ticks)), 1, "one swap per tick")
        self.close_window(self.wait_game_window(host))
        self.assert_status(host, 0)

    def test_vsync_asks_for_swap_control_before_every_mode(self):
        for vsync in ("on", "off"):
            with self.subTest(vsync=vsync):
                self.clear_record()
                if os.path.exists(self.watch_log):
                    os.remove(self.watch_log)
                host = self.start_stamping({"TESSIVAL_VSYNC": vsync})
                window = self.wait_game_window(host)
                self.wait_ticks(host, 20)
                # A new mode: the resize is set as a mode of its own.
                self.xdotool("windowsize", "--sync", window, "800", "600")
                e2e.poll(lambda: len(self.watched("mode")) >= 2, "the resized mode")
                self.wait_ticks(host, self.ticks() + 10)
                ticks, _ = self.measure(host, seconds=3)
                self.assertAlmostEqual(interval_stats(ticks)["rate"], 100, delta=2)
                self.close_window(window)
                self.assert_status(host, 0)
                with open(self.watch_log, encoding="utf-8") as f:
                    calls = [line.split() for line in f if not line.startswith("swap")]
                asked = [c for c in calls if c[:3] == ["set", str(SWAP_CONTROL), "1"]]
                reported = [c for c in calls if c[:2] == ["get", str(SWAP_CONTROL)]]
                refusal = "vsync: the driver refused swap control"
                if vsync == "off":
                    self.assertEqual(asked, [])
                    self.assertNotIn(refusal, host.stderr())
                    continue
                modes = [i for i, c in enumerate(calls) if c[0] == "mode"]
                self.assertGreaterEqual(len(modes), 2, calls)
                for i in modes:
                    self.assertEqual(calls[i - 1][:3], ["set", str(SWAP_CONTROL), "1"], calls)
                # SDL's answer decides the one line: it is there exactly when SDL said no.
                self.assertEqual(len(reported), 1, calls)
                granted = reported[0][3] == "0" and int(reported[0][2]) > 0
                self.assertEqual(refusal in host.stderr(), not granted, (reported, host.stderr()))

    # Focus ------------------------------------------------------------------------------

    def start_window_manager(self):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
               "HOME": os.path.join(self.dir, "home")}
        self.others.append(subprocess.Popen(
            ["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
        e2e.poll(lambda: self.x("wmctrl", "-m", check=False), "openbox to manage the screen")

    def new_game_window(self, host, known):
        def found():
            self.check_running(host)
            return [w for w in self.game_windows() if w not in known]
        return e2e.poll(found, "the new game window")[0]

    def still(self, host, seconds=0.8):
        """Whether ticks and sound callbacks stood still for that long: (ticks, sound)."""
        ticks, sound = self.ticks(), len(self.events("callback"))
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.check_running(host)
            time.sleep(0.05)
        return self.ticks() == ticks, len(self.events("callback")) == sound

    def test_focus_loss_pauses_and_mutes_with_the_settings_on_and_not_off(self):
        self.start_window_manager()
        # The window raised over the game's: another host, playing the plain recorder.
        other_dir = os.path.join(self.dir, "other")
        os.mkdir(other_dir)
        other = self.wait_game_window(self.start_host(args=[other_dir]))
        # Beside the game's, so that a screenshot of the game's window shows the game.
        self.xdotool("windowmove", "--sync", other, "640", "0")
        for settings in ("yes", "no"):
            for away in ("raise", "iconify"):
                with self.subTest(settings=settings, away=away):
                    self.clear_record()
                    known = self.game_windows()
                    host = self.start_stamping({
                        "TESSIVAL_PAUSE_WHEN_INACTIVE": settings,
                        "TESSIVAL_MUTE_WHEN_INACTIVE": settings,
                        "RECORDER_AUDIO": "pattern"})
                    try:
                        self.leave_and_return(host, self.new_game_window(host, known), other,
                                              settings == "yes", away)
                    finally:
                        host.kill()

    def leave_and_return(self, host, window, other, on, away):
        """Takes the focus from the game's window, checks the game is paused and muted (or
        neither), gives it back and checks it runs again, then closes the window."""
        self.xdotool("windowmove", "--sync", window, "0", "0")
        self.xdotool("windowactivate", "--sync", window)
        self.wait_event(host, "callback", after=1)
        self.wait_ticks(host, 30)
        self.assertEqual(self.still(host, 0.3), (False, False), "running before")
        if away == "raise":
            self.xdotool("windowactivate", "--sync", other)
        else:
            self.xdotool("windowminimize", "--sync", window)
        time.sleep(0.3)  # the focus event's way through SDL
        paused, muted = self.still(host)
        self.assertEqual((paused, muted), (on, on))
        if on and away == "raise":
            # The last frame stays, dimmed: white drawn at half.
            shot = self.screenshot(window)
            white = shot.rgb(7 * shot.width // 8, shot.height // 8)
            self.assertTrue(all(110 <= c <= 140 for c in white), white)
        self.xdotool("windowactivate", "--sync", window)
        time.sleep(0.3)
        self.assertEqual(self.still(host, 0.5), (False, False), "running after")
        if on:
            # No ticks made up for the pause: the half second after it has 50.
            stamps = self.tick_stamps()
            back = next(b for a, b in zip(stamps, stamps[1:]) if b - a > 300_000_000)
            after = [t for t in stamps if back <= t < back + 500_000_000]
            self.assertLessEqual(len(after), 51)
        self.close_window(window)
        self.assert_status(host, 0)

    # Volume -----------------------------------------------------------------------------

    def disk_sound(self, volume):
        output = os.path.join(self.dir, f"volume-{volume}.raw")
        self.clear_record()
        host = self.start_host(env={"RECORDER_AUDIO": "pattern", "SDL_AUDIODRIVER": "disk",
                                    "SDL_DISKAUDIOFILE": output, "TESSIVAL_VOLUME": volume})
        window = self.wait_game_window(host)
        self.wait_event(host, "callback", after=3)
        self.close_window(window)
        self.assert_status(host, 0)
        with open(output, "rb") as f:
            sound = f.read()
        return [int.from_bytes(sound[i:i + 2], "little", signed=True)
                for i in range(0, len(sound) - 1, 2)]

    def test_volume_50_halves_the_games_samples(self):
        half = self.disk_sound("50")
        if e2e.config.sdl == "classic":
            # The bytes as written, after at most one buffer of silence while paused.
            if not any(half[:BUFFER // 2]):
                half = half[BUFFER // 2:]
            self.assertGreaterEqual(len(half), 2 * BUFFER // 2)
            for n, got in enumerate(half):
                sample = int.from_bytes(e2e.sound_sample(n), "little", signed=True)
                expected = (abs(sample) * 50 + 50) // 100 * (1 if sample >= 0 else -1)
                if got != expected:
                    self.fail(f"sample {n}: {got}, expected {expected} (the game's {sample} halved)")
        else:
            # sdl12-compat resamples: the loudest sample is half the full volume's.
            full = self.disk_sound("100")
            ratio = max(map(abs, half)) / max(map(abs, full))
            self.assertAlmostEqual(ratio, 0.5, delta=0.02)


if __name__ == "__main__":
    e2e.main()
