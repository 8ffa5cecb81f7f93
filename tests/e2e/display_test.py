"""display_test.py: where the picture sits in the window, fullscreen, resize storms, and the
pointer as the game receives it, judged on screenshots of the real window.

The picture's colours themselves are checked in picture_test.py; here the question is the
picture rectangle: its place, its edges, the black bars around it, and the pointer mapped
from it and clamped to the frame. Settings come from the TESSIVAL_* variables.
"""

import os
import subprocess
import time

import e2e
from input_test import CURSOR_DOTS, cursor_quad

FRAME = (320, 200)
WIDE = (1000, 500)  # a window that is not 4:3
# The picture rectangle (x, y, width, height) of a 320 x 200 frame in a 1000 x 500 window.
PICTURE_IN_WIDE = {
    "stretch": (0, 0, 1000, 500),
    "aspect": (167, 0, 666, 500),         # 4:3, the window's opened shape: 666.67 rounded down
    "integer": (233, 50, 533, 400),       # 4:3, two window rows a game row: three are too tall
    "pixel-perfect": (180, 50, 640, 400), # twice the frame: square pixels
}
# In a 4:3 window of 1000 x 750: integer keeps aspect's shape, pixel-perfect is flatter.
PICTURE_IN_4_3 = {
    "aspect": (0, 0, 1000, 750),
    "integer": (100, 75, 800, 600),       # three window rows a game row, 800 x 600 is 4:3
    "pixel-perfect": (20, 75, 960, 600),  # 16:10
}
BLACK = (0, 0, 0)


def corner_colour(x, y):
    """The screen colour of game pixel (x, y) of the test picture, at stage 0."""
    return e2e.screen_colour(e2e.palette_colour(e2e.picture_index(x, y, FRAME, 0), 0))


def edge_mismatches(shot, picture):
    """With nearest filtering, the picture's four corner pixels show the frame's corner
    pixels exactly, and every pixel just outside the picture is black; the differences as
    readable strings."""
    left, top, width, height = picture
    right, bottom = left + width - 1, top + height - 1
    expected = {
        (left, top): corner_colour(0, 0), (right, top): corner_colour(FRAME[0] - 1, 0),
        (left, bottom): corner_colour(0, FRAME[1] - 1),
        (right, bottom): corner_colour(FRAME[0] - 1, FRAME[1] - 1),
    }
    middle_x, middle_y = left + width // 2, top + height // 2
    for x, y in [(left - 1, middle_y), (right + 1, middle_y), (middle_x, top - 1),
                 (middle_x, bottom + 1), (left // 2, top // 2)]:
        inside = left <= x <= right and top <= y <= bottom
        if 0 <= x < shot.width and 0 <= y < shot.height and not inside:
            expected[(x, y)] = BLACK
    return [f"window ({x},{y}): expected {colour}, got {shot.rgb(x, y)}"
            for (x, y), colour in sorted(expected.items()) if shot.rgb(x, y) != colour]


class DisplayTest(e2e.HostTest):

    def start_window_manager(self):
        """openbox in the test's own X server, with the test's private HOME; stopped again
        at the end of the test."""
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": self.display,
               "HOME": os.path.join(self.dir, "home")}
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)

        def stop():
            openbox.terminate()
            openbox.wait(e2e.TOOL_LIMIT)
        self.addCleanup(stop)
        e2e.poll(lambda: self.x("wmctrl", "-m", check=False).startswith(b"Name: Openbox"),
                 "openbox to manage the screen")

    def start_sized(self, size, env):
        """Starts the host and resizes its window; returns the host and the window once the
        game has drawn at the new size."""
        host = self.start_host(env=env)
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        # sdl12-compat centres the window: from there a wide one would run off the screen,
        # and the screenshot with it.
        self.xdotool("windowmove", "--sync", window, "0", "0")
        self.xdotool("windowsize", "--sync", window, *map(str, size))
        e2e.poll(lambda: self.screenshot(window).width == size[0], f"the window at {size}")
        return host, window

    def wait_edges(self, window, picture, screenshot=None):
        last = []

        def exact():
            last[:] = edge_mismatches((screenshot or self.screenshot)(window), picture)
            return not last
        try:
            e2e.poll(exact, f"the picture's edges at {picture}", interval=0.2)
        except AssertionError as error:
            raise AssertionError(f"{error}:\n  " + "\n  ".join(last)) from None

    def move_and_record(self, host, window, points):
        """Moves the pointer to each window position in turn; the game positions recorded."""
        # sdl12-compat sends motion of its own at resizes: only what follows counts.
        before = len(self.events("mouseMove"))
        seen = []
        for x, y in points:
            self.xdotool("mousemove", "--window", window, str(x), str(y))
            seen.append(self.wait_event(host, "mouseMove", after=before + len(seen)))
        return seen

    def close(self, host, window):
        self.close_window(window)
        self.assert_status(host, 0)


