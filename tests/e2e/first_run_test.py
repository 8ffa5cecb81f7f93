"""first_run_test.py: what a new user tries first. --help and --version with no display;
scripts/run with no display, its --demo in any place, a fresh screenshot of the game; the
minimal example module built and played by the README's own commands.

scripts/run is given the build tree of the host under test (TESSIVAL_BUILD), which is
configured and built already, so it only finds it up to date.
"""

import os
import re
import shutil
import subprocess

import e2e

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RUN_LIMIT = 120  # seconds one scripts/run may take: the longest demo here plus its own margin


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(tessival VERSION (\d+\.\d+\.\d+)", f.read()).group(1)


def readme_module_commands():
    """The shell blocks of the README's section on a module of one's own, as they stand."""
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("### A module of your own", 1)[1].split("\n#", 1)[0]
    blocks = re.findall(r"```sh\n(.*?)```", section, re.S)
    if not blocks:
        raise AssertionError("the README's module section has no commands")
    return "".join(blocks)


def mean_colour(shot):
    """Average (red, green, blue) over every 4th pixel each way."""
    total, count = [0, 0, 0], 0
    for y in range(0, shot.height, 4):
        for x in range(0, shot.width, 4):
            for i, c in enumerate(shot.rgb(x, y)):
                total[i] += c
            count += 1
    return tuple(t / count for t in total)


def png_shot(path):
    converted = subprocess.run(["/usr/bin/convert", path, "ppm:-"], capture_output=True,
                               timeout=e2e.TOOL_LIMIT, check=True)
    return e2e.Shot(converted.stdout)


# The harness's private environment, with no display and the bundled game.
NO_DISPLAY = {"DISPLAY": None, "LD_LIBRARY_PATH": None}


class HostOptionsWithNoDisplay(e2e.HostTest):

    def host(self, args, host=None, **env):
        """Runs the host with no display; returns (status, stdout, stderr)."""
        result = subprocess.run([host or e2e.config.host] + args,
                                env=self.host_env({**NO_DISPLAY, **env}),
                                cwd=self.dir, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=e2e.HOST_LIMIT)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def test_version_names_the_project_version_and_the_sdl(self):
        status, out, err = self.host(["--version"])
        self.assertEqual((status, err), (0, ""), out)
        sdl = (r"classic SDL 1\.2\.15" if e2e.config.sdl == "classic"
               else r"sdl12-compat 1\.2\.([5-9]\d|\d{3,})")
        self.assertRegex(out, rf"\ATessival {re.escape(project_version())}\nSDL: {sdl}\n\Z")

    def test_help_gives_the_hosts_usage_then_the_games_options(self):
        status, out, err = self.host(["--help"])
        self.assertEqual((status, err), (0, ""), out)
        host_part, game_part = out.split("The game's own options:\n")
        for needed in ["Usage: tessival", "LD_LIBRARY_PATH", "../lib/tessival",
                       "The current directory is never searched", "F11", "Alt+Return", "F12",
                       "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "TESSIVAL_SCALE", "TESSIVAL_FILTER",
                       "TESSIVAL_FULLSCREEN", "TESSIVAL_SCREENSHOTS", "TESSIVAL_PACING",
                       "TESSIVAL_VSYNC", "TESSIVAL_PAUSE_WHEN_INACTIVE", "TESSIVAL_MUTE_WHEN_INACTIVE",
                       "TESSIVAL_VOLUME", "pause_when_inactive", "volume;",
                       "$XDG_CONFIG_HOME/tessival/tessival.conf", "\n  0 ", "\n  1 ", "\n  134 "]:
            self.assertIn(needed, host_part)
        self.assertIn("--demo SECONDS", game_part)
        self.assertIn("--theme dusk|tide|ember", game_part)
        self.assertEqual(self.host(["-h", "--demo", "3"]), (0, out, ""))

    def test_help_says_why_the_games_part_is_missing(self):
        # The recording test module exports no usage; a host alone in a directory finds no
        # module at all. Either way the host's own part is all there.
        lonely = os.path.join(self.dir, "bin", "tessival")
        os.mkdir(os.path.dirname(lonely))
        shutil.copy(e2e.config.host, lonely)
        cases = [
            ({"LD_LIBRARY_PATH": os.path.join(e2e.config.modules, "recorder")}, None,
             "(not available: the game module tessival.so describes no options of its own)\n"),
            ({}, lonely, "(not available: cannot load the game module tessival.so: "),
        ]
        for env, host, reason in cases:
            with self.subTest(reason=reason):
                status, out, err = self.host(["--help"], host=host, **env)
                self.assertEqual((status, err), (0, ""), out)
                self.assertIn("The current directory is never searched", out)
                self.assertIn("The game's own options:\n  " + reason, out)


class RunScriptWithNoDisplay(e2e.HostTest):

    def setUp(self):
        super().setUp()
        self.build = os.path.dirname(os.path.abspath(e2e.config.host))
        self.shot = os.path.join(self.build, "screenshot.png")

    def run_script(self, args, **extra_env):
        env = self.host_env({**NO_DISPLAY, "TESSIVAL_BUILD": self.build, "SDL_AUDIODRIVER": None,
                             **extra_env})
        result = subprocess.run([os.path.join(ROOT, "scripts", "run")] + args, env=env,
                                cwd=self.dir, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=RUN_LIMIT)
        return result.returncode, result.stdout.decode(), result.stderr.decode()

    def plant_stale_screenshot(self):
        with open(self.shot, "wb") as f:
            f.write(b"stale")
        os.utime(self.shot, (1, 1))

    def test_the_readme_opens_with_the_command_that_plays_then_the_one_ci_runs(self):
        # A newcomer copies the first block: playing first, then every test, and nothing else.
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
            first = re.search(r"```\w*\n(.*?)```", f.read(), re.S).group(1)
        commands = [line.split("#")[0].strip() for line in first.splitlines() if line.strip()]
        self.assertEqual(commands, ["scripts/run", "scripts/test"])
        with open(os.path.join(ROOT, ".ci", "run"), encoding="utf-8") as f:
            self.assertRegex(f.read(), r"\nexec scripts/test\b")

    def test_the_demo_in_any_place_plays_its_length_and_leaves_a_fresh_screenshot(self):
        cases = [  # arguments, seconds played, whether the theme is a warm or a cool one
            (["--demo", "3", "--theme", "tide"], 3, "cool"),
            (["--theme", "ember", "--demo", "1"], 1, "warm"),
            (["--demo", "2"], 2, "any"),
        ]
        for args, seconds, theme in cases:
            with self.subTest(args=args):
                self.plant_stale_screenshot()
                status, out, err = self.run_script(args)
                self.assertEqual(status, 0, f"output:\n{out}{err}")
                found = re.search(r"played itself for (\d+) s \((\d+\.\d) s in all\);"
                                  r" screenshot at (\d+\.\d) s: (.*)\n", out)
                self.assertTrue(found, out)
                played, in_all, taken, path = found.groups()
                self.assertEqual(int(played), seconds)
                self.assertGreaterEqual(float(in_all), seconds - 0.1)
                self.assertLessEqual(float(taken), seconds)
                self.assertEqual(path, self.shot)
                self.assertGreater(os.path.getmtime(self.shot), 1)
                shot = png_shot(self.shot)
                self.assertEqual((shot.width, shot.height), (640, 480))
                colours = {shot.rgb(x, y) for x in range(0, 640, 8) for y in range(0, 480, 8)}
                self.assertGreater(len(colours), 20, "the screenshot shows the game")
                red, _, blue = mean_colour(shot)
                if theme == "warm":
                    self.assertGreater(red, blue, "the ember theme")
                elif theme == "cool":
                    self.assertGreater(blue, red, "the tide theme")

    def test_a_locale_with_a_decimal_comma_times_the_demo_the_same(self):
        # The shell's clock reads "seconds,micros" there; taken for a number it loses the
        # seconds, and the script then reports a length of nothing.
        locales = os.path.join(self.dir, "locales")
        os.mkdir(locales)
        subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                        os.path.join(locales, "de_DE.UTF-8")], check=True, timeout=60,
                       stdin=subprocess.DEVNULL, capture_output=True)
        status, out, err = self.run_script(["--demo", "1"], LOCPATH=locales, LC_ALL="de_DE.UTF-8")
        self.assertEqual(status, 0, f"output:\n{out}{err}")
        found = re.search(r"played itself for (\d+) s \((\d+\.\d) s in all\)", out)
        self.assertTrue(found, out)
        self.assertEqual(int(found.group(1)), 1)
        self.assertGreaterEqual(float(found.group(2)), 0.9)

    def test_a_bad_value_is_the_games_message_and_status_1(self):
        self.plant_stale_screenshot()
        status, out, err = self.run_script(["--theme", "tide", "--demo", "soon"])
        self.assertEqual(status, 1, out + err)
        self.assertIn('--demo needs a number of seconds from 1 to 3600, not "soon"', err)
        self.assertFalse(os.path.exists(self.shot), "no screenshot is left from before")


