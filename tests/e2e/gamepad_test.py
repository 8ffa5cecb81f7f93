"""gamepad_test.py: a game pad as the game receives it.

On sdl12-compat the pad is a virtual one of SDL 2's, attached before the host starts its
joystick subsystem by a library preloaded beside sdl12-compat (tests/tools/virtual_pad.cpp)
and moved through its command file: the recording module then shows the codes, their
presses and releases, the pointer's path in game pixels, the releases when the pad is
unplugged, and a new pad picked up within the host's 2 s. Classic SDL reads the kernel's
devices, and none can be made here: it gets the run without a pad.
"""

import os
import time

import e2e

COMMANDS = "pad-commands"
SHAPE = "6,11,1"  # axes, buttons, hats: an Xbox-style pad
FULL = 32767
HAT_UP, HAT_RIGHT = 1, 2
# The host looks for pads every 2 s; a frame or two and a loaded machine on top.
PICK_UP_LIMIT = 3.0


def virtual_pad_library():
    """Built beside the xwin tool, in test-tools/."""
    return os.path.join(os.path.dirname(e2e.config.xwin), "virtual_pad.so")


class WithoutPad(e2e.HostTest):
    def test_the_host_plays_as_before_and_says_nothing(self):
        host = self.start_host()
        window = self.wait_game_window(host)
        self.wait_ticks(host, 30)
        self.close_window(window)
        self.assert_status(host, 0)
        self.assertEqual(host.stderr(), "")
        self.assertEqual(self.events("gamepad"), [])
        self.assertEqual(self.events("input"), [])


