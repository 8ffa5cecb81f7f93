"""hostile_test.py: the host against what a hostile module, file system, environment or
signal can do to it: frames it cannot show, damaged module files, LD_LIBRARY_PATH shapes that
mean the current directory, no display, and stop signals while the game is stuck in tick.

Every refusal is one line on stderr starting "tessival: ", status 1, and the game's shutdown
when its init had succeeded; never a signal or status 0. The one exception is a frame off the
contract's shape rule, which stops the host as a failed assertion does (status 134), after its
one line.
"""

import os
import re
import shutil
import signal
import time

import e2e

ONE_LINE = "^tessival: {}\n$"


class HostileFrames(e2e.HostTest):
    # (recorder settings, the host's line)
    CASES = [
        ({"RECORDER_SIZE": "0x200"},
         r"the game's frame is 0x200 pixels; it needs 1 to 8192 each way"),
        ({"RECORDER_SIZE": "320x0"},
         r"the game's frame is 320x0 pixels; it needs 1 to 8192 each way"),
        ({"RECORDER_SIZE": "-320x200"},
         r"the game's frame is -320x200 pixels; it needs 1 to 8192 each way"),
        ({"RECORDER_SIZE": "1073741824x8"},
         r"the game's frame is 1073741824x8 pixels; it needs 1 to 8192 each way"),
        ({"RECORDER_SIZE": "8200x200"},
         r"the game's frame is 8200x200 pixels; it needs 1 to 8192 each way"),
        ({"RECORDER_NULL": "pixels"}, r"the game's frame has a null pixels pointer"),
        ({"RECORDER_NULL": "palette"}, r"the game's frame has a null palette pointer"),
        ({"RECORDER_NULL": "paletteDirty"}, r"the game's frame has a null paletteDirty pointer"),
        ({"RECORDER_NULL": "cursorVisible"}, r"the game's frame has a null cursorVisible pointer"),
    ]

    def test_frame_the_host_cannot_show_is_refused_after_the_games_shutdown(self):
        for settings, line in self.CASES:
            with self.subTest(**settings):
                self.clear_record()
                host = self.start_host(env=settings)
                self.assert_status(host, 1)
                self.assertRegex(host.stderr(), ONE_LINE.format(line))
                calls = [event[0] for event in self.record()]
                self.assertEqual(calls, ["init", "getAudioHook", "getVideoInfo", "shutdown"])
                self.assertEqual(self.tessival_windows(), [])

    def test_frame_off_the_shape_rule_stops_the_host_with_one_line_before_any_window(self):
        # The module contract: such a game stops the host as a failed assertion does (status
        # 134), but with a line that says why, not a line of the host's source.
        for size, rule in [("321x200", "its width must be even"),
                           ("320x204", "its height must be a multiple of 8"),
                           ("7x9", "its width must be even and its height a multiple of 8")]:
            with self.subTest(size=size):
                self.clear_record()
                host = self.start_host(env={"RECORDER_SIZE": size})
                # Killed by SIGABRT, which timeout(1) passes on as its own: 134 in a shell.
                self.assert_status(host, -signal.SIGABRT)
                self.assertRegex(host.stderr(), ONE_LINE.format(
                    f"the game's frame is {size} pixels; {rule}"))
                calls = [event[0] for event in self.record()]
                self.assertEqual(calls, ["init", "getAudioHook", "getVideoInfo"])
                self.assertEqual(self.tessival_windows(), [])

    def test_refusal_still_shows_the_games_message(self):
        host = self.start_host(env={"RECORDER_SIZE": "0x200",
                                    "RECORDER_INIT_TEXT": "Level data missing."})
        dialog, game_windows = self.wait_dialog(host)
        self.assertEqual(game_windows, [])
        self.dismiss_dialog(dialog)
        self.assert_status(host, 1)
        self.assertRegex(host.stderr(), "^tessival: the game's frame is 0x200 pixels")


