"""package_test.py: the Debian package as a user gets it. Builds it with scripts/package-linux
from a fresh build tree, checks its control fields and file list, runs lintian (failing on any
error), desktop-file-validate and man on it, unpacks it with dpkg -x into a scratch root, and
plays from there: the unpacked host with nothing in LD_LIBRARY_PATH runs the bundled game, and
the README's own "Writing a game module" commands, run verbatim against that root, build a
module with find_package(Tessival) + tessival_add_game() and one with pkg-config, which the
unpacked host then plays through LD_LIBRARY_PATH.

Run as: python3 package_test.py --source DIR --version X.Y.Z --xwin XWIN --modules DIR
(--modules: the build's test modules, which the harness puts first by default; every run here
takes that away.)
"""

import argparse
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e  # noqa: E402

BUILD_LIMIT = 900   # seconds for building the package on a slow machine
TOOL_LIMIT = 300    # seconds for lintian or building one module

options = argparse.Namespace(source=None, version=None)
package = argparse.Namespace(deb=None, root=None, scratch=None)

# Every file the package holds, with its mode; directories are all 0755.
EXPECTED_FILES = {
    "usr/games/tessival": 0o755,
    "usr/lib/tessival/tessival.so": 0o644,
    "usr/include/tessival/game_stub.h": 0o644,
    "usr/lib/cmake/Tessival/TessivalConfig.cmake": 0o644,
    "usr/lib/cmake/Tessival/TessivalConfigVersion.cmake": 0o644,
    "usr/lib/cmake/Tessival/TessivalTargets.cmake": 0o644,
    "usr/lib/cmake/Tessival/TessivalReplayCheck.cmake": 0o644,
    "usr/lib/pkgconfig/tessival.pc": 0o644,
    "usr/share/applications/tessival.desktop": 0o644,
    "usr/share/icons/hicolor/48x48/apps/tessival.png": 0o644,
    "usr/share/icons/hicolor/64x64/apps/tessival.png": 0o644,
    "usr/share/icons/hicolor/128x128/apps/tessival.png": 0o644,
    "usr/share/icons/hicolor/256x256/apps/tessival.png": 0o644,
    "usr/share/man/man6/tessival.6.gz": 0o644,
    "usr/share/doc/tessival/README.md": 0o644,
    "usr/share/doc/tessival/LICENSE": 0o644,
    "usr/share/doc/tessival/THIRD-PARTY.md": 0o644,
    "usr/share/doc/tessival/copyright": 0o644,
    "usr/share/doc/tessival/changelog.gz": 0o644,
}


def run(command, limit=TOOL_LIMIT, **kwargs):
    """Runs a command to its end within limit seconds; returns the completed process."""
    kwargs.setdefault("text", True)
    return subprocess.run(command, capture_output=True, timeout=limit,
                          stdin=subprocess.DEVNULL, **kwargs)


def build_package():
    """Builds the package into a scratch folder and unpacks it there, once for all tests."""
    package.scratch = tempfile.mkdtemp(prefix="tessival-package-")
    script = os.path.join(options.source, "scripts", "package-linux")
    result = run([script, os.path.join(package.scratch, "build"),
                  os.path.join(package.scratch, "dist")], limit=BUILD_LIMIT)
    if result.returncode != 0:
        raise AssertionError(f"package-linux failed ({result.returncode}):\n{result.stderr}")
    package.deb = result.stdout.strip().splitlines()[-1]
    package.root = os.path.join(package.scratch, "root")
    unpacked = run(["dpkg", "-x", package.deb, package.root])
    if unpacked.returncode != 0:
        raise AssertionError(f"dpkg -x failed: {unpacked.stderr}")