class ScaleModes(DisplayTest):

    def test_each_mode_places_the_picture_in_a_window_that_is_not_4_3_and_in_one_that_is(self):
        for size, pictures in ((WIDE, PICTURE_IN_WIDE), ((1000, 750), PICTURE_IN_4_3)):
            for mode, picture in pictures.items():
                with self.subTest(mode=mode, window=size):
                    host, window = self.start_sized(size, {"TESSIVAL_SCALE": mode,
                                                           "TESSIVAL_FILTER": "nearest"})
                    self.wait_picture(window, FRAME, 0, window_size=size, picture=picture)
                    self.wait_edges(window, picture)
                    self.close(host, window)

    def test_pointer_maps_from_the_aspect_picture_and_clamps_over_the_bars(self):
        host, window = self.start_sized(WIDE, {"TESSIVAL_SCALE": "aspect"})
        self.wait_picture(window, FRAME, 0, window_size=WIDE, picture=PICTURE_IN_WIDE["aspect"])
        points = [
            ((20, 250), ["0", "100"]),     # the left bar: the frame's left edge
            ((167, 0), ["0", "0"]),        # the picture's first pixel
            ((500, 250), ["160", "100"]),  # (500 - 167) x 320 / 666
            ((832, 499), ["319", "199"]),  # the picture's last pixel
            ((990, 100), ["319", "40"]),   # the right bar: the frame's right edge
        ]
        seen = self.move_and_record(host, window, [point for point, _ in points])
        self.assertEqual(seen, [expected for _, expected in points])
        self.close(host, window)


