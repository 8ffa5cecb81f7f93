"""spine_test.py: the host's life from outside: module loading, the game's lifecycle, the
window, closing it, exit statuses, the error message and its dialog.

The picture, the cursor, input and sound have files of their own.
"""

import os
import re

import e2e


class WindowAndLifecycle(e2e.HostTest):

    def test_window_opens_at_twice_the_game_width_and_closing_it_ends_the_game(self):
        for size in ("320x200", "320x240"):
            with self.subTest(size=size):
                self.clear_record()
                host = self.start_host(env={"RECORDER_SIZE": size})
                window = self.wait_game_window(host)
                self.assertEqual(self.geometry(window), (640, 480))
                self.wait_ticks(host, 3)
                self.close_window(window)
                self.assert_status(host, 0)
                self.assertEqual(self.game_windows(), [])
                calls = [line[0] for line in self.record()]
                self.assertEqual(calls[:3], ["init", "getAudioHook", "getVideoInfo"])
                self.assertEqual(self.record()[-1], ["shutdown", "0"])
                self.assertEqual(calls.count("shutdown"), 1)
                self.assertLessEqual(set(calls[3:-1]), {"isDone", "tick"})
                self.assertEqual(self.record()[1][1:], ["22050", "32784", "lock"])

    def test_game_that_ends_itself_gets_status_0_and_its_last_frame_drawn(self):
        host = self.start_host(env={"RECORDER_DONE_TICKS": 5})
        self.assert_status(host, 0)
        calls = [line[0] for line in self.record()]
        self.assertEqual(self.ticks(), 5)
        self.assertEqual(calls[-3:], ["tick", "isDone", "shutdown"])
        self.assertEqual(self.events("isDone")[-1], ["1"])


class Arguments(e2e.HostTest):
    # The module fails its init, so each case ends right after the arguments are recorded.
    # (name, arguments, what the game gets, what the host says)
    CASES = [
        ("none", [], [".", "(null)", ".", "(null)"], ""),
        ("two", ["{dir}", "second"], ["{dir}", "second", ".", "(null)"], ""),
        ("five", ["{dir}", "b", "c", "d", "e"], ["{dir}", "b", "c", "d"],
         'tessival: the game takes four arguments at most; "e" is not passed on\n'),
    ]

    def test_game_receives_four_arguments_with_defaults_for_absent_ones(self):
        for name, given, expected, said in self.CASES:
            with self.subTest(arguments=name):
                given = [a.format(dir=self.dir) for a in given]
                expected = [a.format(dir=self.dir) for a in expected]
                self.clear_record()
                host = self.start_host(args=given, env={"RECORDER_INIT_FAIL": 1})
                self.assert_status(host, 1)
                self.assertEqual(self.record(), [["init", "4"] + expected])
                self.assertEqual(host.stderr(), said)


class ErrorMessage(e2e.HostTest):

    def test_init_failure_with_a_message_shows_a_dialog_and_no_game_window(self):
        host = self.start_host(env={"RECORDER_INIT_FAIL": 1,
                                    "RECORDER_INIT_TEXT": "The game data is missing."})
        dialog, game_windows = self.wait_dialog(host)
        self.assertEqual(game_windows, [])
        self.assertTrue(host.running(), "the dialog must keep the host until it is dismissed")
        self.dismiss_dialog(dialog)
        self.assert_status(host, 1)
        self.assertEqual([line[0] for line in self.record()], ["init"])

    def test_a_long_word_wraps_within_the_screen_and_return_dismisses_the_dialog(self):
        # 512 characters with no space and no NUL: the most the buffer holds.
        host = self.start_host(env={"RECORDER_INIT_FAIL": 1, "RECORDER_INIT_TEXT": "W" * 512})
        dialog, _ = self.wait_dialog(host)
        x, y, width, height = self.placement(dialog)
        self.assertTrue(0 <= x and x + width <= e2e.SCREEN[0] and 0 <= y and
                        y + height <= e2e.SCREEN[1],
                        f"the dialog at ({x},{y}), {width}x{height}, is not inside the "
                        f"{e2e.SCREEN[0]}x{e2e.SCREEN[1]} screen")
        self.dismiss_dialog(dialog)
        self.assert_status(host, 1)
        self.assertEqual(self.dialogs(), [])

    def test_hundreds_of_lines_scroll_within_the_screen(self):
        # 255 lines in the 512 bytes of the buffer: about 4000 pixels of text unbounded.
        host = self.start_host(env={"RECORDER_INIT_FAIL": 1,
                                    "RECORDER_INIT_TEXT": "line\n" + "x\n" * 253})
        dialog, _ = self.wait_dialog(host)
        x, y, width, height = self.placement(dialog)
        self.assertTrue(0 <= y and y + height <= e2e.SCREEN[1],
                        f"the dialog at ({x},{y}), {width}x{height}, is not inside the "
                        f"{e2e.SCREEN[0]}x{e2e.SCREEN[1]} screen")
        # Its button is on the screen too: Return reaches it.
        self.dismiss_dialog(dialog)
        self.assert_status(host, 1)

    def test_init_failure_without_display_writes_the_message_to_stderr(self):
        host = self.start_host(env={"DISPLAY": None, "RECORDER_INIT_FAIL": 1,
                                    "RECORDER_INIT_TEXT": "No display here."})
        self.assert_status(host, 1)
        self.assertIn("No display here.", host.stderr())

    def test_message_written_while_running_shows_after_the_game_window_has_gone(self):
        host = self.start_host(env={"RECORDER_RUN_TEXT": "Saved game is damaged.",
                                    "RECORDER_DONE_TICKS": 20})
        self.wait_game_window(host)
        dialog, game_windows = self.wait_dialog(host)
        self.assertEqual(game_windows, [], "the dialog came while the game window was open")
        self.assertEqual(self.record()[-1][0], "shutdown")
        self.dismiss_dialog(dialog)
        self.assert_status(host, 0)


