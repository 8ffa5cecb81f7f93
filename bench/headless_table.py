#!/usr/bin/env python3
"""headless_table.py: prints the headless replay speed from bench_headless's Google Benchmark JSON.

One row per run kind (the replay alone, and with --expect-hashes): the median of the
repetitions' ticks per second, their spread, the seconds a minute of play (6000 ticks) takes
to check, and whether the target of 5,000 ticks a second is met. Exit status 1 when it is
missed, 2 when the file holds no figures.
"""
import json
import statistics
import sys

TARGET = 5000


def main(argv):
    if len(argv) != 2:
        print("usage: headless_table.py JSON", file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    rates = {}
    for run in runs:
        if run.get("run_type") == "iteration" and "ticks_per_s" in run:
            rates.setdefault(run["run_name"].split("/")[1], []).append(run["ticks_per_s"])
    if not rates:
        print("headless_table.py: no ticks_per_s in " + argv[1], file=sys.stderr)
        return 2
    missed = False
    print("\nHeadless replay of the bundled game's shipped recording (320x200, the real host):")
    print(f"  {'run':<22}{'ticks/s':>10}{'spread':>18}{'a minute in':>13}  target >= {TARGET}")
    for name, values in rates.items():
        median = statistics.median(values)
        spread = f"{min(values):.0f}-{max(values):.0f}"
        print(f"  {name:<22}{median:>10.0f}{spread:>18}{6000 / median:>11.2f} s  "
              f"{'met' if median >= TARGET else 'MISSED'}")
        missed = missed or median < TARGET
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