def readme_module_section():
    """The README's "Writing a game module": the files it shows, by name, and its shell
    commands, by subsection, each command with its continuation lines joined."""
    with open(os.path.join(options.source, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    section = re.search(r"^## Writing a game module\n(.*?)^## ", readme, re.M | re.S)
    if not section:
        raise AssertionError("the README has no \"Writing a game module\" section")
    text = section.group(1)
    # A file's name ends the line of prose just before its block: "... in `mygame/x.cpp`:".
    files = dict(re.findall(r"`([\w/.]+)`:\n\n```\w*\n(.*?)```", text, re.S))
    commands = {}
    for title, body in re.findall(r"^### (.*?)\n(.*?)(?=^### |\Z)", text, re.M | re.S):
        for block in re.findall(r"```sh\n(.*?)```", body, re.S):
            commands.setdefault(title, []).extend(
                line for line in block.replace("\\\n", " ").splitlines() if line.strip())
    return files, commands


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


class DebianPackage(e2e.HostTest):

    @classmethod
    def setUpClass(cls):
        build_package()

    @classmethod
    def tearDownClass(cls):
        if package.scratch:
            shutil.rmtree(package.scratch, ignore_errors=True)

    def in_root(self, path):
        return os.path.join(package.root, path)

    def test_a_second_build_gives_the_same_bytes(self):
        # Another build folder, another time: neither may reach the package.
        again = os.path.join(package.scratch, "again")
        result = run([os.path.join(options.source, "scripts", "package-linux"),
                      os.path.join(again, "build"), os.path.join(again, "dist")], limit=BUILD_LIMIT)
        self.assertEqual(result.returncode, 0, result.stderr)
        second = result.stdout.strip().splitlines()[-1]
        with open(package.deb, "rb") as a, open(second, "rb") as b:
            self.assertTrue(a.read() == b.read(), f"{package.deb} and {second} differ")

    def test_control_fields(self):
        fields = {}
        for name in ("Package", "Version", "Architecture", "Section", "Priority", "Depends",
                     "Recommends", "Maintainer", "Description"):
            fields[name] = run(["dpkg-deb", "-f", package.deb, name]).stdout.strip()
        self.assertEqual(os.path.basename(package.deb), f"tessival_{options.version}_amd64.deb")
        self.assertEqual(fields["Package"], "tessival")
        self.assertEqual(fields["Version"], options.version)
        self.assertEqual(fields["Architecture"], "amd64")
        self.assertEqual(fields["Section"], "games")
        self.assertEqual(fields["Priority"], "optional")
        depends = [d.split()[0] for d in fields["Depends"].split(", ")]
        for library in ("libsdl1.2debian", "libc6", "libstdc++6"):
            self.assertIn(library, depends, f"Depends: {fields['Depends']}")
        self.assertNotIn("libgtk-3-0", depends, "GTK is loaded only for a message")
        self.assertEqual(fields["Recommends"], "libgtk-3-0")
        self.assertRegex(fields["Maintainer"], r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        self.assertGreater(len(fields["Description"].splitlines()), 2, "an extended description")

    def test_file_list_owners_and_modes(self):
        listing = run(["dpkg-deb", "--contents", package.deb]).stdout.splitlines()
        files, wrong = {}, []
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            path = path[2:] if path.startswith("./") else path
            if owner != "root/root":
                wrong.append(f"{path} is owned by {owner}")
            if mode.startswith("d"):
                if mode != "drwxr-xr-x":
                    wrong.append(f"directory {path} has mode {mode}")
            else:
                files[path] = mode
        expected = {path: ("-rwxr-xr-x" if m == 0o755 else "-rw-r--r--")
                    for path, m in EXPECTED_FILES.items()}
        self.assertEqual(files, expected)
        self.assertEqual(wrong, [])

    def test_binaries_are_stripped_and_find_the_module_by_their_run_path(self):
        for path in ("usr/games/tessival", "usr/lib/tessival/tessival.so"):
            sections = run(["readelf", "--section-headers", "--wide", self.in_root(path)]).stdout
            self.assertFalse(".symtab" in sections, f"{path} is not stripped")
            self.assertFalse(".debug_" in sections, f"{path} has debug information")
        dynamic = run(["readelf", "--dynamic", self.in_root("usr/games/tessival")]).stdout
        self.assertIn("Library runpath: [$ORIGIN:$ORIGIN/../lib/tessival]", dynamic)

    def test_lintian_reports_no_errors(self):
        result = run(["lintian", "--info", "--display-info", "--pedantic", package.deb])
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual(errors, [], f"lintian:\n{result.stdout}{result.stderr}")
        self.assertNotIn("error", result.stderr.lower(), result.stderr)

    def test_no_maintainer_scripts(self):
        # The private library needs no ldconfig, and a postrm would keep a removed package as
        # "config-files" until it is purged.
        control = run(["dpkg-deb", "--ctrl-tarfile", package.deb], text=False).stdout
        members = subprocess.run(["tar", "-t"], input=control, capture_output=True, timeout=TOOL_LIMIT,
                                 check=True).stdout.decode().split()
        self.assertEqual(sorted(m[2:] if m.startswith("./") else m for m in members if m not in ("./", ".")),
                         ["control", "md5sums"])

    def test_installs_and_plays_and_remove_leaves_nothing(self):
        # Installed with apt for real, as the README says, then removed again.
        if os.geteuid() != 0:
            self.skipTest("installing the package needs root")
        status = run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}", "tessival"])
        if status.returncode == 0 and status.stdout.strip() not in ("", "un"):
            self.skipTest(f"tessival is already known to dpkg here ({status.stdout.strip()}); "
                          "not touching it")
        apt = ["apt-get", "-y", "-o", "DPkg::Lock::Timeout=300"]
        env = {**os.environ, "DEBIAN_FRONTEND": "noninteractive"}
        # Removed again however the test ends.
        self.addCleanup(run, ["dpkg", "--purge", "tessival"], env=env)
        installed = run(apt + ["install", "--no-install-recommends", package.deb], env=env, limit=BUILD_LIMIT)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        self.assertEqual(run(["dpkg-query", "-W", "-f", "${db:Status-Abbrev}", "tessival"]).stdout.strip(),
                         "ii")
        version = run(["/usr/games/tessival", "--version"])
        self.assertEqual(version.returncode, 0, version.stderr)
        self.assertTrue(version.stdout.startswith(f"Tessival {options.version}"), version.stdout)
        host = self.start_host(["--demo", "1"], host="/usr/games/tessival",
                               env={"LD_LIBRARY_PATH": None})
        self.assert_status(host, 0)

        removed = run(apt + ["remove", "tessival"], env=env)
        self.assertEqual(removed.returncode, 0, removed.stdout + removed.stderr)
        listed = run(["dpkg", "-l", "tessival"])
        self.assertNotEqual(listed.returncode, 0, f"dpkg -l still lists it:\n{listed.stdout}")
        self.assertIn("no packages found matching tessival", listed.stderr)
        for path in ["usr/games/tessival"] + list(EXPECTED_FILES):
            self.assertFalse(os.path.lexists("/" + path), f"/{path} is left behind")

    def test_menu_entry_icons_manual_page_and_documents(self):
        desktop = self.in_root("usr/share/applications/tessival.desktop")
        result = run(["desktop-file-validate", desktop])
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        with open(desktop, encoding="utf-8") as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertIn("Game", entry["Categories"].split(";"))
        self.assertEqual((entry["Exec"], entry["Icon"]), ("tessival", "tessival"))

        for size in (48, 64, 128, 256):
            path = self.in_root(f"usr/share/icons/hicolor/{size}x{size}/apps/tessival.png")
            self.assertEqual(png_size(path), (size, size), path)
            # The game's art on a rounded square: clear corners, an opaque and colourful middle.
            rgba = run(["/usr/bin/convert", path, "rgba:-"], text=False).stdout
            pixel = lambda x, y: tuple(rgba[4 * (y * size + x):4 * (y * size + x) + 4])
            self.assertEqual(pixel(0, 0)[3], 0, f"{path}: corner")
            self.assertEqual(pixel(size // 2, size // 2)[3], 255, f"{path}: middle")
            colours = {rgba[i:i + 3] for i in range(0, len(rgba), 4) if rgba[i + 3] == 255}
            self.assertGreater(len(colours), 12, f"{path}: the picture has few colours")

        page = self.in_root("usr/share/man/man6/tessival.6.gz")
        result = run(["man", "--warnings", "--local-file", page],
                     env={**os.environ, "MANWIDTH": "80", "LC_ALL": "C.UTF-8"})
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        for heading in ("OPTIONS", "KEYS", "SETTINGS", "GAME PAD", "ENVIRONMENT", "FILES", "MODULE SEARCH",
                        "EXIT STATUS"):
            self.assertIn(f"\n{heading}\n", result.stdout)
        whatis = run(["lexgrog", page])
        self.assertEqual(whatis.returncode, 0, whatis.stdout + whatis.stderr)

        doc = self.in_root("usr/share/doc/tessival")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            copyright_text = f.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("Permission is hereby granted", copyright_text)
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as f:
            self.assertTrue(f.readline().startswith(f"tessival ({options.version}) "))

    def test_unpacked_host_plays_the_bundled_game_with_nothing_set(self):
        host_path = self.in_root("usr/games/tessival")
        version = run([host_path, "--version"], env={"PATH": os.environ["PATH"]})
        self.assertEqual((version.returncode, version.stdout.splitlines()[:1]),
                         (0, [f"Tessival {options.version}"]), version.stderr)
        for preload in (None, e2e.COMPAT_LIBRARY):
            with self.subTest(sdl="compat" if preload else "classic"):
                host = self.start_host(args=["--demo", "2"], host=host_path,
                                       env={"LD_LIBRARY_PATH": None, "LD_PRELOAD": preload})
                window = self.wait_game_window(host)
                e2e.poll(lambda: len(self.screenshot(window).lit_pixels()) > 1000,
                         "the game's picture")
                self.assert_status(host, 0)

    def test_readme_modules_build_against_the_unpacked_sdk_and_play(self):
        files, commands = readme_module_section()
        self.assertEqual(sorted(commands), ["With CMake", "With pkg-config"])
        usr = self.in_root("usr")
        env = {"PATH": os.path.join(usr, "games") + os.pathsep + os.environ["PATH"],
               "CMAKE_PREFIX_PATH": usr, "PKG_CONFIG_PATH": os.path.join(usr, "lib", "pkgconfig")}
        for title, lines in commands.items():
            with self.subTest(title):
                work = tempfile.mkdtemp(dir=self.dir)
                for name, body in files.items():
                    os.makedirs(os.path.join(work, os.path.dirname(name)), exist_ok=True)
                    with open(os.path.join(work, name), "w", encoding="utf-8") as f:
                        f.write(body)
                builds = [line for line in lines if not line.startswith("LD_LIBRARY_PATH=")]
                plays = [line for line in lines if line.startswith("LD_LIBRARY_PATH=")]
                self.assertEqual(len(plays), 1, lines)
                for line in builds:
                    result = run(["bash", "-c", line], cwd=work, env={**os.environ, **env})
                    self.assertEqual(result.returncode, 0,
                                     f"{line}\n{result.stdout}\n{result.stderr}")
                # Only the creator leaves the module: its classes' type data stays inside.
                module_dir = plays[0].split()[0].split("=", 1)[1].replace("$PWD", work)
                symbols = run(["nm", "--dynamic", "--defined-only",
                               os.path.join(module_dir, "tessival.so")]).stdout
                self.assertEqual([line.split()[-1] for line in symbols.splitlines()],
                                 ["GameStub_create"])
                try:
                    self.play_square_module(plays[0], work, env)
                finally:
                    for host in self.hosts:  # a failed run leaves no window for the next
                        host.kill()

    def play_square_module(self, line, work, env):
        """Runs the README's play command; sees its square at the start and after the mouse
        moved, then quits it with Escape."""
        self.park_pointer()  # away from where the window opens, so the square starts centred
        host = self.start_host(args=["-c", line], host="bash", cwd=work,
                               env={**env, "LD_LIBRARY_PATH": None})
        window = self.wait_game_window(host)
        blue = e2e.screen_colour((0, 0, 24))
        yellow = e2e.screen_colour((63, 63, 0))

        seen = []

        def shows(square_at):
            shot = self.screenshot(window)
            seen[:] = [shot.rgb(*square_at), shot.rgb(600, 20)]
            return seen == [yellow, blue]
        # The 320x200 game in its 640x480 window: its middle, then the pointer's place.
        for square_at in ((320, 240), (100, 80)):
            if square_at != (320, 240):
                self.xdotool("mousemove", "--window", window, *map(str, square_at))
            try:
                e2e.poll(lambda: shows(square_at), f"the square at {square_at}")
            except AssertionError as error:
                raise AssertionError(f"{error}: the square's place and the field show {seen}, "
                                     f"expected {[yellow, blue]}") from None
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "Escape")
        self.assert_status(host, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--xwin", required=True)
    parser.add_argument("--modules", required=True)
    known, rest = parser.parse_known_args()
    options.source, options.version = os.path.abspath(known.source), known.version
    e2e.config.xwin, e2e.config.modules = known.xwin, known.modules
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
