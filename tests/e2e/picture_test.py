"""picture_test.py: the game's frame on screen, read back from screenshots of the window.

The recording module's test picture, a grid of 16 colours, must show with the exact RGB565
colours of its palette, stretched over the whole window, and follow the game's changes to a
band of the frame and to its palette. The cursor has a file of its own (input_test.py).
"""

import e2e


class Picture(e2e.HostTest):

    def test_picture_follows_the_game_frame_and_palette(self):
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_picture(window, (320, 200), stage=0)
        self.set_stage(host, 1)  # one band of the frame changes
        self.wait_picture(window, (320, 200), stage=1)
        self.set_stage(host, 2)  # the palette changes, the frame does not
        self.wait_picture(window, (320, 200), stage=2)
        self.close_window(window)
        self.assert_status(host, 0)

    def test_picture_covers_the_window_after_a_resize(self):
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_picture(window, (320, 200), stage=0)
        self.xdotool("windowsize", "--sync", window, "800", "600")
        self.wait_picture(window, (320, 200), stage=0, window_size=(800, 600))
        self.close_window(window)
        self.assert_status(host, 0)

    def test_palette_never_flagged_shows_black_until_it_is(self):
        size = (320, 240)  # a taller frame gets the same window, stretched
        host = self.start_host(env={"RECORDER_PALETTE": "never", "RECORDER_SIZE": "320x240"})
        window = self.wait_game_window(host)
        self.wait_ticks(host, 10)
        shot = self.screenshot(window)
        self.assertEqual((shot.width, shot.height), (640, 480))
        lit = shot.lit_pixels()
        self.assertEqual(lit[:5], [], f"{len(lit)} pixels not black, the first ones listed")
        self.set_stage(host, 2)  # the first flagged palette (inverted colours)
        self.wait_picture(window, size, stage=2)
        self.close_window(window)
        self.assert_status(host, 0)


if __name__ == "__main__":
    e2e.main()
