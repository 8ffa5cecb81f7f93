"""pacing_bench.py: the frame loop's tick rate and input delay, measured on the real binary.

Runs tessival with the stamping test module (each tick and input carries CLOCK_MONOTONIC) in a
private Xvfb, for 10 s after a second of warm-up, under steady and classic pacing, on an
idle machine and beside one busy process per core. Meanwhile key presses go in through
XTest at odd moments, each stamped right before it is flushed to the server; the delay is
the time until the game's input() for it. With --watch (the sdl_watch library of the tests,
preloaded) each swap is stamped too, and the row shows the p99 of a frame's own time, from its
tick to the end of its swap: an interval longer than 10 ms is then seen to be the frame's
work (the software renderer beside busy processes) or the sleep. Prints one row per pacing
and load (ticks a second, median, p99 and largest interval, median and largest input delay),
then the targets for steady and whether they are met. Not a test: it reports and exits 0
whatever it measures.

Usage: python3 pacing_bench.py --host BUILD/tessival --module BUILD/test-modules/stamps
       [--watch BUILD/test-tools/sdl_watch.so] [--seconds 10] [--compat]
Standard library only (ctypes for libX11 and libXtst).
"""

import argparse
import bisect
import ctypes
import ctypes.util
import multiprocessing
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

COMPAT_LIBRARY = "/usr/lib/x86_64-linux-gnu/sdl12-compat/libSDL-1.2.so.0"
RETURN_KEYSYM = 0xFF0D
KEY_RETURN = "4"  # the contract's InputCode for Return
WARM_UP_S = 1.0
TARGETS = {  # for steady: (idle, loaded)
    "rate": (1.0, 2.0),     # ticks a second away from 100, at most
    "p99": (11.0, 13.0),    # ms
    "input": (2.0, 2.0),    # median ms from a key press to the game's input()
}


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        ready, _, _ = select.select([pipe], [], [], 20)
        number = pipe.readline().strip() if ready else ""
    if not number:
        xvfb.kill()
        xvfb.wait()
        sys.exit("pacing_bench: Xvfb did not start")
    return xvfb, ":" + number


class Keyboard:
    """Presses and releases Return through XTest on one display connection."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XFlush", "XCloseDisplay"):
            getattr(self.x11, name).argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            sys.exit(f"pacing_bench: cannot open display {display}")
        self.code = self.x11.XKeysymToKeycode(self.display, RETURN_KEYSYM)

    def send(self, pressed):
        """Sends one key event; returns the steady clock's time just before it left."""
        self.xtst.XTestFakeKeyEvent(self.display, self.code, 1 if pressed else 0, 0)
        sent = time.monotonic_ns()
        self.x11.XFlush(self.display)
        self.x11.XSync(self.display, 0)
        return sent

    def close(self):
        self.x11.XCloseDisplay(self.display)


