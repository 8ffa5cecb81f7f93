"""filter_test.py: the nearest and sharp filters, judged pixel by pixel on screenshots.

The recording module's picture of 16 colour blocks is shown at a scale that is not a whole
number (320x200 in 1000x750: 3.125 across, 3.75 down). With nearest every window pixel must
be one of the blocks' colours; with sharp each block edge may have one blended pixel across
it, no more, and no pixel inside a block may be blended. Both with and without
non-power-of-two textures (Mesa told to hide the extension).
"""

import e2e

FRAME = (320, 200)
WINDOW = (1000, 750)
NO_NPOT = {"MESA_EXTENSION_OVERRIDE": "-GL_ARB_texture_non_power_of_two"}
# aspect in a window that is not 4:3: black bars beside the picture (x, y, width, height).
WIDE = (1000, 500)
ASPECT_IN_WIDE = (167, 0, 666, 500)


def block_colours():
    return {e2e.screen_colour(e2e.palette_colour(i, 0)) for i in range(1, e2e.GRID * e2e.GRID + 1)}


def edge_positions(frame_size, window_size):
    """Where the block edges fall in the window, in window pixels (fractions allowed),
    the window's own edges included."""
    block = frame_size // e2e.GRID
    return [k * block * window_size / frame_size for k in range(e2e.GRID + 1)]


def blended_runs(line, colours):
    """(first, last) of each run of pixels in line whose colour is no block's."""
    runs, start = [], None
    for i, colour in enumerate(line + [None]):
        blended = colour is not None and colour not in colours
        if blended and start is None:
            start = i
        elif not blended and start is not None:
            runs.append((start, i - 1))
            start = None
    return runs


def edge_problems(shot, colours, picture):
    """Every run of blended pixels in the picture rectangle, across the rows and down the
    columns that do not run along an edge, that is longer than one pixel or is not at a
    block edge; and how many runs there were in all."""
    left, top, width, height = picture
    across = edge_positions(FRAME[0], width)
    down = edge_positions(FRAME[1], height)
    problems, runs_seen = [], 0

    def check(lines, edges, name):
        nonlocal runs_seen
        for number, line in lines:
            for first, last in blended_runs(line, colours):
                runs_seen += 1
                # A blended pixel straddles an edge: the edge lies within it, or on its border.
                at_edge = any(first <= edge <= last + 1 for edge in edges)
                if last > first or not at_edge:
                    problems.append(f"{name} {number}: pixels {first}..{last} blended")

    def away_from(edges, i):
        return all(abs(i + 0.5 - edge) > 2 for edge in edges)

    rows = [(y, [shot.rgb(left + x, top + y) for x in range(width)])
            for y in range(height) if away_from(down, y)]
    columns = [(x, [shot.rgb(left + x, top + y) for y in range(height)])
               for x in range(width) if away_from(across, x)]
    check(rows, across, "row")
    check(columns, down, "column")
    return problems, runs_seen


class Filters(e2e.HostTest):

    def shot_at_window_size(self, env, size=WINDOW, picture=None):
        host = self.start_host(env=env)
        window = self.wait_game_window(host)
        # sdl12-compat centres the window: grown in place it would run off the screen, and
        # the screenshot would lose what lies beyond.
        self.xdotool("windowmove", "--sync", window, "0", "0")
        self.xdotool("windowsize", "--sync", window, str(size[0]), str(size[1]))
        self.wait_picture(window, FRAME, stage=0, window_size=size, picture=picture)
        shot = self.screenshot(window)
        self.close_window(window)
        self.assert_status(host, 0)
        return shot

    def test_nearest_shows_only_the_frame_colours(self):
        colours = block_colours()
        for name, extra in (("npot", {}), ("power of two", NO_NPOT)):
            with self.subTest(name):
                shot = self.shot_at_window_size({"TESSIVAL_FILTER": "nearest", **extra})
                stray = [(x, y) for y in range(shot.height) for x in range(shot.width)
                         if shot.rgb(x, y) not in colours]
                self.assertEqual(stray[:5], [], f"{len(stray)} blended pixels, the first listed")

    def test_sharp_blends_at_most_one_pixel_at_each_edge(self):
        colours = block_colours()
        full = (0, 0) + WINDOW
        for name, extra, size, picture in (
                ("npot", {}, WINDOW, full), ("power of two", NO_NPOT, WINDOW, full),
                ("aspect, bars beside", {"TESSIVAL_SCALE": "aspect"}, WIDE, ASPECT_IN_WIDE)):
            with self.subTest(name):
                shot = self.shot_at_window_size({"TESSIVAL_FILTER": "sharp", **extra}, size,
                                                picture)
                problems, runs = edge_problems(shot, colours, picture)
                self.assertEqual(problems[:8], [], f"{len(problems)} problems, the first listed")
                # Not nearest in disguise: at this scale most lines blend somewhere.
                self.assertGreater(runs, (picture[2] + picture[3]) // 2)
                left, top, width, height = picture
                lit_outside = [(x, y) for x, y in shot.lit_pixels()
                               if not (left <= x < left + width and top <= y < top + height)]
                self.assertEqual(lit_outside[:5], [], "the bars are not black")

    def test_integer_keeps_every_row_exact_with_the_default_filter(self):
        # Two window rows a game row, and 533 / 320 across: the rows are drawn crisp, the
        # columns as sharp draws them.
        colours = block_colours()
        picture = (233, 50, 533, 400)
        shot = self.shot_at_window_size({"TESSIVAL_SCALE": "integer"}, WIDE, picture)
        problems, runs = edge_problems(shot, colours, picture)
        self.assertEqual(problems[:8], [], f"{len(problems)} problems, the first listed")
        left, top, width, height = picture
        # Every column but those of the blended pixels at the block edges across.
        across = edge_positions(FRAME[0], width)
        down = [(x, [shot.rgb(left + x, top + y) for y in range(height)]) for x in range(width)
                if all(abs(x + 0.5 - edge) > 2 for edge in across)]
        vertical = [(x, run) for x, line in down for run in blended_runs(line, colours)]
        self.assertEqual(vertical[:5], [], f"{len(vertical)} blended runs down the columns")
        self.assertGreater(runs, 0, "the columns blend at some edges: not nearest")


if __name__ == "__main__":
    e2e.main()
