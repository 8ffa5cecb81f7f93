"""e2e.py: the shared harness of the end-to-end tests.

Runs the real tessival binary in a private Xvfb (Mesa's software renderer) with a test game
module first in the loader's search, on either SDL 1.2 implementation, and drives it from
outside: windows found with xdotool, input injected with xdotool, the window closed with
WM_DELETE_WINDOW through the xwin tool, screenshots read back pixel by pixel, the recording
module's log read as it grows. Every wait polls with a deadline; every host run is bounded
by timeout(1). Standard library only.

Each test file runs as: python3 <file> --host H --modules DIR --xwin X --sdl classic|compat
It holds no test of its own; it also knows the test picture that the recording module
(tests/support/recording_game.h) draws.
"""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

COMPAT_LIBRARY = "/usr/lib/x86_64-linux-gnu/sdl12-compat/libSDL-1.2.so.0"
SCREEN = (1280, 1024)
HOST_LIMIT = 60        # seconds a host run may take before timeout(1) ends it
WAIT_LIMIT = 20        # seconds any awaited event may take
TOOL_LIMIT = 20        # seconds one xdotool, xwd or convert call may take

config = argparse.Namespace(host=None, modules=None, xwin=None, sdl="classic")


def main():
    """Parses the harness options, then runs the calling file's tests."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--modules", required=True, help="directory of the test modules")
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--sdl", choices=("classic", "compat"), default="classic")
    known, rest = parser.parse_known_args()
    vars(config).update(vars(known))
    if config.sdl == "compat" and not os.path.exists(COMPAT_LIBRARY):
        sys.exit(f"sdl12-compat is not installed: {COMPAT_LIBRARY} is missing (libsdl1.2-compat)")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


def poll(check, what, limit=WAIT_LIMIT, interval=0.05):
    """Calls check until it returns something true, and returns that; fails after limit."""
    deadline = time.monotonic() + limit
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up after {limit} s waiting for {what}")
        time.sleep(interval)


def start_xvfb(*options):
    """Starts a private Xvfb on a display it picks itself (-displayfd), so no number is
    guessed; returns the process and the display name. Stops it again if it never reports."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24",
         "-nolisten", "tcp", *options], pass_fds=(write_end,), stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        ready, _, _ = select.select([pipe], [], [], TOOL_LIMIT)
        number = pipe.readline().strip() if ready else ""
    if not number:
        xvfb.kill()
        xvfb.wait()
        raise AssertionError("Xvfb did not start")
    return xvfb, ":" + number


# --- the test picture and sound of the recording module ---------------------------------

GRID = 4
BAND_COLOUR = 17
TEST_COLOURS = [  # 6-bit (red, green, blue) of palette indices 1 to 17, as in recording_game.cpp
    (63, 0, 0), (0, 63, 0), (0, 0, 63), (63, 63, 63),
    (1, 1, 1), (33, 17, 45), (62, 31, 2), (10, 50, 20),
    (40, 8, 60), (20, 40, 30), (55, 55, 5), (5, 60, 58),
    (30, 30, 30), (48, 12, 36), (14, 28, 42), (60, 44, 22),
    (12, 62, 40),
]


