"""game_test.py: the bundled game in the real host, played from outside: it draws, Return
leaves the title screen, Escape quits, it makes sound, its self-playing mode ends by itself,
a bad option ends in the message dialog, and arguments it cannot use are named.

The game is the build's own tessival.so beside the host, found through the host's run path.
"""

import os

import e2e

BUNDLED = {"LD_LIBRARY_PATH": None}
# Where the title's big letters stand in the 640x480 window.
TITLE_AREA = (130, 70, 500, 140)


def title_pixels(shot):
    """Pixels of the title's orange in its area: many on the title screen, few in play."""
    x0, y0, x1, y1 = TITLE_AREA
    count = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            r, g, b = shot.rgb(x, y)
            count += r > 200 and 120 < g < 230 and b < 100
    return count


class BundledGame(e2e.HostTest):

    def start_game(self, args=(), env=None):
        host = self.start_host(args=list(args), env={**BUNDLED, **(env or {})})
        return host, self.wait_game_window(host)

    def test_title_then_play_then_escape_quits_with_status_0(self):
        host, window = self.start_game()
        e2e.poll(lambda: title_pixels(self.screenshot(window)) > 200, "the title screen")
        shot = self.screenshot(window)
        self.assertGreater(len(set(shot.rgb(x, y) for x in range(0, 640, 16) for y in range(0, 480, 16))), 20,
                           "a drawn frame has many colours")
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "Return")
        e2e.poll(lambda: title_pixels(self.screenshot(window)) < 20, "play to replace the title")
        self.xdotool("key", "Escape")
        self.assert_status(host, 0)
        self.assertEqual(host.stderr(), "")

    def test_sound_reaches_the_audio_device(self):
        output = os.path.join(self.dir, "sound.raw")
        host, _ = self.start_game(["--demo", "2"], env={"SDL_AUDIODRIVER": "disk",
                                                        "SDL_DISKAUDIOFILE": output})
        self.assert_status(host, 0)
        with open(output, "rb") as f:
            data = f.read()
        self.assertGreater(len(data), 8192)
        self.assertGreater(len(set(data)), 16, "the sound is not silence")

    def test_self_playing_mode_ends_by_itself(self):
        host, _ = self.start_game(["--demo", "2"])
        self.assert_status(host, 0)
        self.assertEqual(self.game_windows(), [])

    def test_unknown_option_shows_the_games_message_and_ends_with_status_1(self):
        message = 'Tessival: Unknown option "--bogus". Tessival takes: --demo'
        host = self.start_host(args=["--bogus"], env=BUNDLED)
        dialog, game_windows = self.wait_dialog(host)
        self.assertEqual(game_windows, [])
        # On the terminal too, while the dialog is still up.
        self.assertIn(message, host.stderr())
        self.dismiss_dialog(dialog)
        self.assert_status(host, 1)
        self.assertEqual(host.stderr().count(message), 1, host.stderr())
        # The same message, readable, where there is no display for a dialog.
        host = self.start_host(args=["--bogus"], env={**BUNDLED, "DISPLAY": None})
        self.assert_status(host, 1)
        self.assertIn(message, host.stderr())

    def test_arguments_it_cannot_use_each_get_one_warning_line_and_the_game_plays(self):
        # The fifth argument is dropped by the host, the second --demo wins in the game.
        host, _ = self.start_game(["--demo", "9", "--demo", "1", "spare", "more"])
        self.assert_status(host, 0)
        self.assertEqual(sorted(host.stderr().splitlines()), [
            "Tessival: --demo is given twice; the second one, 1, counts.",
            'tessival: the game takes four arguments at most; "spare" and the 1 after it are '
            "not passed on",
        ])

    def test_a_host_option_after_the_games_arguments_says_the_hosts_come_first(self):
        host = self.start_host(args=["--demo", "5", "--help"], env={**BUNDLED, "DISPLAY": None})
        self.assert_status(host, 1)
        self.assertEqual(host.stdout(), "", "the help was printed")
        lines = host.stderr().splitlines()
        self.assertIn('tessival: "--help" went to the game: the host\'s options count only before '
                      'the game\'s arguments, as in "tessival --help"', lines)
        self.assertTrue(any(line.startswith('Tessival: Unknown option "--help"') for line in lines),
                        host.stderr())
        self.assertEqual(len(lines), 2, host.stderr())


if __name__ == "__main__":
    e2e.main()
