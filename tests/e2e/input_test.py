"""input_test.py: keys, buttons and pointer motion injected with xdotool, as the game
receives them, and the host's own cursor drawn where the pointer is.

The picture itself is checked in picture_test.py.
"""

import e2e

# The dots that every animation frame of the cursor shows, as texel offsets from the
# centre of its 16 x 16 cell: under linear filtering and an unknown frame these are the ones
# certain to be lit.
CURSOR_DOTS = [(0, -3), (-2, -2), (2, -2), (-3, 0), (3, 0), (-2, 2), (2, 2), (0, 3)]


def cursor_quad(x, y, zoom_x, zoom_y):
    """The cursor's corners in window pixels around hotspot (x, y), truncated toward zero."""
    return (int(x - 8 * zoom_x), int(y - 8 * zoom_y), int(x + 8 * zoom_x), int(y + 8 * zoom_y))


class Cursor(e2e.HostTest):
    POINTER = (200, 150)
    GAME_POINTER = ["100", "62"]  # 200 * 0.5; 150 * 200/480 = 62.5

    def run_with_pointer(self, cursor_flag):
        """Runs a black game (its palette never flagged), moves the pointer into its window
        and returns a screenshot taken a few frames later."""
        host = self.start_host(env={"RECORDER_PALETTE": "never", "RECORDER_CURSOR": cursor_flag})
        window = self.wait_game_window(host)
        self.xdotool("mousemove", "--window", window, *map(str, self.POINTER))
        self.assertEqual(self.wait_event(host, "mouseMove"), self.GAME_POINTER)
        self.wait_ticks(host, self.ticks() + 3)
        shot = self.screenshot(window)
        self.close_window(window)
        self.assert_status(host, 0)
        return shot

    def test_cursor_is_drawn_around_the_pointer_when_the_game_asks(self):
        shot = self.run_with_pointer(cursor_flag=1)
        x, y = self.POINTER
        zoom_x, zoom_y = 2.0, 480 / 200  # one texel covers one game pixel
        left, top, right, bottom = cursor_quad(x, y, zoom_x, zoom_y)
        for dx, dy in CURSOR_DOTS:
            # Where the centre of the dot's texel lands on the window.
            cx = left + (8 + dx + 0.5) * (right - left) / 16
            cy = top + (8 + dy + 0.5) * (bottom - top) / 16
            self.assertGreater(shot.brightest(int(cx) - 1, int(cy) - 1, int(cx) + 1, int(cy) + 1),
                               100, f"no cursor dot at window ({cx:.1f}, {cy:.1f})")
        self.assertLess(shot.brightest(x - 1, y - 1, x + 1, y + 1), 30, "the hotspot is lit")
        stray = [(px, py) for px, py in shot.lit_pixels()
                 if not (left - 1 <= px <= right and top - 1 <= py <= bottom)]
        self.assertEqual(stray[:5], [], f"{len(stray)} pixels lit outside the cursor")

    def test_no_pointer_at_all_while_the_game_hides_its_cursor(self):
        shot = self.run_with_pointer(cursor_flag=0)
        lit = shot.lit_pixels()
        self.assertEqual(lit[:5], [], f"{len(lit)} pixels lit, the first ones listed")


class KeysAndButtons(e2e.HostTest):
    # (xdotool command, its argument, the input codes the game must get: pressed, released)
    CASES = [
        ("key", "Return", 4), ("key", "Escape", 2), ("key", "space", 3),
        ("key", "m", 6), ("key", "p", 5), ("key", "KP_Enter", None),
        ("click", "1", 0), ("click", "3", 1), ("click", "2", None),
        ("click", "4", None), ("click", "5", None),
    ]

    def test_keys_and_buttons_reach_the_game_as_input_codes(self):
        host = self.start_host()
        window = self.wait_game_window(host)
        # Buttons go to the window under the pointer, keys to the focused one.
        self.xdotool("mousemove", "--window", window, "100", "50")
        self.assertEqual(self.wait_event(host, "mouseMove"), ["50", "20"])  # 50 * 200/480 = 20.8
        self.xdotool("windowfocus", "--sync", window)
        for command, argument, _ in self.CASES:
            self.xdotool(command, argument)
        # The close request comes behind all the input, which still reaches the game.
        self.close_window(window)
        self.assert_status(host, 0)
        expected = []
        for _, _, code in self.CASES:
            if code is not None:
                expected += [[str(code), "1"], [str(code), "0"]]
        self.assertEqual(self.events("input"), expected)
        self.assertEqual(self.events("mouseMove"), [["50", "20"]])

    def test_motion_follows_the_scale_after_a_resize(self):
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_ticks(host, 2)
        self.xdotool("windowsize", "--sync", window, "800", "600")
        # 320/800 = 0.4 and 200/600 = 1/3. Until the host has taken the new size in, a move
        # may still be mapped the old way, so keep moving (by one pixel, for a new event each
        # time) until the new mapping shows.
        targets = [((203, 151), ["81", "50"]), ((204, 152), ["81", "50"])]
        seen = []

        def mapped_anew():
            (x, y), expected = targets[len(seen) % 2]
            self.xdotool("mousemove", "--window", window, str(x), str(y))
            seen.append(self.wait_event(host, "mouseMove", after=len(seen)))
            return seen[-1] == expected

        try:
            e2e.poll(mapped_anew, "motion mapped at the new size", interval=0.1)
        except AssertionError as error:
            raise AssertionError(f"{error}; game positions seen: {seen}") from None
        self.close_window(window)
        self.assert_status(host, 0)


if __name__ == "__main__":
    e2e.main()