class WithVirtualPad(e2e.HostTest):
    def setUp(self):
        if e2e.config.sdl != "compat":
            self.skipTest("a virtual pad needs SDL 2, under sdl12-compat")
        super().setUp()
        self.assertTrue(os.path.exists(virtual_pad_library()), f"{virtual_pad_library()} was not built")
        self.commands_sent = 0
        open(self.command_file(), "w").close()

    def command_file(self):
        return os.path.join(self.dir, COMMANDS)

    def start_pad_host(self, shape=SHAPE, env=None):
        pad_env = {
            "LD_PRELOAD": f"{e2e.COMPAT_LIBRARY} {virtual_pad_library()}",
            "VIRTUAL_PAD": shape,
            "VIRTUAL_PAD_COMMANDS": self.command_file(),
        }
        pad_env.update(env or {})
        host = self.start_host(env=pad_env)
        self.host = host
        window = self.wait_game_window(host)
        # SDL 2 passes a pad's events to the focused window only, as it would a player's.
        self.xdotool("windowfocus", "--sync", window)
        return host, window

    def pad(self, *lines):
        """Sends commands to the virtual pad one by one, each once SDL 2 has carried out the
        one before and the host has read the joysticks since: a virtual pad reports its state,
        not events, so a press and its release within one of the host's frames would be lost."""
        for line in lines:
            with open(self.command_file(), "a") as f:
                f.write(line + "\n")
            self.commands_sent += 1

            def carried_out():
                try:
                    with open(self.command_file() + ".done") as f:
                        return int(f.read().strip() or 0) >= self.commands_sent
                except (FileNotFoundError, ValueError):
                    return False
            e2e.poll(carried_out, f"the virtual pad to carry out {line!r}")
            # The tick after next: a whole drain of events began after the change.
            self.wait_ticks(self.host, self.ticks() + 2)

    def wait_events(self, host, name, count):
        def enough():
            self.check_running(host)
            seen = self.events(name)
            return seen if len(seen) >= count else None
        return e2e.poll(enough, f"{count} {name} events")

    def moves_after(self, start):
        return [(int(x), int(y)) for x, y in self.events("mouseMove")[start:]]

    def wait_move(self, host, check, what):
        def reached():
            self.check_running(host)
            moves = self.moves_after(0)
            return moves and check(moves[-1])
        e2e.poll(reached, what)

    def finish(self, host, window):
        self.close_window(window)
        self.assert_status(host, 0)
        self.assertEqual(host.stderr(), "")

    def test_buttons_give_their_codes_pressed_and_released(self):
        host, window = self.start_pad_host()
        self.wait_event(host, "gamepad")
        # (button, code): south, east, west, north, shoulders, back, start; 8 gives nothing.
        cases = [(0, 0), (1, 1), (2, 3), (3, 5), (4, 6), (6, 2), (7, 4), (8, None)]
        for button, _ in cases:
            self.pad(f"button {button} 1", f"button {button} 0")
        # East and the right shoulder both give the right button: one press, one release.
        self.pad("button 1 1", "button 5 1", "button 1 0", "button 5 0")
        expected = []
        for _, code in cases:
            if code is not None:
                expected += [[str(code), "1"], [str(code), "0"]]
        expected += [["1", "1"], ["1", "0"]]
        self.assertEqual(self.wait_events(host, "input", len(expected)), expected)
        self.wait_ticks(host, self.ticks() + 5)
        self.assertEqual(self.events("input"), expected)
        self.assertEqual(self.events("gamepad"), [["1"]])
        self.finish(host, window)

    def test_stick_and_dpad_move_the_pointer_in_game_pixels_inside_the_frame(self):
        host, window = self.start_pad_host()
        self.wait_event(host, "gamepad")
        # Right at full tilt from the frame's centre, to the edge and against it.
        self.pad(f"axis 0 {FULL}")
        self.wait_move(host, lambda p: p[0] == 319, "the pointer at the right edge")
        self.wait_ticks(host, self.ticks() + 10)
        self.pad("axis 0 0")
        path = self.moves_after(0)
        self.assertEqual(path[0][1], 100)
        self.assertTrue(all(y == 100 for _, y in path), path)
        steps = [b[0] - a[0] for a, b in zip(path, path[1:])]
        # 320 / 1.2 game pixels a second: a few a frame, never back, never past the edge.
        self.assertTrue(all(0 < s <= 30 for s in steps), steps)
        self.assertEqual(path[-1], (319, 100))
        self.assertLessEqual(path[0][0] - 160, 30)
        # The d-pad: up to the top.
        before = len(self.events("mouseMove"))
        self.pad(f"hat 0 {HAT_UP}")
        self.wait_move(host, lambda p: p[1] == 0, "the pointer at the top")
        self.wait_ticks(host, self.ticks() + 10)
        self.pad("hat 0 0")
        up = self.moves_after(before)
        self.assertTrue(all(x == 319 and 0 <= y < 100 for x, y in up), up)
        self.assertEqual(up[-1], (319, 0))
        # The mouse moves last: the pad goes on from where it put the pointer.
        self.xdotool("mousemove", "--window", window, "100", "241")  # game pixel (50, 100)
        self.wait_move(host, lambda p: p == (50, 100), "the mouse's position")
        before = len(self.events("mouseMove"))
        self.pad(f"hat 0 {HAT_RIGHT}")
        self.wait_move(host, lambda p: p[0] >= 60, "the pad moving on from the mouse's position")
        self.pad("hat 0 0")
        onwards = self.moves_after(before)
        self.assertTrue(all(y == 100 and 50 < x <= 80 for x, y in onwards), onwards)
        self.finish(host, window)

    def test_unplugging_releases_and_a_new_pad_is_picked_up(self):
        # Axis 2 (Linux's left trigger) as the left button, first seen at rest at one end.
        # SDL 2 itself lets go of a vanished pad's buttons and moves its axes to where they
        # began, 0 for this one: still past the trigger's threshold, so its release is the
        # host's own.
        host, window = self.start_pad_host(env={"TESSIVAL_PAD_AXIS_2": "mouse_left"})
        self.wait_event(host, "gamepad")
        self.pad("button 4 1", "axis 2 -32768", f"axis 2 {FULL}", f"axis 0 {FULL}")
        self.assertEqual(self.wait_events(host, "input", 2), [["6", "1"], ["0", "1"]])
        self.pad("detach")
        self.assertEqual(self.wait_event(host, "gamepad", after=1), ["0"])
        inputs = self.events("input")
        self.assertEqual(sorted(inputs[2:]), [["0", "0"], ["6", "0"]], inputs)
        # The host goes on, and the pointer stopped with the pad.
        moves = len(self.events("mouseMove"))
        self.wait_ticks(host, self.ticks() + 20)
        self.assertEqual(len(self.events("mouseMove")), moves)
        self.pad("attach 6 11 1")
        attached = time.monotonic()
        self.wait_event(host, "gamepad", after=2)
        waited = time.monotonic() - attached
        self.assertLess(waited, PICK_UP_LIMIT, f"the new pad took {waited:.2f} s to be picked up")
        self.pad("button 2 1", "button 2 0")
        self.assertEqual(self.wait_events(host, "input", 6)[4:], [["3", "1"], ["3", "0"]])
        self.assertEqual(self.events("gamepad"), [["1"], ["0"], ["1"]])
        self.finish(host, window)

    def test_a_press_held_through_a_scan_is_released_when_let_go(self):
        host, window = self.start_pad_host()
        self.wait_event(host, "gamepad")
        self.pad("button 0 1")
        self.assertEqual(self.wait_event(host, "input"), ["0", "1"])
        # Two of the host's looks for pads go by with the button down, the stick held over.
        self.pad(f"axis 0 {FULL}")
        time.sleep(2 * 2.0 + 0.5)
        self.check_running(host)
        self.assertEqual(self.events("input"), [["0", "1"]])
        self.pad("axis 0 0", "button 0 0")
        self.assertEqual(self.wait_event(host, "input", after=1), ["0", "0"])
        # The stick let go too: the pointer stops.
        moves = len(self.events("mouseMove"))
        self.wait_ticks(host, self.ticks() + 20)
        self.assertEqual(len(self.events("mouseMove")), moves)
        self.assertEqual(self.events("gamepad"), [["1"]])
        self.finish(host, window)

    def test_gamepad_off_leaves_the_pad_alone(self):
        host, window = self.start_pad_host(env={"TESSIVAL_GAMEPAD": "off"})
        self.pad("button 0 1", "button 0 0", f"axis 0 {FULL}")
        self.wait_ticks(host, self.ticks() + 30)
        self.assertEqual(self.events("gamepad"), [])
        self.assertEqual(self.events("input"), [])
        self.assertEqual(self.events("mouseMove"), [])
        self.finish(host, window)


if __name__ == "__main__":
    e2e.main()
