"""need_packages_test.py: scripts/need-packages where it cannot install. Run as an unprivileged
user (nobody, through setpriv, when the tests run as root) with a PATH of its own: without
sudo, with a sudo that would ask for a password, and without apt-get. It must name every
missing package, say what to run and exit 1, never 127. Installs nothing; needs no display.

Run as: python3 need_packages_test.py
"""

import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIMIT = 60
MISSING = ["tessival-test-no-such-package", "tessival-test-nor-this-one"]
NOBODY = 65534
# What the script needs from the system; each private PATH holds links to these alone.
TOOLS = ["bash", "id", "grep", "dpkg-query", "apt-get", "env"]


class NeedPackagesUnprivileged(unittest.TestCase):

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tessival-need-packages-")
        os.chmod(self.dir, 0o755)
        # A copy nobody can read and run wherever the source tree lives.
        self.script = os.path.join(self.dir, "need-packages")
        shutil.copy(os.path.join(ROOT, "scripts", "need-packages"), self.script)
        os.chmod(self.script, 0o755)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def bin_dir(self, name, tools, sudo=None):
        """A directory of links to the given tools, plus a sudo script if given."""
        path = os.path.join(self.dir, name)
        os.mkdir(path)
        os.chmod(path, 0o755)
        for tool in tools:
            found = shutil.which(tool)
            self.assertIsNotNone(found, f"{tool} is needed for this test")
            os.symlink(found, os.path.join(path, tool))
        if sudo is not None:
            with open(os.path.join(path, "sudo"), "w") as f:
                f.write(sudo)
            os.chmod(os.path.join(path, "sudo"), 0o755)
        return path

    def run_unprivileged(self, path, packages):
        command = [self.script] + packages
        if os.geteuid() == 0:
            command = [shutil.which("setpriv"), f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
        result = subprocess.run(command, env={"PATH": path, "LC_ALL": "C.UTF-8", "HOME": self.dir},
                                cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=LIMIT)
        return result.returncode, result.stdout.decode() + result.stderr.decode()

    def test_without_a_working_sudo_it_prints_the_command_and_exits_1(self):
        password_sudo = ("#!/bin/sh\n"
                         "echo 'sudo: a password is required' >&2\n"
                         "exit 1\n")
        cases = [
            ("no sudo", self.bin_dir("plain", TOOLS)),
            ("sudo that asks for a password", self.bin_dir("asking", TOOLS, sudo=password_sudo)),
        ]
        for what, path in cases:
            with self.subTest(what):
                status, output = self.run_unprivileged(path, ["bash"] + MISSING)
                self.assertEqual(status, 1, output)
                self.assertIn("\n    sudo apt-get install " + " ".join(MISSING) + "\n", output)
                self.assertNotIn("install bash", output, "an installed package is not named")
                self.assertNotIn("command not found", output)

    def test_without_apt_get_it_names_what_is_needed_and_exits_1(self):
        path = self.bin_dir("other-system", [t for t in TOOLS if t not in ("apt-get", "dpkg-query")])
        status, output = self.run_unprivileged(path, MISSING)
        self.assertEqual(status, 1, output)
        self.assertIn("no apt-get", output)
        self.assertIn(" ".join(MISSING), output)

    def test_with_everything_installed_it_does_nothing(self):
        status, output = self.run_unprivileged(self.bin_dir("plain", TOOLS), ["bash", "coreutils"])
        self.assertEqual((status, output), (0, ""))


if __name__ == "__main__":
    unittest.main(verbosity=2)