class ModuleFailures(e2e.HostTest):
    # (module directory, the line the host must write to stderr)
    CASES = [
        ("no-creator", r"tessival: the game module tessival\.so has no GameStub_create: "
                       r".*GameStub_create.*"),
        ("null-creator", r"tessival: GameStub_create in tessival\.so returned no game"),
        ("unresolved", r"tessival: cannot load the game module tessival\.so: "
                       r".*undefined symbol: tessivalTestMissingFunction"),
    ]

    def test_module_that_is_not_a_game_ends_with_status_1_and_one_line(self):
        for module, line in self.CASES:
            with self.subTest(module=module):
                host = self.start_host(env={"LD_LIBRARY_PATH": self.module_dir(module)})
                self.assert_status(host, 1)
                self.assertRegex(host.stderr(), "^" + line + "\n$")
                self.assertEqual(self.tessival_windows(), [])

    def test_missing_module_ends_with_status_1_and_the_loaders_reason(self):
        # A copy of the host alone, so its own directory holds no module either.
        host_copy = self.folder_with("alone", host=True)
        empty = self.folder_with("empty")
        host = self.start_host(host=host_copy, env={"LD_LIBRARY_PATH": empty})
        self.assert_status(host, 1)
        self.assertRegex(host.stderr(), r"^tessival: cannot load the game module tessival\.so: "
                                        r".*tessival\.so.*\n$")
        # The line says where it looked, in the order of the search.
        alone = os.path.dirname(host_copy)
        folders = re.search(r"; looked in (.*) and the loader's cache", host.stderr())
        self.assertIsNotNone(folders, host.stderr())
        searched = folders.group(1).split(", ")
        wanted = [empty, alone, os.path.join(alone, "..", "lib", "tessival")]
        self.assertEqual(searched[:3], wanted, host.stderr())
        self.assertEqual(self.record(), [])


class ModuleSearch(e2e.HostTest):

    def test_module_in_the_current_directory_is_not_loaded(self):
        # A copy of the host with the recorder beside it, started with nothing in
        # LD_LIBRARY_PATH from a directory that holds a module which, if loaded, would end the
        # run with status 1 and no record.
        host_copy = self.folder_with("alone", module="recorder", host=True)
        current = self.folder_with("current", module="null-creator")
        host = self.start_host(host=host_copy, cwd=current,
                               env={"LD_LIBRARY_PATH": None, "RECORDER_DONE_TICKS": 2})
        self.assert_status(host, 0)
        self.assertEqual(host.stderr(), "")
        self.assertEqual(self.record()[-1], ["shutdown", "0"])


class NoWindow(e2e.HostTest):

    def test_video_driver_without_opengl_ends_with_status_1_after_the_game_shutdown(self):
        host = self.start_host(env={"SDL_VIDEODRIVER": "dummy"})
        self.assert_status(host, 1)
        lines = host.stderr().splitlines()
        reasons = [l for l in lines if l.startswith("tessival: ")]
        self.assertEqual(len(reasons), 1, host.stderr())
        self.assertRegex(reasons[0], r"^tessival: cannot open an OpenGL window: \S.*$")
        calls = [line[0] for line in self.record()]
        self.assertEqual(calls[-1], "shutdown")
        self.assertNotIn("tick", calls)


if __name__ == "__main__":
    e2e.main()