class MinimalExample(e2e.HostTest):

    def test_the_readme_commands_build_it_and_the_host_plays_it(self):
        # The README's commands run from the top of a tree; here a private one whose sources
        # are this tree's and whose build/ is the host's build tree.
        top = os.path.join(self.dir, "tree")
        os.mkdir(top)
        for name in ("examples", "include"):
            os.symlink(os.path.join(ROOT, name), os.path.join(top, name))
        os.symlink(os.path.dirname(os.path.abspath(e2e.config.host)), os.path.join(top, "build"))
        stderr_path = os.path.join(self.dir, "readme-commands.txt")
        with open(stderr_path, "wb") as output:
            process = subprocess.Popen(
                ["timeout", "-k", "5", str(e2e.HOST_LIMIT), "bash", "-euo", "pipefail", "-c",
                 readme_module_commands()],
                env=self.host_env({"LD_LIBRARY_PATH": None}), cwd=top, stdin=subprocess.DEVNULL,
                stdout=output, stderr=subprocess.STDOUT, start_new_session=True)
        commands = e2e.Host(process, stderr_path)
        self.hosts.append(commands)

        def shown_window():
            self.check_running(commands)
            return self.game_windows()
        window = e2e.poll(shown_window, "the minimal example's window", limit=e2e.HOST_LIMIT)[0]
        # A new colour of the example's five each second: the palette flagged once, the frame
        # changed. Which two are seen first depends on how soon the window shows.
        colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255)]
        seen = []

        def two_colours():
            colour = self.screenshot(window).rgb(320, 240)
            if not seen or seen[-1] != colour:
                seen.append(colour)
            return len(set(seen) & set(colours)) >= 2
        e2e.poll(two_colours, "two of the example's colours", interval=0.2)
        shown = [c for c in seen if c != (0, 0, 0)]  # black only before the first frame
        self.assertTrue(set(shown) <= set(colours), f"colours seen: {seen}")
        self.assert_status(commands, 0)
        self.assertTrue(os.path.exists(os.path.join(top, "build-minimal", "tessival.so")))
        # What the commands made is ignored by git: a clone they ran in stays clean.
        made = sorted(set(os.listdir(top)) - {"examples", "include", "build"})
        ignored = subprocess.run(["git", "-C", ROOT, "check-ignore", "--no-index", "--stdin"],
                                 input="".join(name + "/\n" for name in made), capture_output=True,
                                 text=True, timeout=e2e.TOOL_LIMIT)
        self.assertEqual(sorted(ignored.stdout.split()), [name + "/" for name in made],
                         "made and not ignored by the tree's .gitignore")

        # The one-command build gave a module the host takes as well.
        help_run = subprocess.run(
            [e2e.config.host, "--help"], capture_output=True, timeout=e2e.HOST_LIMIT,
            env=self.host_env({"LD_LIBRARY_PATH": os.path.join(top, "build-mygame"), "DISPLAY": None}))
        self.assertEqual(help_run.returncode, 0, help_run.stderr)
        self.assertIn(b"the minimal example shows five colours", help_run.stdout)


if __name__ == "__main__":
    e2e.main()