class DamagedModules(e2e.HostTest):

    def setUp(self):
        super().setUp()
        # A copy of the host alone, so the loader's search ends with nothing else to take.
        alone = os.path.join(self.dir, "alone")
        os.mkdir(alone)
        self.host_copy = shutil.copy(e2e.config.host, alone)
        with open(os.path.join(self.module_dir("recorder"), "tessival.so"), "rb") as f:
            self.module = f.read()

    def plant(self, name, data):
        folder = os.path.join(self.dir, name)
        os.mkdir(folder)
        with open(os.path.join(folder, "tessival.so"), "wb") as f:
            f.write(data)
        return folder

    def test_module_file_cut_short_or_not_a_library_is_refused_with_the_reason(self):
        size = len(self.module)
        cases = [  # (name, file contents, the reason after the file's path)
            ("empty", b"", r"the file is empty"),
            ("text", b"This is not a library.\n", r"not an ELF file"),
            ("64-bytes", self.module[:64], fr"the file is incomplete: 64 of its \d+ bytes"),
            ("mid-header", self.module[:40], r"the file is incomplete: 40 of its 64 bytes"),
            ("mid-segment", self.module[:size // 2],
             fr"the file is incomplete: {size // 2} of its {size} bytes"),
            ("one-byte-short", self.module[:size - 1],
             fr"the file is incomplete: {size - 1} of its {size} bytes"),
        ]
        for name, data, reason in cases:
            with self.subTest(file=name):
                folder = self.plant(name, data)
                host = self.start_host(host=self.host_copy, env={"LD_LIBRARY_PATH": folder})
                self.assert_status(host, 1)
                self.assertRegex(host.stderr(), ONE_LINE.format(
                    r"cannot load the game module tessival\.so: " +
                    os.path.join(folder, "tessival.so").replace(".", r"\.") + ": " + reason))
                self.assertEqual(self.record(), [])

    def test_library_of_another_class_keeps_the_loaders_own_reason(self):
        other = bytearray(self.module)
        other[4] = 1  # ELFCLASS32
        folder = self.plant("other-class", bytes(other))
        host = self.start_host(host=self.host_copy, env={"LD_LIBRARY_PATH": folder})
        self.assert_status(host, 1)
        self.assertRegex(host.stderr(), ONE_LINE.format(
            r"cannot load the game module tessival\.so: .*wrong ELF class: ELFCLASS32.*"))

    def test_damaged_file_behind_a_whole_one_is_never_reached(self):
        damaged = self.plant("damaged", self.module[:100])
        host = self.start_host(host=self.host_copy, env={
            "LD_LIBRARY_PATH": self.module_dir("recorder") + ":" + damaged,
            "RECORDER_INIT_FAIL": 1})
        self.assert_status(host, 1)
        self.assertEqual(host.stderr(), "")
        self.assertEqual(self.record()[0][0], "init")


class LibraryPath(e2e.HostTest):
    # LD_LIBRARY_PATH shapes that the loader reads as the current directory, or relative to
    # it: "{rec}" is the recorder's directory, "{empty}" an absolute directory with no module.
    # Expected: the recorder is loaded, or no module is found at all; never the one planted in
    # the current directory and in its lib/.
    CASES = [
        (":{rec}", True),
        ("{rec}:", True),
        ("{empty}::{rec}", True),
        ("lib:{rec}", True),
        ("{empty};.;{rec}", True),
        (".", False),
        ("lib", False),
        (":", False),
        ("{empty}:", False),
    ]

    def test_module_in_or_under_the_current_directory_is_never_loaded(self):
        alone = os.path.join(self.dir, "alone")
        empty = os.path.join(self.dir, "empty")
        work = os.path.join(self.dir, "work")
        for folder in (alone, empty, work, os.path.join(work, "lib")):
            os.mkdir(folder)
        host_copy = shutil.copy(e2e.config.host, alone)
        planted = os.path.join(self.module_dir("no-creator"), "tessival.so")
        shutil.copy(planted, work)
        shutil.copy(planted, os.path.join(work, "lib"))
        for shape, finds_recorder in self.CASES:
            with self.subTest(LD_LIBRARY_PATH=shape):
                self.clear_record()
                value = shape.format(rec=self.module_dir("recorder"), empty=empty)
                host = self.start_host(host=host_copy, cwd=work, env={
                    "LD_LIBRARY_PATH": value, "RECORDER_INIT_FAIL": 1})
                self.assert_status(host, 1)
                self.assertNotIn("GameStub_create", host.stderr(), "the planted module was loaded")
                if finds_recorder:
                    self.assertEqual(host.stderr(), "")
                    # The arguments survive the host's second start.
                    self.assertEqual(self.record(), [["init", "4", self.dir, "(null)", ".",
                                                      "(null)"]])
                else:
                    self.assertRegex(host.stderr(), ONE_LINE.format(
                        r"cannot load the game module tessival\.so: .*No such file.*"))
                    self.assertEqual(self.record(), [])


    def test_second_start_runs_the_same_host_when_it_was_found_through_path(self):
        # Started by name through PATH, its argv[0] "tessival" names no file in the current
        # directory: the second start must go through the running executable itself.
        alone = os.path.join(self.dir, "alone")
        work = os.path.join(self.dir, "work")
        os.mkdir(alone)
        os.mkdir(work)
        shutil.copy(e2e.config.host, alone)
        host = self.start_host(host="tessival", cwd=work, env={
            "PATH": alone + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "LD_LIBRARY_PATH": self.module_dir("recorder") + ":", "RECORDER_INIT_FAIL": 1})
        self.assert_status(host, 1)
        self.assertEqual(host.stderr(), "")
        self.assertEqual(self.record(), [["init", "4", self.dir, "(null)", ".", "(null)"]])

    def test_host_directory_still_follows_the_cleaned_path(self):
        # The real host, whose own directory holds the bundled game: that is found after the
        # absolute elements, and not the module planted in the current directory.
        empty = os.path.join(self.dir, "empty")
        work = os.path.join(self.dir, "work")
        os.mkdir(empty)
        os.mkdir(work)
        shutil.copy(os.path.join(self.module_dir("no-creator"), "tessival.so"), work)
        host = self.start_host(args=["--bogus"], cwd=work, env={
            "LD_LIBRARY_PATH": f"{empty}::", "DISPLAY": None})
        self.assert_status(host, 1)
        self.assertNotIn("GameStub_create", host.stderr(), "the planted module was loaded")
        self.assertIn('Unknown option "--bogus"', host.stderr(), "not the bundled game")


class NoDisplay(e2e.HostTest):

    def unused_display(self):
        number = 5000
        while os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            number += 1
        return f":{number}"

    def test_no_usable_display_ends_with_status_1_and_the_reason(self):
        # sdl12-compat's SDL 2 tries Wayland too, so its line names both variables.
        unset = ("neither DISPLAY nor WAYLAND_DISPLAY is set" if e2e.config.sdl == "compat"
                 else "DISPLAY is not set")
        nowhere = self.unused_display()
        cases = [  # (what, environment, how the line names the display)
            ("no DISPLAY, no TERM", {"DISPLAY": None, "TERM": None}, unset),
            ("no DISPLAY, a terminal type", {"DISPLAY": None, "TERM": "xterm"}, unset),
            ("an empty DISPLAY", {"DISPLAY": ""}, unset),
            ("DISPLAY pointing nowhere", {"DISPLAY": nowhere},
             f"the X display DISPLAY={nowhere} cannot be opened"),
        ]
        for what, env, named in cases:
            with self.subTest(what):
                self.clear_record()
                host = self.start_host(env=env)
                self.assert_status(host, 1)
                reasons = [l for l in host.stderr().splitlines() if l.startswith("tessival: ")]
                self.assertEqual(len(reasons), 1, host.stderr())
                self.assertRegex(reasons[0], "^tessival: no display to open the window on: " +
                                 re.escape(named) + r" \(\S.*\)$")
                stdout = os.path.join(self.dir, f"stdout-{len(self.hosts) - 1}.txt")
                self.assertEqual(os.path.getsize(stdout), 0, "output went to the terminal")
                self.assertEqual([event[0] for event in self.record()], ["init", "shutdown"])

    def test_unknown_video_driver_is_named_with_sdls_reason(self):
        host = self.start_host(env={"SDL_VIDEODRIVER": "nonexistent"})
        self.assert_status(host, 1)
        self.assertRegex(host.stderr(), ONE_LINE.format(
            r"cannot start the video driver SDL_VIDEODRIVER=nonexistent: \S.*"))
        self.assertEqual([event[0] for event in self.record()], ["init", "shutdown"])


class StopSignals(e2e.HostTest):

    def host_pid(self, host):
        """The host's own process, below timeout(1)."""
        children = f"/proc/{host.process.pid}/task/{host.process.pid}/children"

        def found():
            self.check_running(host)
            with open(children) as f:
                pids = f.read().split()
            return int(pids[0]) if pids else None
        return e2e.poll(found, "the host's process")

    def delivered(self, pid, number):
        """Waits until a signal sent to pid is no longer pending: its handler has run."""
        def not_pending():
            try:
                with open(f"/proc/{pid}/status") as f:
                    fields = dict(line.split(":", 1) for line in f if ":" in line)
            except FileNotFoundError:
                return True  # it ended: the caller's checks say how
            pending = int(fields["ShdPnd"], 16) | int(fields["SigPnd"], 16)
            return not pending & (1 << (number - 1))
        e2e.poll(not_pending, f"signal {number} to be delivered")

    def test_first_signal_ends_a_running_game_cleanly(self):
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                self.clear_record()
                host = self.start_host()
                self.wait_game_window(host)
                self.wait_ticks(host, 3)
                os.kill(self.host_pid(host), number)
                self.assert_status(host, 0)
                self.assertEqual(self.record()[-1], ["shutdown", "0"])

    def test_first_signal_during_a_slow_tick_ends_the_loop_after_it(self):
        host = self.start_host(env={"RECORDER_SLOW_TICK": "3:1500"})
        self.wait_event(host, "slowTick")
        os.kill(self.host_pid(host), signal.SIGHUP)
        self.assert_status(host, 0)
        self.assertEqual(self.ticks(), 3, "the game ticked again after the signal")
        self.assertEqual(self.record()[-1], ["shutdown", "0"])

    def test_second_signal_ends_a_game_stuck_in_tick_at_once(self):
        cases = [(signal.SIGTERM, signal.SIGTERM), (signal.SIGINT, signal.SIGINT),
                 (signal.SIGHUP, signal.SIGHUP), (signal.SIGINT, signal.SIGHUP)]
        for first, second in cases:
            with self.subTest(first=first.name, second=second.name):
                self.clear_record()
                host = self.start_host(env={"RECORDER_SLOW_TICK": f"3:{e2e.HOST_LIMIT * 1000}"})
                self.wait_event(host, "slowTick")
                pid = self.host_pid(host)
                os.kill(pid, first)
                self.delivered(pid, first)
                self.assertTrue(host.running(), "the first signal alone ended the stuck game")
                os.kill(pid, second)
                started = time.monotonic()
                self.assert_status(host, 128 + second)
                self.assertLess(time.monotonic() - started, e2e.WAIT_LIMIT)
                self.assertNotIn(["tick", "3"], self.record())
                self.assertNotEqual(self.record()[-1][0], "shutdown")


if __name__ == "__main__":
    e2e.main()