class Resizes(DisplayTest):

    def test_a_window_too_large_for_the_screen_opens_as_the_largest_4_3_that_fits(self):
        # 2048 x 1536 asked for, on a 1280 x 1024 screen.
        host = self.start_host(env={"RECORDER_SIZE": "1024x200", "TESSIVAL_FILTER": "nearest"})
        window = self.wait_game_window(host)
        self.assertEqual(self.geometry(window), (1280, 960))
        self.wait_picture(window, (1024, 200), 0, window_size=(1280, 960))
        self.close(host, window)

    def test_after_a_storm_window_picture_and_pointer_match_the_last_size(self):
        last = (960, 600)  # three times the frame: linear filtering blends no sample point
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        for _ in range(6):
            self.xdotool("windowsize", window, "1", "1")
            self.xdotool("windowsize", window, "1200", "900")
        self.xdotool("windowsize", "--sync", window, *map(str, last))
        # Longer than the host waits for resizes to stop before it follows the last one.
        self.wait_ticks(host, self.ticks() + 20)
        self.assertEqual(self.geometry(window), last)
        self.wait_picture(window, FRAME, 0, window_size=last)
        # The middle and the last pixel of the window.
        seen = self.move_and_record(host, window, [(481, 301), (959, 599)])
        self.assertEqual(seen, [["160", "100"], ["319", "199"]])
        self.close(host, window)

    def test_storms_after_storms_each_end_at_the_last_size_asked_for(self):
        # Storms a little apart, as a player dragging a window corner back and forth would make
        # them: the host's own mode changes, sent while one storm raged, must never land after
        # the last request of any storm. Classic SDL posts no resize for a size that matches
        # its surface, so the host cannot count on hearing of that request.
        host = self.start_host(env={"TESSIVAL_FILTER": "nearest"})
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        last = (1200, 900)
        for storm in range(1, 7):
            # One xdotool for the whole storm: its requests reach the server faster than the
            # host draws a frame.
            self.xdotool(*["windowsize", window, "1", "1", "windowsize", window, *map(str, last)] * 20)
            # Far longer than the host waits for resizes to stop before it follows the last.
            time.sleep(0.6)
            e2e.poll(lambda: self.geometry(window) == last,
                     f"the window at {last} after storm {storm}", limit=3)
        # sdl12-compat centres a new mode's window: on the screen as a whole for the picture.
        self.xdotool("windowmove", "--sync", window, "0", "0")
        self.wait_picture(window, FRAME, 0, window_size=last)
        self.close(host, window)

    def test_pointer_dragged_past_the_edges_is_clamped_to_the_frame(self):
        # A black picture (its palette never flagged), so that only the cursor is lit.
        host = self.start_host(env={"RECORDER_CURSOR": "1", "RECORDER_PALETTE": "never"})
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        self.xdotool("mousemove", "--window", window, "600", "400")
        self.wait_event(host, "mouseMove")
        # A held button keeps the motion coming to the window after the pointer leaves it.
        self.xdotool("mousedown", "1")
        for x, y in [(700, 420), (900, 460), (1100, 700), (1270, 1000)]:
            self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.xdotool("mouseup", "1")
        e2e.poll(lambda: len(self.events("input")) >= 2, "the button's release")
        moves = [(int(x), int(y)) for x, y in self.events("mouseMove")]
        outside = [m for m in moves if not (0 <= m[0] < FRAME[0] and 0 <= m[1] < FRAME[1])]
        self.assertEqual(outside, [], f"positions outside the frame among {moves}")
        self.assertEqual(moves[-1], (319, 199), f"all positions: {moves}")
        # The sprite stays at the clamped position, the window's last pixel: the reticle's
        # dots that fall inside the window are lit where they belong.
        self.wait_ticks(host, self.ticks() + 3)
        shot = self.screenshot(window)
        left, top, right, bottom = cursor_quad(639, 479, 2.0, 480 / 200)
        dots = [(int(left + (8 + dx + 0.5) * (right - left) / 16),
                 int(top + (8 + dy + 0.5) * (bottom - top) / 16)) for dx, dy in CURSOR_DOTS]
        inside = [(x, y) for x, y in dots if x < 640 and y < 480]
        self.assertTrue(inside)
        dark = [(x, y) for x, y in inside if shot.brightest(x - 1, y - 1, x + 1, y + 1) < 100]
        self.assertEqual(dark, [], f"cursor dots missing around (639, 479) among {inside}")
        self.close(host, window)


