"""wine_test.py: the Windows program, tessival.exe, end to end under Wine.

Runs the cross-built program with the recording test module (tests/modules/recorder.cpp) and
the bundled game, each copied into a folder of its own as a player would unpack them, and
checks what a player and the module see: the window and its picture, input, sound, closing,
the message box, the exit statuses, which tessival.dll is loaded, the package, and where the
bundled game keeps its best score and theme. It does not test the host's logic in detail: the
Linux unit and end-to-end tests do.

Usage, from the tests folder (the two harnesses are packages of it):
    python3 -m windows.wine_test --build BUILD_DIR --source SOURCE_DIR [unittest options]
"""

import argparse
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
import zipfile

from e2e.e2e import SCREEN, picture_mismatches
from windows.wine import HOST_LIMIT, Shot, WineSession, poll, windows_path

GAME_SIZE = (320, 200)
config = argparse.Namespace(build=None, source=None)
session = None


def setUpModule():
    global session
    session = WineSession()
    session.open()


def tearDownModule():
    if session:
        session.close()


def stop_on_terminate(signum, frame):
    """ctest ends a test that runs too long with SIGTERM: stop the X server, the window
    manager and Wine too, not only this script."""
    if session:
        session.close()
    os._exit(1)


def read_record(folder):
    """The recording module's complete lines so far, each split into its fields."""
    try:
        with open(os.path.join(folder, "recorder.log"), encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return [line.split("\t") for line in text.split("\n")[:-1]]


def red_pixels(shot, width):
    """How many pixels of the leftmost columns are pure red, as an error icon is."""
    count = 0
    for y in range(shot.height):
        for x in range(min(width, shot.width)):
            r, g, b = shot.rgb(x, y)
            count += r > 180 and g < 100 and b < 100 and abs(g - b) < 30
    return count


def processor_has_avx512vbmi():
    """Whether the kernel lists what the byte-permute conversion needs, for the first processor."""
    with open("/proc/cpuinfo", encoding="utf-8") as f:
        for line in f:
            if line.startswith("flags"):
                flags = line.split(":", 1)[1].split()
                return all(name in flags for name in ("avx512f", "avx512bw", "avx512vbmi"))
    return False


class WindowsProgramTest(unittest.TestCase):

    def setUp(self):
        # A test that fails half-way must not leave its window for the next one to find.
        self.addCleanup(session.end_runs)

    def install(self, module):
        """A new program folder: tessival.exe and SDL.dll, plus the named test module as
        tessival.dll, or no module when module is None."""
        folder = session.folder("program")
        for name in ("tessival.exe", "SDL.dll"):
            shutil.copy(os.path.join(config.build, name), folder)
        if module:
            self.plant(module, folder)
        return folder

    def plant(self, module, folder):
        shutil.copy(os.path.join(config.build, "test-modules", module, "tessival.dll"),
                    os.path.join(folder, "tessival.dll"))

    def start(self, folder, args=(), env=None, cwd=None):
        return session.start(os.path.join(folder, "tessival.exe"), args, env, cwd)

    def wait_record(self, run, folder, wanted):
        """Waits until the record holds the line `wanted` (a list of fields)."""
        def found():
            if not run.running() and wanted not in read_record(folder):
                raise AssertionError(f"the program ended ({run.process.returncode}) before "
                                     f"recording {wanted}; record: {read_record(folder)[-10:]}")
            return wanted in read_record(folder)
        poll(found, f"{wanted} in the record")

    def assert_status(self, run, expected):
        status = run.wait()
        self.assertEqual(status, expected,
                         f"exit status {status}, expected {expected}; stderr:\n{run.stderr()}")

    def assert_picture(self, window, size):
        """The test picture fills the window with exact colours; polled, since a resized
        window shows its new picture a few frames later."""
        last = []

        def matches():
            shot = session.screenshot(window)
            last[:] = [(shot.width, shot.height)] + picture_mismatches(shot, GAME_SIZE, 0)
            return last == [size]
        try:
            poll(matches, f"the test picture at {size}", limit=10)
        except AssertionError:
            self.fail(f"screenshot (size, mismatches): {last[:8]}")

    # Tests -----------------------------------------------------------------------------

    def test_window_picture_input_sound_resize_and_close(self):
        folder = self.install("recorder")
        run = self.start(folder, [windows_path(folder)], {"RECORDER_AUDIO": "pattern"})
        window = session.wait_window(run)
        self.assertEqual(session.geometry(window), (640, 480))
        self.assert_picture(window, (640, 480))
        # The .asoundrc null device gives SDL's DirectSound a device to open.
        self.wait_record(run, folder, ["callback", "self", "8192"])

        session.activate(window)
        session.xdotool("mousemove", "--window", window, 100, 50)
        self.wait_record(run, folder, ["mouseMove", "50", "20"])
        for action, what, code in (("key", "Return", 4), ("key", "Escape", 2),
                                   ("key", "space", 3), ("key", "p", 5), ("key", "m", 6),
                                   ("click", 1, 0), ("click", 3, 1)):
            with self.subTest(f"{action} {what}"):
                session.xdotool(action, what)
                self.wait_record(run, folder, ["input", str(code), "1"])
                self.wait_record(run, folder, ["input", str(code), "0"])

        session.xdotool("windowsize", "--sync", window, 800, 600)
        self.assert_picture(window, (800, 600))
        session.xdotool("mousemove", "--window", window, 400, 300)
        self.wait_record(run, folder, ["mouseMove", "160", "100"])

        session.close_window(window)
        self.assert_status(run, 0)
        self.assertEqual(read_record(folder)[-1], ["shutdown", "0"])

    def test_the_frame_conversion_is_chosen_by_the_processor_and_can_be_forced(self):
        # The picture is exact whichever path converts it. The warning for a name the program
        # cannot take names the path it took instead: the best this processor has.
        best = "avx512vbmi" if processor_has_avx512vbmi() else "sse2"
        said = "tessival: TESSIVAL_CONVERT: "
        unknown = f'{said}"fast" is not one of reference, sse2, avx512vbmi; using {best}\n'
        lacking = "" if best == "avx512vbmi" else f"{said}this processor has no avx512vbmi; using sse2\n"
        cases = [(None, ""), ("reference", ""), ("sse2", ""), ("fast", unknown), ("avx512vbmi", lacking)]
        folder = self.install("recorder")
        for value, warning in cases:
            with self.subTest(TESSIVAL_CONVERT=value):
                env = {"TESSIVAL_CONVERT": value} if value else {}
                run = self.start(folder, [windows_path(folder)], env)

                def exact_picture():
                    """The program's window once it shows the exact test picture."""
                    if not run.running():
                        raise AssertionError(f"the program ended ({run.process.returncode}); "
                                             f"stderr:\n{run.stderr()}")
                    for window in session.windows():
                        try:
                            shot = session.screenshot(window)
                        except AssertionError:
                            continue  # gone between the search and the shot: SDL replaced it
                        if [(shot.width, shot.height)] + picture_mismatches(shot, GAME_SIZE, 0) == [(640, 480)]:
                            return window
                    return None
                window = poll(exact_picture, "the exact test picture at 640x480", limit=10)
                session.close_window(window)
                self.assert_status(run, 0)
                self.assertEqual(run.stderr(), warning)
                # The next run must not find this one's window while Wine takes it down.
                poll(lambda: window not in session.windows(), f"window {window} gone")

    def unix_path(self, path):
        return subprocess.run(["winepath", "-u", path], env=session.env, capture_output=True,
                              text=True, timeout=20, check=True).stdout.strip()

    def screenshot_line(self, run, first=False):
        """The path of F12's screenshot, from its line on standard output (its first line with
        first), waited for while the program runs."""
        find = re.match if first else re.search

        def announced():
            if not run.running():
                raise AssertionError(f"the program ended ({run.process.returncode}); "
                                     f"stderr:\n{run.stderr()}")
            return find(r"tessival: screenshot (.+)\r?\n", run.stdout())
        return poll(announced, "the screenshot line on standard output").group(1)

    def test_settings_from_appdata_and_f12_writes_a_png_into_the_pictures_folder(self):
        folder = self.install("recorder")
        # Wine sets %APPDATA% for its programs itself: ask it where that is.
        app_data = subprocess.run(["wine", "cmd.exe", "/c", "echo %APPDATA%"], env=session.env,
                                  stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  timeout=60, check=True).stdout.strip()
        conf = app_data + "\\Tessival\\tessival.conf"
        # The folder is the bundled game's too, whose test wants none: what this test makes
        # goes again afterwards.
        conf_folder = os.path.dirname(self.unix_path(conf))
        if os.path.exists(conf_folder):
            self.addCleanup(os.remove, self.unix_path(conf))
        else:
            os.makedirs(conf_folder)
            self.addCleanup(shutil.rmtree, conf_folder)
        with open(self.unix_path(conf), "w") as f:
            # The sharp filter on the way: its copy out of the window through Wine's OpenGL.
            f.write("zoom = 2\r\nfilter = sharp\r\n")
        run = self.start(folder, [windows_path(folder)])
        window = session.wait_window(run)
        self.assert_picture(window, (640, 480))
        session.activate(window)
        session.xdotool("key", "F12")

        path = self.screenshot_line(run, first=True)
        self.assertRegex(path, r"^C:\\users\\[^\\]+\\Pictures\\Tessival\\"
                               r"tessival-\d{8}-\d{6}\.png$")
        converted = subprocess.run(["/usr/bin/convert", self.unix_path(path), "ppm:-"], capture_output=True,
                                   timeout=20, check=True)
        shot = Shot(converted.stdout)
        self.assertEqual((shot.width, shot.height), GAME_SIZE)
        # The top left block is palette colour 1, full red in 6 bits: 255 once widened.
        self.assertEqual(shot.rgb(0, 0), (255, 0, 0))
        self.assertTrue(run.running(), "the program ended after the screenshot")
        session.close_window(window)
        self.assert_status(run, 0)
        self.assertNotIn("input", [line[0] for line in read_record(folder)])
        self.assertEqual(run.stderr().splitlines(), [f'tessival: {conf}:1: unknown key "zoom"'])

    def test_steady_pacing_holds_a_hundred_ticks_a_second(self):
        # The stamping recorder: each tick carries the performance counter's time.
        folder = self.install("stamps")
        run = self.start(folder, [windows_path(folder)])
        window = session.wait_window(run)

        def stamps():
            return [int(line[2]) for line in read_record(folder) if line[0] == "tick"]

        # 10 s after the first second, in which Wine is still settling.
        poll(lambda: len(stamps()) > 1 and stamps()[-1] - stamps()[0] >= 11e9, "11 s of ticks",
             limit=40)
        first = stamps()[0] + 1_000_000_000
        window_ticks = [t for t in stamps() if first <= t <= first + 10_000_000_000]
        rate = (len(window_ticks) - 1) / ((window_ticks[-1] - window_ticks[0]) / 1e9)
        self.assertAlmostEqual(rate, 100, delta=2)
        session.close_window(window)
        self.assert_status(run, 0)

    def test_f12_never_overwrites_a_file_that_is_there(self):
        folder = self.install("recorder")
        shots = session.folder("shots")
        run = self.start(folder, [windows_path(folder)], {"TESSIVAL_SCREENSHOTS": windows_path(shots)})
        window = session.wait_window(run)
        self.assert_picture(window, (640, 480))
        # Every name F12 could take in the next half minute is there already.
        planted = b"a file that was there first"
        now = time.time()
        for second in range(-2, 30):
            stamp = time.strftime("%Y%m%d-%H%M%S", time.localtime(now + second))
            with open(os.path.join(shots, f"tessival-{stamp}.png"), "wb") as f:
                f.write(planted)
        session.activate(window)
        session.xdotool("key", "F12")

        path = self.screenshot_line(run)
        self.assertRegex(path, r"\\tessival-\d{8}-\d{6}-2\.png$", "not the next free name")
        for name in os.listdir(shots):
            if not name.endswith("-2.png"):
                with open(os.path.join(shots, name), "rb") as f:
                    self.assertEqual(f.read(), planted, f"{name} was written over")
        converted = subprocess.run(["/usr/bin/convert", self.unix_path(path), "ppm:-"],
                                   capture_output=True, timeout=20, check=True)
        shot = Shot(converted.stdout)
        self.assertEqual((shot.width, shot.height), GAME_SIZE)
        session.close_window(window)
        self.assert_status(run, 0)

    def test_f11_goes_fullscreen_and_back_with_the_picture_still_right(self):
        # SDL 1.2 on Windows makes a new GL context when the mode's flags change: the picture
        # shows only if the host made its textures again and sent the whole frame anew.
        # Nearest filtering: at the screen's 5.12 rows per game row, linear blends the sample
        # points on a block's first row a little.
        folder = self.install("recorder")
        run = self.start(folder, [windows_path(folder)], {"TESSIVAL_FILTER": "nearest"})
        window = session.wait_window(run)
        self.assert_picture(window, (640, 480))
        for size in (SCREEN, (640, 480)):
            with self.subTest(size=size):
                session.activate(window)
                session.xdotool("key", "F11")
                window = poll(lambda: next((w for w in session.windows()
                                            if session.geometry(w) == size), None),
                              f"the game's window at {size}")
                self.assert_picture(window, size)
        self.assertEqual([line for line in read_record(folder) if line[0] == "input"], [],
                         "F11 reached the game")
        session.close_window(window)
        self.assert_status(run, 0)

    def test_init_failure_shows_the_message_box(self):
        folder = self.install("recorder")
        text = "The recorder was told to fail."
        # msgbox tracing shows the text the box was made with; nothing else is traced.
        run = self.start(folder, [windows_path(folder)],
                         {"RECORDER_INIT_FAIL": "1", "RECORDER_INIT_TEXT": text,
                          "WINEDEBUG": "-all,+msgbox"})
        box = session.wait_window(run)
        self.assertNotIn(["getVideoInfo", "320", "200"], read_record(folder),
                         "a game window was opened")
        poll(lambda: f'MSGBOX_OnInit L"{text}"' in run.stderr(), "the box's text in the trace")
        # On the console too, with the box up.
        self.assertIn(f"Tessival: {text}\n", run.stderr().replace("\r\n", "\n"))
        shot = session.screenshot(box)
        self.assertLess(shot.width, 640, "the window named Tessival is not the box")
        # MB_ICONERROR: Wine draws a red disc at the left; its warning sign is orange.
        self.assertGreater(red_pixels(shot, 60), 200, "no red error icon in the box")
        self.assertTrue(run.running(), "the program ended while its box was shown")
        session.activate(box)
        session.xdotool("key", "Return")
        self.assert_status(run, 1)

    def test_module_loading(self):
        # (program folder's module, current folder's module, status, the one line the program
        # writes to stderr or None for none, whether the recorder ran). The system's reason
        # stands on the same line without its full stop, followed by the code.
        reason = r"\S[^\r\n]*[^.\s] \(error {}\)"
        # Found nowhere: the line names where it looked, the program's folder first.
        missing = (r"tessival: cannot load the game module tessival\.dll: " + reason.format(126) +
                   r"; looked in {folder} and the system folders")
        cases = (
            (None, None, 1, missing, False),
            # The standard search of LoadLibraryA would load the planted module here.
            (None, "recorder", 1, missing, False),
            ("recorder", "no-creator", 0, None, True),
            ("no-creator", None, 1, r"tessival: the game module tessival\.dll has no "
                                    r"GameStub_create: " + reason.format(127), False),
            ("null-creator", None, 1, r"tessival: GameStub_create in tessival\.dll returned no "
                                      r"game", False),
        )
        for program_module, planted, status, line, recorded in cases:
            with self.subTest(program=program_module, current=planted):
                folder = self.install(program_module)
                current = session.folder("current")
                if planted:
                    self.plant(planted, current)
                run = self.start(folder, [windows_path(current)], {"RECORDER_DONE_TICKS": "2"},
                                 cwd=current)
                self.assert_status(run, status)
                if line is None:
                    self.assertEqual(run.stderr(), "")
                else:
                    line = line.replace("{folder}", re.escape(windows_path(folder)))
                    self.assertRegex(run.stderr(), "^" + line + "\n$")
                self.assertEqual(["shutdown", "0"] in read_record(current), recorded,
                                 f"record: {read_record(current)}")

    def test_watch_takes_up_a_rebuilt_dll_in_place_of_the_one_playing(self):
        folder = self.install("recorder")
        run = self.start(folder, ["--watch", windows_path(folder)], {"RECORDER_LOG": "append"})
        window = session.wait_window(run)
        self.assert_picture(window, (640, 480))
        # Written beside it and renamed over it, as a build does: the DLL playing is a private
        # copy, so the file itself is not locked.
        dll = os.path.join(folder, "tessival.dll")
        shutil.copy(os.path.join(config.build, "test-modules", "build-b", "tessival.dll"), dll + ".new")
        os.replace(dll + ".new", dll)
        poll(lambda: any(line[:2] == ["build", "b"] for line in read_record(folder)), "the new build's init",
             limit=10)

        def shown():
            shot = session.screenshot(window)
            return (shot.width, shot.height) == (640, 480) and not picture_mismatches(shot, (400, 240), 2)
        poll(shown, "the new build's picture", limit=10)
        self.assertRegex(run.stderr(), r"tessival: reloaded the game module \(version 2 of this run\) in \d+ ms")
        inits = [line[:-1] for line in read_record(folder) if line[0] == "init"]
        self.assertEqual(len(inits), 2, inits)
        self.assertEqual(inits[0], inits[1], "the same arguments")

        # A build that crashes in its fifth tick: the host says so and waits; the next one plays.
        for build, line in (("crash-tick", r"tessival: the game crashed: in tick: \S.*; waiting for the next build"),
                            ("recorder", r"tessival: reloaded the game module \(version 4 of this run\)")):
            shutil.copy(os.path.join(config.build, "test-modules", build, "tessival.dll"), dll + ".new")
            os.replace(dll + ".new", dll)
            poll(lambda: re.search(line, run.stderr()) or not run.running(), f"the line {line!r}", limit=10)
            self.assertTrue(run.running(), f"the host ended; stderr:\n{run.stderr()}")
        self.assert_picture(window, (640, 480))
        session.close_window(window)
        self.assert_status(run, 0)

    def test_help_and_version_print_and_open_no_window(self):
        folder = self.install(None)
        shutil.copy(os.path.join(config.build, "tessival.dll"), folder)

        def run(option):
            result = subprocess.run(
                ["timeout", "-k", "5", str(HOST_LIMIT), "wine",
                 os.path.join(folder, "tessival.exe"), option], env=session.env, cwd=folder,
                stdin=subprocess.DEVNULL, capture_output=True)
            self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
            return result.stdout.decode().replace("\r\n", "\n")

        self.assertRegex(run("--version"), r"\ATessival \d+\.\d+\.\d+\nSDL: classic SDL 1\.2\.15\n\Z")
        help_text = run("--help")
        self.assertIn("tessival.dll is looked for in the folder of tessival.exe", help_text)
        self.assertIn("The game's own options:\n  --demo SECONDS", help_text)
        self.assertEqual(session.windows(), [], "a window was opened")

    def test_package_starts_the_bundled_game(self):
        zip_path = os.path.join(session.folder("dist"), "tessival-windows-x86_64.zip")
        subprocess.run([os.path.join(config.source, "scripts", "package-windows"), config.build,
                        zip_path], env={**os.environ, "TESSIVAL_PACKAGE_PREBUILT": "1"},
                       stdin=subprocess.DEVNULL, check=True, timeout=120)
        folder = session.folder("unzipped")
        with zipfile.ZipFile(zip_path) as archive:
            self.assertEqual(sorted(archive.namelist()),
                             ["HOW-TO-PLAY.txt", "LICENSE.txt", "SDL.dll", "THIRD-PARTY.txt",
                              "licenses/MinGW-w64-copyright.txt", "licenses/SDL-COPYING.txt",
                              "tessival.dll", "tessival.exe"])
            # The licences are the real texts: SDL's LGPL from its source, and ours.
            licences = {name: archive.read(name).decode("utf-8", errors="replace")
                        for name in ("LICENSE.txt", "licenses/SDL-COPYING.txt", "THIRD-PARTY.txt")}
            self.assertIn("GNU LESSER GENERAL PUBLIC LICENSE", licences["licenses/SDL-COPYING.txt"])
            self.assertIn("Version 2.1", licences["licenses/SDL-COPYING.txt"])
            self.assertTrue(licences["LICENSE.txt"].startswith("MIT License\r\n"))
            self.assertIn("SDL.dll", licences["THIRD-PARTY.txt"])
            # What a player of the zip has instead of the README and the manual page.
            how_to = archive.read("HOW-TO-PLAY.txt").decode("utf-8")
            for needed in ("F11", "Alt+Return", "F12", "%APPDATA%\\Tessival\\tessival.conf",
                           "Pictures\\Tessival"):
                self.assertIn(needed, how_to)
            archive.extractall(folder)

        run = self.start(folder, ["--demo", "4"])
        window = session.wait_window(run)
        self.assertEqual(session.geometry(window), (640, 480))
        poll(lambda: session.screenshot(window).lit_pixels(), "the game's picture", limit=4)
        self.assert_status(run, 0)
        self.assertEqual(run.stderr(), "")

    def test_the_bundled_game_keeps_its_state_in_appdata(self):
        folder = self.install(None)
        shutil.copy(os.path.join(config.build, "tessival.dll"), folder)
        kept = os.path.join(session.env["WINEPREFIX"], "drive_c", "users", "*", "AppData",
                            "Roaming", "Tessival")
        run = self.start(folder, ["--demo", "1"])
        self.assert_status(run, 0)
        # The folder holds the host's settings file too: only the game's own files count here.
        self.assertEqual(glob.glob(os.path.join(kept, "state*")), [],
                         "the self-playing mode wrote to the disk")

        def play_briefly():
            """Return to start, a shot at the sky, Escape; the state file's text after it."""
            run = self.start(folder)
            window = session.wait_window(run)
            poll(lambda: session.screenshot(window).lit_pixels(), "the game's picture", limit=10)
            session.activate(window)
            session.xdotool("key", "Return")
            session.xdotool("mousemove", "--window", window, 320, 100)
            session.xdotool("click", 1)
            session.xdotool("key", "Escape")
            self.assert_status(run, 0)
            self.assertEqual(run.stderr(), "")
            files = glob.glob(os.path.join(kept, "state*"))
            self.assertEqual([os.path.basename(f) for f in files], ["state"],
                             "the state file and no temporary file beside it")
            with open(files[0], encoding="utf-8", errors="replace") as f:
                return files[0], f.read()

        path, text = play_briefly()
        self.assertRegex(text, r"\Atessival state 1\nbest \d+\ntheme dusk\n\Z")
        # Read back by the next run, and replaced by the file that its game leaves.
        with open(path, "w", encoding="utf-8", newline="\r\n") as f:
            f.write("tessival state 1\nbest 4210\ntheme tide\n")
        self.assertEqual(play_briefly()[1], "tessival state 1\nbest 4210\ntheme tide\n")

    def test_the_shipped_recording_replays_headless_to_the_linux_hashes(self):
        """The bundled game's recorded minute, replayed headless by the Windows program, hashes
        every tick's frame as the Linux build recorded it: the game's arithmetic is the same
        on both C libraries. The game's state file goes first, so that no best score another
        run kept shows on the title (Wine sets APPDATA itself: it cannot be moved)."""
        folder = self.install(None)
        shutil.copy(os.path.join(config.build, "tessival.dll"), folder)
        replays = os.path.join(config.source, "games", "tessival", "replays")
        for name in ("minute.rec", "minute.hashes"):
            shutil.copy(os.path.join(replays, name), folder)
        kept = os.path.join(session.env["WINEPREFIX"], "drive_c", "users", "*", "AppData",
                            "Roaming", "Tessival", "state*")
        for state in glob.glob(kept):
            os.remove(state)
        run = self.start(folder, ["--headless", "--replay", "minute.rec", "--expect-hashes", "minute.hashes",
                                  "--hashes", "windows.hashes"])
        self.assert_status(run, 0)
        # The module file differs from the one recorded; nothing else is said.
        self.assertRegex(run.stderr(), r"\Atessival: warning: minute\.rec was recorded with another game module "
                                       r"\(SHA-256 [0-9a-f]{64}\); the replay may differ\r?\n\Z")
        self.assertEqual(session.windows(), [])
        with open(os.path.join(folder, "windows.hashes"), "rb") as mine, \
                open(os.path.join(replays, "minute.hashes"), "rb") as linux:
            self.assertEqual(mine.read(), linux.read())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the Windows build tree")
    parser.add_argument("--source", required=True, help="the source tree")
    known, rest = parser.parse_known_args()
    signal.signal(signal.SIGTERM, stop_on_terminate)
    config.build = os.path.abspath(known.build)
    config.source = os.path.abspath(known.source)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
