"""settings_test.py: the settings file and TESSIVAL_* variables, and screenshots on F12.

Bad settings are warned about, one line each, while the good lines still apply and the game
runs. F12 writes the game's frame as a PNG named after the local time, a second one in the
same second with -2; the file holds the frame at its own size through the palette, 6-bit
components widened to 8 bits; with screenshot = shown it holds the picture as the screen
shows it, at its size there, without the bars. F12 never reaches the game. A folder that cannot be made
costs one line on standard error, and the game goes on.
"""

import os
import re
import subprocess

import e2e

FRAME = (320, 200)
SHOT_LINE = re.compile(r"tessival: screenshot ((/.+)/tessival-(\d{8}-\d{6})(?:-(\d+))?\.png)$")


def widened(colour6):
    return tuple((c << 2) | (c >> 4) for c in colour6)


class Settings(e2e.HostTest):

    def home(self, *parts):
        return os.path.join(self.dir, "home", *parts)

    def write_settings(self, text):
        folder = self.home(".config", "tessival")
        os.makedirs(folder)
        path = os.path.join(folder, "tessival.conf")
        with open(path, "w") as f:
            f.write(text)
        return path

    def shot_lines(self, host, count):
        """Waits for count screenshot lines on the host's standard output; their matches."""
        def written():
            self.check_running(host)
            lines = host.stdout().splitlines()
            return len(lines) >= count and lines
        lines = e2e.poll(written, f"{count} screenshot lines")
        matches = [SHOT_LINE.match(line) for line in lines]
        self.assertTrue(all(matches), f"unexpected output: {lines}")
        return matches

    def press(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", *keys)

    def assert_png_is_the_frame(self, path):
        converted = subprocess.run(["/usr/bin/convert", path, "ppm:-"], capture_output=True,
                                   timeout=e2e.TOOL_LIMIT, check=True)
        shot = e2e.Shot(converted.stdout)
        self.assertEqual((shot.width, shot.height), FRAME)
        wrong = []
        for y in range(FRAME[1]):
            for x in range(FRAME[0]):
                expected = widened(e2e.palette_colour(e2e.picture_index(x, y, FRAME, 0), 0))
                if shot.rgb(x, y) != expected:
                    wrong.append(f"({x},{y}): expected {expected}, got {shot.rgb(x, y)}")
        self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels differ in {path}")

    def test_bad_settings_are_warned_about_and_the_good_ones_apply(self):
        folder = os.path.join(self.dir, "my shots")
        conf = self.write_settings("# display\nzoom = 2\nscale = bogus\n\n"
                                   f"screenshots = {folder}\n")
        host = self.start_host(env={"TESSIVAL_FILTER": "blurry"})
        window = self.wait_game_window(host)
        self.wait_picture(window, FRAME, stage=0)  # stretched and linear: the defaults
        self.assertEqual(host.stderr().splitlines(), [
            f'tessival: {conf}:2: unknown key "zoom"',
            f'tessival: {conf}:3: scale: "bogus" is not one of stretch, aspect, integer, pixel-perfect',
            'tessival: TESSIVAL_FILTER: "blurry" is not one of linear, nearest, sharp',
        ])
        self.press(window, "F12")
        path = self.shot_lines(host, 1)[0].group(1)
        self.assertEqual(os.path.dirname(path), folder)
        self.assert_png_is_the_frame(path)
        self.close_window(window)
        self.assert_status(host, 0)

    def png(self, path):
        converted = subprocess.run(["/usr/bin/convert", path, "ppm:-"], capture_output=True,
                                   timeout=e2e.TOOL_LIMIT, check=True)
        return e2e.Shot(converted.stdout)

    def shown_shot_matches_the_screen(self, env, pointer):
        """One run with screenshot = shown: bars beside the 4:3 picture, F12, then the file
        against the screen. Returns the saved image and the picture rectangle."""
        window_size, picture = (800, 500), (67, 0, 666, 500)
        host = self.start_host(env={"TESSIVAL_SCREENSHOT": "shown", "TESSIVAL_SCALE": "aspect", **env})
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        self.xdotool("windowmove", "--sync", window, "0", "0")
        self.xdotool("windowsize", "--sync", window, *map(str, window_size))
        if pointer:
            # sdl12-compat maps the pointer by the old size until the mode follows.
            e2e.poll(lambda: self.screenshot(window).width == window_size[0], "the new size")
            # The mode follows once resizes have stopped for 100 ms.
            self.wait_ticks(host, self.ticks() + 15)
            self.xdotool("mousemove", "--window", window, *map(str, pointer))

            def cursor_drawn():
                lit = self.screenshot(window).lit_pixels()
                return lit and all(abs(x - pointer[0]) <= 20 and abs(y - pointer[1]) <= 20 for x, y in lit)
            e2e.poll(cursor_drawn, "the cursor drawn at the pointer")
        else:
            self.wait_picture(window, FRAME, 0, window_size=window_size, picture=picture)
        self.press(window, "F12")
        path = self.shot_lines(host, 1)[0].group(1)
        saved = self.png(path)
        self.assertEqual((saved.width, saved.height), picture[2:])
        left, top, width, height = picture
        # The cursor is animated: the screen shows the saved frame of it again within one
        # cycle.
        wrong = []

        def same_as_screen():
            screen = self.screenshot(window)
            wrong[:] = [(x, y) for y in range(height) for x in range(width)
                        if saved.rgb(x, y) != screen.rgb(left + x, top + y)]
            return not wrong
        try:
            e2e.poll(same_as_screen, "the screen to show what the file holds", interval=0.02)
        except AssertionError as error:
            raise AssertionError(f"{error}: {len(wrong)} pixels differ, first {wrong[:5]}") from None
        self.close_window(window)
        self.assert_status(host, 0)
        return saved, picture

    def test_f12_with_shown_saves_the_picture_as_the_screen_has_it(self):
        # The file holds the picture alone, at its size on the screen, pixel for pixel what
        # the screen shows there.
        self.shown_shot_matches_the_screen({}, None)

    def test_f12_with_shown_has_the_cursor_when_the_game_shows_it(self):
        # On a black game the cursor is all that is lit.
        pointer = (300, 200)
        saved, (left, top, _, _) = self.shown_shot_matches_the_screen(
            {"RECORDER_PALETTE": "never", "RECORDER_CURSOR": "1"}, pointer)
        lit = saved.lit_pixels()
        self.assertTrue(lit, "no cursor in the file")
        self.assertTrue(all(abs(x + left - pointer[0]) <= 20 and abs(y + top - pointer[1]) <= 20 for x, y in lit),
                        f"lit away from the pointer: {lit[:5]}")

    def test_f12_twice_in_one_second_gives_the_second_a_counter(self):
        folder = self.home("Pictures", "Tessival")
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_ticks(host, 3)
        self.assertFalse(os.path.exists(folder), "the folder was made before the first shot")
        # Two presses a few milliseconds apart can still fall on either side of a second's
        # change; a second pair then falls within one.
        for pair in range(2):
            self.press(window, "F12", "F12")
            first, second = self.shot_lines(host, 2 * pair + 2)[-2:]
            if first.group(3) == second.group(3):
                break
        self.assertEqual(first.group(3), second.group(3), "no pair within one second")
        # Normally the pair's first is the second's plain name; after a retry it may be "-2".
        counter = int(first.group(4) or 1) + 1
        self.assertEqual(second.group(1), f"{folder}/tessival-{first.group(3)}-{counter}.png")
        self.assertEqual(first.group(2), folder)
        for match in (first, second):
            self.assert_png_is_the_frame(match.group(1))
        # Keys still reach the game, only F12 does not.
        self.press(window, "Return")
        self.wait_event(host, "input", after=1)
        self.close_window(window)
        self.assert_status(host, 0)
        self.assertEqual(self.events("input"), [["4", "1"], ["4", "0"]])

    def test_folder_that_cannot_be_made_costs_one_line_and_the_game_goes_on(self):
        blocker = os.path.join(self.dir, "a file")
        with open(blocker, "w") as f:
            f.write("in the way")
        host = self.start_host(env={"TESSIVAL_SCREENSHOTS": os.path.join(blocker, "shots")})
        window = self.wait_game_window(host)
        self.wait_ticks(host, 3)
        self.press(window, "F12")
        expected = (f"tessival: cannot save a screenshot: {blocker}/shots: Not a directory")
        e2e.poll(lambda: host.stderr().splitlines() == [expected] or not self.check_running(host),
                 "the line on standard error")
        ticks = self.ticks()
        self.wait_ticks(host, ticks + 3)
        self.close_window(window)
        self.assert_status(host, 0)
        self.assertEqual(host.stdout(), "")


if __name__ == "__main__":
    e2e.main()