class RememberedWindow(DisplayTest):

    def record_path(self):
        return os.path.join(self.dir, "home", ".local", "state", "tessival", "window")

    def test_the_window_opens_at_the_size_and_place_it_had_when_the_game_last_ended(self):
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        self.xdotool("windowmove", "--sync", window, "100", "80")
        self.xdotool("windowsize", "--sync", window, "900", "600")
        self.wait_picture(window, FRAME, 0, window_size=(900, 600))
        self.close(host, window)
        with open(self.record_path()) as f:
            self.assertEqual(f.read(), "width = 900\nheight = 600\nx = 100\ny = 80\n")
        self.clear_record()
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_picture(window, FRAME, 0, window_size=(900, 600))
        e2e.poll(lambda: self.placement(window) == (100, 80, 900, 600), "the window at its old place")
        self.close(host, window)
        # Turned off, the default size, and the record stays as it was.
        self.clear_record()
        host = self.start_host(env={"TESSIVAL_REMEMBER_WINDOW": "no"})
        window = self.wait_game_window(host)
        self.wait_picture(window, FRAME, 0)
        self.xdotool("windowsize", "--sync", window, "700", "500")
        self.wait_picture(window, FRAME, 0, window_size=(700, 500))
        self.close(host, window)
        with open(self.record_path()) as f:
            self.assertEqual(f.read(), "width = 900\nheight = 600\nx = 100\ny = 80\n")

    def test_the_record_reaches_the_disk_before_it_takes_the_old_ones_place(self):
        # Traced: the new file's contents are flushed, then it is renamed over the record.
        trace = os.path.join(self.dir, "trace.txt")
        host = self.start_host(host="strace", args=["-f", "-qq", "-o", trace, "-e", "trace=openat,fsync,rename",
                                                    e2e.config.host, self.dir])
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        self.close(host, window)
        with open(trace) as f:
            calls = [" ".join(line.split()[1:]) for line in f if "tessival/window" in line or "fsync(" in line]
        opened = [c for c in calls if c.startswith("openat(") and "/tessival/window." in c]
        self.assertEqual(len(opened), 1, f"the new file: {calls}")
        fd = opened[0].rsplit("= ", 1)[1].strip()
        renamed = [i for i, c in enumerate(calls) if c.startswith("rename(")]
        self.assertEqual(len(renamed), 1, calls)
        self.assertIn(f"fsync({fd}) = 0", calls[calls.index(opened[0]):renamed[0]], calls)
        self.assertTrue(calls[renamed[0]].endswith(f'"{self.record_path()}") = 0'), calls[renamed[0]])

    def test_a_damaged_record_costs_one_line_and_the_window_opens_at_its_default_size(self):
        os.makedirs(os.path.dirname(self.record_path()))
        with open(self.record_path(), "w") as f:
            f.write("width = 900\nheight = \x1b[2J\n")
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_picture(window, FRAME, 0)
        self.assertEqual(host.stderr().splitlines(), [
            f"tessival: {self.record_path()}: line 2: height is not a whole number from 1 to 65535; "
            "the window opens at its default size"])
        self.close(host, window)
        with open(self.record_path()) as f:
            self.assertTrue(f.read().startswith("width = 640\nheight = 480\n"), "the record made anew")

    def test_a_remembered_size_larger_than_the_screen_is_fitted_as_at_the_first_start(self):
        os.makedirs(os.path.dirname(self.record_path()))
        with open(self.record_path(), "w") as f:
            f.write("width = 2000\nheight = 1024\nx = 50\ny = 50\n")
        host = self.start_host(env={"TESSIVAL_FILTER": "nearest"})
        window = self.wait_game_window(host)
        # 2000 x 1024 into 1280 x 1024 keeps its shape: 1280 x 655.
        e2e.poll(lambda: self.geometry(window) == (1280, 655), "the window fitted to the screen")
        self.wait_edges(window, (0, 0, 1280, 655))
        self.close(host, window)


class Fullscreen(DisplayTest):

    def root_screenshot(self, _window=None):
        return self.screenshot("root")

    def test_the_setting_starts_at_the_desktop_size(self):
        host = self.start_host(env={"TESSIVAL_FULLSCREEN": "yes", "TESSIVAL_FILTER": "nearest"})
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        self.wait_edges(window, (0, 0) + e2e.SCREEN, screenshot=self.root_screenshot)
        shot = self.root_screenshot()
        self.assertEqual(e2e.picture_mismatches(shot, FRAME, 0), [])
        self.close(host, window)

    def test_f11_and_alt_return_go_there_and_back_under_a_window_manager(self):
        self.start_window_manager()
        host = self.start_host(env={"TESSIVAL_SCALE": "aspect"})
        window = self.wait_game_window(host)
        self.wait_picture(window, FRAME, 0)
        self.xdotool("windowsize", "--sync", window, "800", "500")
        self.xdotool("windowmove", "--sync", window, "150", "100")
        self.wait_picture(window, FRAME, 0, window_size=(800, 500), picture=(67, 0, 666, 500))
        placement = self.placement(window)
        for keys in ("F11", "alt+Return"):
            self.xdotool("windowactivate", "--sync", window)
            self.xdotool("key", keys)
            # The 4:3 picture of the screen's height, centred on the 1280 x 1024 screen.
            self.wait_picture("root", FRAME, 0, window_size=e2e.SCREEN, picture=(0, 32, 1280, 960))
            self.xdotool("key", keys)
            e2e.poll(lambda: self.placement(window) == placement, f"the window as it was ({keys})")
            self.wait_picture(window, FRAME, 0, window_size=(800, 500), picture=(67, 0, 666, 500))
        # Return is the game's own key again afterwards.
        self.xdotool("windowactivate", "--sync", window)
        self.xdotool("key", "Return")
        self.wait_event(host, "input", after=1)
        self.close(host, window)
        self.assertEqual(self.events("input"), [["4", "1"], ["4", "0"]])


if __name__ == "__main__":
    e2e.main()
