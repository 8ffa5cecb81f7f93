"""game_state_test.py: the bundled game keeps its best score and theme between runs in
$XDG_DATA_HOME/tessival/state, played from outside with xdotool: a short real game leaves the
file, the theme chosen on the title screen is the next run's, the self-playing mode leaves the
disk alone, and a damaged or unwritable file costs one line on standard error and nothing else.
"""

import os
import re

import e2e
from game_test import BUNDLED, title_pixels

STATE_TEXT = re.compile(r"tessival state 1\nbest (\d+)\ntheme (dusk|tide|ember)\n\Z")
SKY_ROW = 10  # a window row in the sky above the aurora, in 640x480


class StateFile(e2e.HostTest):

    def state_path(self):
        return os.path.join(self.dir, "data", "tessival", "state")

    def read_state(self):
        with open(self.state_path(), encoding="utf-8", errors="replace") as f:
            return f.read()

    def start_game(self, args=(), env=None):
        host = self.start_host(args=list(args), env={**BUNDLED, **(env or {})})
        window = self.wait_game_window(host)
        self.xdotool("windowfocus", "--sync", window)
        return host, window

    def sky_colour(self, window):
        """The commonest colour along a row of sky (wisps drift across it), once it holds
        still over two screenshots: the palette has faded in or changed."""
        last = [None]

        def steady():
            shot = self.screenshot(window)
            row = [shot.rgb(x, SKY_ROW) for x in range(0, shot.width, 4)]
            colour = max(set(row), key=row.count)
            held = colour if colour == last[0] and colour != (0, 0, 0) else None
            last[0] = colour
            return held
        return e2e.poll(steady, "a steady sky", interval=0.2)

    def play_briefly_and_quit(self, host, window):
        """Return to start, a shot at the sky, Escape: a real game, however short."""
        e2e.poll(lambda: title_pixels(self.screenshot(window)) > 200, "the title screen")
        self.xdotool("key", "Return")
        e2e.poll(lambda: title_pixels(self.screenshot(window)) < 20, "play to replace the title")
        self.xdotool("mousemove", "--window", window, "320", "100")
        self.xdotool("click", "1")
        self.xdotool("key", "Escape")
        self.assert_status(host, 0)

    def test_a_short_real_game_leaves_the_state_file(self):
        host, window = self.start_game()
        self.assertFalse(os.path.exists(self.state_path()), "nothing is written before a game")
        self.play_briefly_and_quit(host, window)
        self.assertEqual(host.stderr(), "")
        self.assertRegex(self.read_state(), STATE_TEXT)
        self.assertEqual(os.listdir(os.path.dirname(self.state_path())), ["state"])

    def test_the_theme_chosen_on_the_title_screen_is_the_next_runs(self):
        host, window = self.start_game()
        dusk = self.sky_colour(window)
        self.xdotool("key", "space")
        self.xdotool("key", "space")
        ember = e2e.poll(lambda: (lambda c: c if c != dusk else None)(self.sky_colour(window)),
                         "the theme to change")
        self.xdotool("key", "Return")
        self.xdotool("key", "Escape")
        self.assert_status(host, 0)
        self.assertEqual(STATE_TEXT.match(self.read_state()).group(2), "ember")

        host, window = self.start_game()
        self.assertEqual(self.sky_colour(window), ember, "the next run starts in the kept theme")
        self.xdotool("key", "Escape")
        self.assert_status(host, 0)
        self.assertEqual(host.stderr(), "")
        self.assertEqual(STATE_TEXT.match(self.read_state()).group(2), "ember",
                         "a run without a game leaves the file as it was")

    def test_a_theme_is_kept_the_moment_it_is_chosen(self):
        # Chosen, and the game quit from the title without playing.
        host, window = self.start_game()
        dusk = self.sky_colour(window)
        self.xdotool("key", "space")
        e2e.poll(lambda: self.sky_colour(window) != dusk, "the theme to change")
        e2e.poll(lambda: os.path.exists(self.state_path()), "the state file", limit=5)
        self.assertEqual(STATE_TEXT.match(self.read_state()).group(2), "tide")
        self.xdotool("key", "Escape")
        self.assert_status(host, 0)
        self.assertEqual(host.stderr(), "")
        self.assertEqual(STATE_TEXT.match(self.read_state()).group(2), "tide")

    def test_the_self_playing_mode_leaves_the_disk_alone(self):
        host = self.start_host(args=["--demo", "2"], env=BUNDLED)
        self.assert_status(host, 0)
        self.assertEqual(os.listdir(os.path.join(self.dir, "data")), [])
        # Only the host's own record of its window, which is not the game's to keep or leave.
        home = os.path.join(self.dir, "home")
        written = [os.path.relpath(os.path.join(folder, name), home)
                   for folder, _, names in os.walk(home) for name in names]
        self.assertEqual(written, [os.path.join(".local", "state", "tessival", "window")])

        os.makedirs(os.path.dirname(self.state_path()))
        kept = "tessival state 1\nbest 4210\ntheme tide\n"
        with open(self.state_path(), "w", encoding="utf-8") as f:
            f.write(kept)
        host = self.start_host(args=["--demo", "2"], env=BUNDLED)
        self.assert_status(host, 0)
        self.assertEqual(self.read_state(), kept)
        self.assertEqual(host.stderr(), "")

    def test_a_damaged_file_costs_one_line_and_the_game_plays_on(self):
        os.makedirs(os.path.dirname(self.state_path()))
        with open(self.state_path(), "wb") as f:
            f.write(bytes(range(7, 250, 3)))
        host, window = self.start_game()
        self.play_briefly_and_quit(host, window)
        lines = host.stderr().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn(self.state_path(), lines[0])
        self.assertEqual(STATE_TEXT.match(self.read_state()).groups(), ("0", "dusk"),
                         "the game after it is kept in a good file")

    def test_an_unwritable_place_costs_one_line_and_the_game_plays_on(self):
        blocked = os.path.join(self.dir, "not-a-folder")
        with open(blocked, "w", encoding="utf-8") as f:
            f.write("a file where the data folder should be\n")
        host, window = self.start_game(env={"XDG_DATA_HOME": blocked})
        self.play_briefly_and_quit(host, window)
        lines = host.stderr().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("cannot be kept", lines[0])


if __name__ == "__main__":
    e2e.main()