def busy(seconds):
    """One process that keeps a core busy, for the loaded runs."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pass


def record(folder):
    try:
        with open(os.path.join(folder, "recorder.log"), encoding="utf-8") as f:
            return [line.split("\t") for line in f.read().split("\n")[:-1]]
    except FileNotFoundError:
        return []


class NoStart(Exception):
    pass


def run_once(args, pacing, loaded):
    """One run of the host in an X server of its own; returns the row's figures. On this
    shared machine a fresh X server has now and then refused the host's connection: such a
    run is tried once more on another."""
    for attempt in (1, 2):
        xvfb, display = start_xvfb()
        try:
            return run_on(args, display, pacing, loaded)
        except NoStart as problem:
            if attempt == 2:
                sys.exit(f"pacing_bench: {problem}")
            print(f"pacing_bench: {problem}; once more", file=sys.stderr)
        finally:
            xvfb.terminate()
            xvfb.wait()


def run_on(args, display, pacing, loaded):
    folder = tempfile.mkdtemp(prefix="tessival-pacing-")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display,
           "HOME": folder, "XDG_CONFIG_HOME": os.path.join(folder, "config"),
           "XDG_RUNTIME_DIR": folder, "LD_LIBRARY_PATH": args.module, "SDL_AUDIODRIVER": "dummy",
           "LP_NUM_THREADS": "2", "TESSIVAL_PACING": pacing}
    preload = ([args.watch] if args.watch else []) + ([COMPAT_LIBRARY] if args.compat else [])
    if preload:
        env["LD_PRELOAD"] = ":".join(preload)
        env["SDL_WATCH_LOG"] = os.path.join(folder, "watch.log")
    length = args.seconds + WARM_UP_S
    # What else the machine runs shows in the row: on a shared machine "idle" is only ours.
    load_average = os.getloadavg()[0]
    load = []
    if loaded:
        load = [multiprocessing.Process(target=busy, args=(length + 10,))
                for _ in range(os.cpu_count() or 1)]
        for process in load:
            process.start()
    errors = open(os.path.join(folder, "stderr.txt"), "wb")
    host = subprocess.Popen(["timeout", "-k", "5", str(int(length) + 30), args.host, folder],
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=errors)
    errors.close()
    sent = []
    try:
        deadline = time.monotonic() + 20
        while not any(line[0] == "tick" for line in record(folder)):
            if time.monotonic() > deadline or host.poll() is not None:
                with open(os.path.join(folder, "stderr.txt"), encoding="utf-8", errors="replace") as f:
                    raise NoStart(f"the host did not start ticking ({pacing}): {f.read().strip()}")
            time.sleep(0.05)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^Tessival$"], env=env,
                                capture_output=True, text=True, timeout=20).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, timeout=20, check=True)
        keyboard = Keyboard(display)
        end = time.monotonic() + length
        step = 0
        while time.monotonic() < end:
            # Odd gaps, so that the presses fall at every phase of the 10 ms grid.
            time.sleep(0.0371 + (step % 7) * 0.0013)
            sent.append(keyboard.send(step % 2 == 0))
            step += 1
        keyboard.close()
    finally:
        host.terminate()
        host.wait()
        for process in load:
            process.terminate()
            process.join()
    lines = record(folder)
    swaps = []
    if args.watch:
        with open(os.path.join(folder, "watch.log"), encoding="utf-8") as f:
            swaps = [int(line.split()[1]) for line in f if line.startswith("swap ")]
    shutil.rmtree(folder, ignore_errors=True)
    ticks = [int(line[2]) for line in lines if line[0] == "tick"]
    start = ticks[0] + int(WARM_UP_S * 1e9)
    ticks = [t for t in ticks if start <= t <= start + args.seconds * 1e9]
    intervals = sorted((b - a) / 1e6 for a, b in zip(ticks, ticks[1:]))
    inputs = [int(line[3]) for line in lines if line[0] == "input" and line[1] == KEY_RETURN]
    # A frame's own time: from its tick to the end of the swap after it.
    frames = sorted((swaps[j] - t) / 1e6 for t in ticks
                    for j in [bisect.bisect_left(swaps, t)] if j < len(swaps))
    # Each input answers the earliest event sent before it that none has answered yet.
    delays, i = [], 0
    for stamp in inputs:
        while i + 1 < len(sent) and sent[i + 1] <= stamp:
            i += 1
        if i < len(sent) and sent[i] <= stamp:
            delays.append((stamp - sent[i]) / 1e6)
            i += 1
    return {"load": load_average, "rate": (len(ticks) - 1) / ((ticks[-1] - ticks[0]) / 1e9),
            "median": statistics.median(intervals), "p99": intervals[int(len(intervals) * 0.99)],
            "max": intervals[-1], "input": statistics.median(delays) if delays else float("nan"),
            "input_max": max(delays) if delays else float("nan"), "inputs": len(delays),
            "sent": len(sent), "frame": frames[int(len(frames) * 0.99)] if frames else float("nan")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--module", required=True, help="folder of the stamping tessival.so")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--compat", action="store_true", help="run on sdl12-compat")
    parser.add_argument("--watch", help="the sdl_watch library, to stamp the swaps too")
    args = parser.parse_args()
    # The host takes no relative folder from the loader's search path.
    args.host, args.module = os.path.abspath(args.host), os.path.abspath(args.module)
    args.watch = os.path.abspath(args.watch) if args.watch else None
    rows = []
    for loaded in (False, True):
        for pacing in ("steady", "classic"):
            print(f"Running the pacing benchmark: {pacing}, {'loaded' if loaded else 'idle'}...",
                  file=sys.stderr)
            rows.append((pacing, loaded, run_once(args, pacing, loaded)))
    busy_count = os.cpu_count() or 1
    print(f"\nFrame pacing ({'sdl12-compat' if args.compat else 'SDL 1.2'}, {args.seconds:g} s a row, "
          f"loaded: {busy_count} busy processes)")
    print(f"{'pacing':8} {'load':7} {'ticks/s':>8} {'median':>8} {'p99':>8} {'max':>8} "
          f"{'input':>8} {'input max':>10} {'frame p99':>10} {'loadavg before':>15}")
    for pacing, loaded, r in rows:
        print(f"{pacing:8} {'loaded' if loaded else 'idle':7} {r['rate']:8.2f} {r['median']:6.2f}ms "
              f"{r['p99']:6.2f}ms {r['max']:6.2f}ms {r['input']:6.2f}ms {r['input_max']:8.2f}ms {r['frame']:8.2f}ms {r['load']:15.1f}")
    print("\nTargets for steady:")
    for pacing, loaded, r in rows:
        if pacing != "steady":
            continue
        which = 1 if loaded else 0
        label = "loaded" if loaded else "idle"
        checks = [
            (f"100 ±{TARGETS['rate'][which]:g} ticks/s", abs(r["rate"] - 100) <= TARGETS["rate"][which],
             f"{r['rate']:.2f}"),
            (f"p99 <= {TARGETS['p99'][which]:g} ms", r["p99"] <= TARGETS["p99"][which], f"{r['p99']:.2f} ms"),
            (f"input median <= {TARGETS['input'][which]:g} ms", r["input"] <= TARGETS["input"][which],
             f"{r['input']:.2f} ms of {r['inputs']} presses"),
        ]
        for name, met, got in checks:
            print(f"  {label:7} {name:28} {got:>24}  {'met' if met else 'NOT MET'}")


if __name__ == "__main__":
    main()