def picture_index(x, y, size, stage):
    """Palette index of game pixel (x, y) in the recording module's picture at a stage."""
    width, height = size
    block_w, block_h = width // GRID, height // GRID
    band_top = (height // 2) & ~7
    if stage >= 1 and band_top <= y < band_top + 8 and block_w <= x < 2 * block_w:
        return BAND_COLOUR
    return 1 + GRID * (y // block_h) + x // block_w


def palette_colour(index, stage):
    """6-bit colour of an index; stage 2 inverts the whole palette."""
    colour = TEST_COLOURS[index - 1] if 1 <= index <= len(TEST_COLOURS) else (0, 0, 0)
    return tuple(63 - c for c in colour) if stage >= 2 else colour


def screen_colour(colour6):
    """What a 6-bit palette colour looks like in a 24-bit window: RGB565 (red and blue lose
    their lowest bit), each field widened to 8 bits by repeating its top bits."""
    r5, g6, b5 = colour6[0] >> 1, colour6[1], colour6[2] >> 1
    return ((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2))


def sample_points(size, stage):
    """Game pixels in the middle of areas of one colour: every block's centre and two points
    off it, plus, from stage 1 on, the changed band and the block parts beside it."""
    width, height = size
    block_w, block_h = width // GRID, height // GRID
    points = []
    for row in range(GRID):
        for column in range(GRID):
            cx, cy = column * block_w + block_w // 2, row * block_h + block_h // 2
            points += [(cx, cy), (cx - block_w // 4, cy - block_h // 4),
                       (cx + block_w // 4, cy + block_h // 4)]
    band_middle = ((height // 2) & ~7) + 4
    band_x = block_w + block_w // 2
    points += [(band_x, band_middle), (block_w // 2, band_middle),
               (band_x, band_middle - 12), (band_x, band_middle + 12)]
    return points


def picture_mismatches(shot, size, stage, palette_flagged=True, picture=None):
    """Sample points where the screenshot differs from the picture stretched over the
    rectangle picture (x, y, width, height; by default the whole window), as readable
    strings; empty when it matches."""
    width, height = size
    left, top, picture_w, picture_h = picture or (0, 0, shot.width, shot.height)
    wrong = []
    for x, y in sample_points(size, stage):
        index = picture_index(x, y, size, stage)
        expected = screen_colour(palette_colour(index, stage)) if palette_flagged else (0, 0, 0)
        wx = left + int((x + 0.5) * picture_w / width)
        wy = top + int((y + 0.5) * picture_h / height)
        got = shot.rgb(wx, wy)
        if got != expected:
            wrong.append(f"game ({x},{y}) = window ({wx},{wy}): expected {expected}, got {got}")
    return wrong


def sound_sample(n):
    """Sample n of the recording module's test sound, as the two little-endian bytes."""
    value = (n % 1000) * 50 - 25000
    return (value & 0xFFFF).to_bytes(2, "little")


# --- screenshots ------------------------------------------------------------------------

class Shot:
    """A screenshot of one window as 8-bit RGB."""

    def __init__(self, ppm):
        # A binary PPM: magic, width, height, maximum, each maybe after a comment line.
        header = re.match(rb"P6(?:\s+(?:#[^\n]*\n\s*)*(\d+)){3}\s", ppm)
        fields = re.findall(rb"\s(?:#[^\n]*\n\s*)*(\d+)", header.group(0)) if header else []
        if len(fields) != 3 or fields[2] != b"255":
            raise AssertionError(f"unexpected screenshot format {ppm[:40]!r}")
        self.width, self.height = int(fields[0]), int(fields[1])
        self.data = ppm[header.end():]
        if len(self.data) != 3 * self.width * self.height:
            raise AssertionError(f"screenshot of {len(self.data)} bytes for "
                                 f"{self.width}x{self.height}")

    def rgb(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def brightest(self, x0, y0, x1, y1):
        """Largest component value in the rectangle of pixels x0..x1, y0..y1 (inclusive)."""
        return max(max(self.rgb(x, y)) for y in range(max(y0, 0), min(y1, self.height - 1) + 1)
                   for x in range(max(x0, 0), min(x1, self.width - 1) + 1))

    def lit_pixels(self):
        """Coordinates of every pixel that is not black."""
        return [(i // 3 % self.width, i // 3 // self.width)
                for i in range(0, len(self.data), 3) if any(self.data[i:i + 3])]


# --- the test fixture -------------------------------------------------------------------

class Host:
    """One run of the host: its process (under timeout) and where its output goes."""

    def __init__(self, process, stderr_path, stdout_path=None):
        self.process = process
        self.stderr_path = stderr_path
        self.stdout_path = stdout_path

    def running(self):
        return self.process.poll() is None

    def wait(self, limit=HOST_LIMIT):
        """The exit status; fails when the host has not ended within limit seconds."""
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the host did not end within {limit} s") from None

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def stdout(self):
        with open(self.stdout_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def kill(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)  # timeout(1) and the host below it
            self.process.wait()


class HostTest(unittest.TestCase):
    """Gives each test a private X server and temporary directory, and helpers to run the
    host in them and watch it. Everything started here is stopped in tearDown."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tessival-e2e-")
        self.hosts = []
        self.xvfb, self.display = start_xvfb("-noreset")
        for sub in ("home", "run", "data"):
            os.mkdir(os.path.join(self.dir, sub), 0o700)
        # No initial motion from sdl12-compat, and no stray motion into a test's window.
        self.park_pointer()

    def tearDown(self):
        for host in self.hosts:
            host.kill()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    # The host --------------------------------------------------------------------------

    def host_env(self, overrides):
        """A clean environment: nothing of the caller's SDL, GTK or display settings leaks
        in. overrides maps names to values; None removes a name."""
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LC_ALL": "C.UTF-8",
            # The user's settings, screenshots and the game's files stay in the test's folder.
            "HOME": os.path.join(self.dir, "home"),
            "XDG_CONFIG_HOME": os.path.join(self.dir, "home", ".config"),
            "XDG_DATA_HOME": os.path.join(self.dir, "data"),  # where the bundled game keeps its state
            "XDG_RUNTIME_DIR": os.path.join(self.dir, "run"),
            "DISPLAY": self.display,
            "NO_AT_BRIDGE": "1",
            "LP_NUM_THREADS": "2",
            "SDL_AUDIODRIVER": "dummy",
            "LD_LIBRARY_PATH": self.module_dir("recorder"),
        }
        if config.sdl == "compat":
            env["LD_PRELOAD"] = COMPAT_LIBRARY
        for name, value in overrides.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = str(value)
        return env

    def module_dir(self, name):
        return os.path.join(config.modules, name)

    def folder_with(self, name, module=None, host=False):
        """A new folder of the test's directory holding a copy of the named test module as
        tessival.so, and of the host when host is set; returns its path, or the host copy's."""
        folder = os.path.join(self.dir, name)
        os.mkdir(folder)
        if module:
            shutil.copy(os.path.join(self.module_dir(module), "tessival.so"), folder)
        return shutil.copy(config.host, folder) if host else folder

    def start_host(self, args=None, env=None, host=None, cwd=None, limit=HOST_LIMIT):
        """Starts the host with the recording module; by default its first argument is the
        test's directory, where the module writes recorder.log. limit: the seconds it may run."""
        args = [self.dir] if args is None else args
        run = len(self.hosts)
        stderr_path = os.path.join(self.dir, f"stderr-{run}.txt")
        stdout_path = os.path.join(self.dir, f"stdout-{run}.txt")
        with open(stdout_path, "wb") as stdout, \
                open(stderr_path, "wb") as stderr:
            process = subprocess.Popen(
                ["timeout", "-k", "5", str(limit), host or config.host] + args,
                env=self.host_env(env or {}), cwd=cwd or self.dir, stdin=subprocess.DEVNULL,
                stdout=stdout, stderr=stderr, start_new_session=True)
        host_run = Host(process, stderr_path, stdout_path)
        self.hosts.append(host_run)
        return host_run

    def assert_status(self, host, expected):
        status = host.wait()
        self.assertEqual(status, expected,
                         f"exit status {status}, expected {expected}; output:\n{host.stderr()}")

    # The record of the recording module ------------------------------------------------

    def record(self):
        """The recorder's lines so far, each split into its fields; a line still being
        written is left out."""
        try:
            with open(os.path.join(self.dir, "recorder.log"), encoding="utf-8") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        return [line.split("\t") for line in text.split("\n")[:-1]]

    def clear_record(self):
        """A fresh record for the next run in the same test."""
        try:
            os.remove(os.path.join(self.dir, "recorder.log"))
        except FileNotFoundError:
            pass

    def events(self, name):
        return [line[1:] for line in self.record() if line[0] == name]

    def ticks(self):
        ticks = self.events("tick")
        return int(ticks[-1][0]) if ticks else 0

    def wait_ticks(self, host, count):
        """Waits until the game has ticked count times (more frames than that drawn)."""
        def reached():
            self.check_running(host)
            return self.ticks() >= count
        poll(reached, f"{count} ticks of the game")

    def wait_event(self, host, name, after=0):
        """Waits for the next recorded event of that name behind the first `after` ones and
        returns its fields."""
        def found():
            self.check_running(host)
            seen = self.events(name)
            return seen[after] if len(seen) > after else None
        return poll(found, f"a {name} event in the record")

    def check_running(self, host):
        if not host.running():
            raise AssertionError(f"the host ended early with status {host.process.returncode}; "
                                 f"output:\n{host.stderr()}\nrecord: {self.record()}")

    def set_stage(self, host, stage):
        """Moves the recording module's picture to a stage; returns once the frame of that
        stage and two more have been drawn."""
        with open(os.path.join(self.dir, "stage.new"), "w") as f:
            f.write(str(stage))
        os.replace(os.path.join(self.dir, "stage.new"), os.path.join(self.dir, "stage"))
        stage_tick = int(self.wait_event(host, "stage", after=stage - 1)[1])
        self.wait_ticks(host, stage_tick + 3)

    # The X server ----------------------------------------------------------------------

    def x(self, *command, check=True):
        """Runs an X client on the test's display; returns its standard output."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display}
        result = subprocess.run(command, env=env, capture_output=True, timeout=TOOL_LIMIT)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed ({result.returncode}): "
                                 f"{result.stderr.decode(errors='replace')}")
        return result.stdout

    def xdotool(self, *args):
        return self.x("xdotool", *args).decode()

    def park_pointer(self):
        self.xdotool("mousemove", str(SCREEN[0] - 1), str(SCREEN[1] - 1))

    def tessival_windows(self):
        """Ids of every shown window named "Tessival", game window or dialog. (xdotool
        ignores case, and GTK's hidden leader window is named "tessival".)"""
        out = self.x("xdotool", "search", "--onlyvisible", "--name", "^Tessival$",
                     check=False).decode()
        return [w for w in out.split() if self.window_name(w) == "Tessival"]

    def window_name(self, window):
        return self.x("xdotool", "getwindowname", window, check=False).decode().rstrip("\n")

    def is_dialog(self, window):
        out = self.x(config.xwin, "type", window, check=False).decode()
        return "_NET_WM_WINDOW_TYPE_DIALOG" in out.split()

    def game_windows(self):
        return [w for w in self.tessival_windows() if not self.is_dialog(w)]

    def dialogs(self):
        return [w for w in self.tessival_windows() if self.is_dialog(w)]

    def wait_game_window(self, host):
        def found():
            self.check_running(host)
            return self.game_windows()
        return poll(found, "the game window")[0]

    def wait_dialog(self, host):
        """Waits for the message dialog; returns its id and the game windows present the
        moment it was first seen."""
        def found():
            if not host.running():
                raise AssertionError(f"the host ended with status {host.process.returncode} "
                                     f"and no dialog; output:\n{host.stderr()}")
            dialogs = self.dialogs()
            return dialogs and (dialogs[0], self.game_windows())
        return poll(found, "the message dialog")

    def dismiss_dialog(self, dialog):
        self.xdotool("windowfocus", "--sync", dialog)
        self.xdotool("key", "Return")

    def geometry(self, window):
        return self.placement(window)[2:]

    def placement(self, window):
        """The window's position on the screen and its size: x, y, width, height."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return tuple(int(values[name]) for name in ("X", "Y", "WIDTH", "HEIGHT"))

    def close_window(self, window):
        self.x(config.xwin, "close", window)

    def screenshot(self, window):
        """A screenshot of one window, or of the whole screen for "root"."""
        xwd = self.x("xwd", *(["-root"] if window == "root" else ["-id", window]), "-silent")
        converted = subprocess.run(["/usr/bin/convert", "xwd:-", "ppm:-"], input=xwd,
                                   capture_output=True, timeout=TOOL_LIMIT, check=True)
        return Shot(converted.stdout)

    def wait_picture(self, window, size, stage, window_size=(640, 480), palette_flagged=True,
                     picture=None):
        """Polls screenshots until the window has window_size and shows the picture of that
        stage over the rectangle picture (by default all of it); fails with the last
        differences seen."""
        last = ["no screenshot taken"]

        def matches():
            shot = self.screenshot(window)
            if (shot.width, shot.height) != window_size:
                last[:] = [f"window is {shot.width}x{shot.height}, expected {window_size}"]
                return False
            last[:] = picture_mismatches(shot, size, stage, palette_flagged, picture)
            return not last

        try:
            poll(matches, f"the stage {stage} picture", interval=0.2)
        except AssertionError as error:
            raise AssertionError(f"{error}:\n  " + "\n  ".join(last[:12])) from None
