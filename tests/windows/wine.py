"""wine.py: the harness of the Windows end-to-end tests, which run tessival.exe under Wine.

One WineSession per test run: a private Xvfb, the openbox window manager with a private
HOME (without a window manager Wine stalls for seconds when a window closes), a fresh Wine
prefix, and an ALSA null device so that SDL's sound opens although the machine has no sound
card. Each test copies the program into a folder of its own, as a player would unpack it,
starts it with a timeout and drives it from outside with xdotool and wmctrl. Everything the
session starts is stopped by close(). Standard library only; the picture of the recording
module, the screenshot reader and the record of one program run (Host) come from the Linux
end-to-end harness (tests/e2e/e2e.py).
"""

import os
import shutil
import signal
import subprocess
import tempfile

from e2e.e2e import Host, Shot, poll, start_xvfb

HOST_LIMIT = 60    # seconds a run of the program may take
TOOL_LIMIT = 20    # seconds one X client call may take
BOOT_LIMIT = 180   # seconds the new prefix may take


def windows_path(path):
    """The path as a Windows program sees it: Wine maps the Unix root to drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class WineSession:
    """The X server, window manager and Wine prefix that every test of a run shares."""

    def __init__(self):
        """Starts nothing yet: open() does, so that close() can stop a half-open session."""
        self.dir = tempfile.mkdtemp(prefix="tessival-wine-")
        self.processes = []
        self.runs = []
        self.env = None

    def open(self):
        try:
            self.display = self._start_xvfb()
            self._make_home()
            self.env = self._base_env()
            self._start_openbox()
            self._boot_prefix()
        except BaseException:
            self.close()
            raise

    # Start-up --------------------------------------------------------------------------

    def _start_xvfb(self):
        xvfb, display = start_xvfb()
        self.processes.append(xvfb)
        return display

    def _make_home(self):
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home, 0o700)
        # Wine has no null sound driver; ALSA's null device lets SDL's DirectSound open.
        with open(os.path.join(self.home, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\n")

    def _base_env(self):
        """Nothing of the caller's display, SDL or Wine settings leaks in."""
        return {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "LC_ALL": "C.UTF-8",
            "HOME": self.home,
            "DISPLAY": self.display,
            "WINEPREFIX": os.path.join(self.dir, "prefix"),
            "WINEDEBUG": "-all",
            # No offer to install Mono or Gecko into the new prefix: a dialog nobody answers.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "LP_NUM_THREADS": "2",
        }

    def _start_openbox(self):
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        self.processes.append(openbox)
        poll(lambda: self.x("wmctrl", "-m", check=False) is not None, "openbox to manage the screen")

    def _boot_prefix(self):
        result = subprocess.run(["wineboot", "-i"], env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=BOOT_LIMIT)
        if result.returncode != 0:
            raise AssertionError(f"wineboot -i failed ({result.returncode}): "
                                 f"{result.stderr.decode(errors='replace')}")

    def end_runs(self):
        """Kills every program still running, with any window or box it shows."""
        for run in self.runs:
            run.kill()

    def close(self):
        self.end_runs()
        if self.env:
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=TOOL_LIMIT, check=False)
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(TOOL_LIMIT)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)

    # Programs --------------------------------------------------------------------------

    def folder(self, name):
        """A new empty folder of the session."""
        return tempfile.mkdtemp(prefix=name + "-", dir=self.dir)

    def start(self, exe, args=(), env=None, cwd=None):
        """Starts a Windows program under Wine, bounded by HOST_LIMIT; env adds variables."""
        number = len(self.runs)
        stderr_path = os.path.join(self.dir, f"stderr-{number}.txt")
        stdout_path = os.path.join(self.dir, f"stdout-{number}.txt")
        with open(stderr_path, "wb") as stderr, open(stdout_path, "wb") as stdout:
            process = subprocess.Popen(
                ["timeout", "-k", "5", str(HOST_LIMIT), "wine", exe, *args],
                env={**self.env, **(env or {})}, cwd=cwd or os.path.dirname(exe),
                stdin=subprocess.DEVNULL, stdout=stdout, stderr=stderr,
                start_new_session=True)
        run = Host(process, stderr_path, stdout_path)
        self.runs.append(run)
        return run

    # The X server ----------------------------------------------------------------------

    def x(self, *command, check=True):
        """Runs an X client on the session's display; its standard output, or None when it
        failed and check is off."""
        result = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=TOOL_LIMIT)
        if result.returncode != 0:
            if check:
                raise AssertionError(f"{' '.join(command)} failed ({result.returncode}): "
                                     f"{result.stderr.decode(errors='replace')}")
            return None
        return result.stdout

    def xdotool(self, *args):
        return self.x("xdotool", *map(str, args)).decode()

    def windows(self, name="Tessival"):
        """Ids of the visible windows with exactly that name."""
        out = self.x("xdotool", "search", "--onlyvisible", "--name", f"^{name}$", check=False)
        return out.decode().split() if out else []

    def wait_window(self, run, name="Tessival"):
        def found():
            if not run.running():
                raise AssertionError(f"the program ended with status {run.process.returncode} "
                                     f"before a window named {name!r} showed; "
                                     f"stderr:\n{run.stderr()}")
            return self.windows(name)
        return poll(found, f"a window named {name!r}")[0]

    def activate(self, window):
        """Gives the window the focus through the window manager, as a click on it would."""
        self.xdotool("windowactivate", "--sync", window)

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["WIDTH"]), int(values["HEIGHT"])

    def close_window(self, window):
        """Asks the window manager to close the window, as its close button does: the program
        gets WM_DELETE_WINDOW (xdotool's windowclose would destroy the window instead)."""
        self.x("wmctrl", "-i", "-c", window)

    def viewable(self, window):
        """Whether the window exists and is mapped with all its parents (xdotool's
        --onlyvisible; the empty pattern matches every name)."""
        out = self.x("xdotool", "search", "--onlyvisible", "--name", "", check=False)
        return bool(out) and window in out.decode().split()

    def screenshot(self, window):
        """The window's picture. Wine maps, unmaps and replaces its X windows on its own
        schedule, and xwd fails with BadWindow (or BadMatch, for a window not viewable) when
        that happens between finding a window and reading it: so the window is awaited
        viewable, and a read that fails so is taken again, up to the usual deadline."""
        last = ["the window was never viewable"]

        def taken():
            if not self.viewable(window):
                return None
            result = subprocess.run(["xwd", "-id", window, "-silent"], env=self.env,
                                    stdin=subprocess.DEVNULL, capture_output=True,
                                    timeout=TOOL_LIMIT)
            if result.returncode == 0:
                return result.stdout
            error = result.stderr.decode(errors="replace")
            if "BadWindow" not in error and "BadMatch" not in error:
                raise AssertionError(f"xwd -id {window} failed ({result.returncode}): {error}")
            last[:] = [error.strip()]
            return None
        try:
            xwd = poll(taken, f"a screenshot of window {window}")
        except AssertionError as error:
            raise AssertionError(f"{error}: {last[0]}") from None
        # -strip: xwd's window name would become a comment in the PPM header.
        result = subprocess.run(["/usr/bin/convert", "xwd:-", "-strip", "ppm:-"], input=xwd,
                                capture_output=True, timeout=TOOL_LIMIT, check=True)
        return Shot(result.stdout)
