#!/usr/bin/env python3
"""picture_filter_table.py: prints the picture filters' draw cost from Google Benchmark JSON.

Reads one run of bench_picture_filter: a row per filter and window size, for a frame uploaded
once and for one that changes every frame, the median of the repetitions where there are
some, each filter's cost over linear's at the same size and frame, then whether sharp stays
within twice linear's cost in both. Exit status: 1 when that target is missed, 0 otherwise.
"""
import sys

from bench_table import load, seconds

SHARP_LIMIT = 2.0


def filter_rows(path):
    """{(filter, size): seconds per frame}, medians where there are some."""
    context, rows = load([path])
    return context, {(row[len("draw_"):], size): seconds(entry) for (row, size, _), entry in rows.items()}


def main(argv):
    if len(argv) != 2:
        print("usage: picture_filter_table.py JSON", file=sys.stderr)
        return 2
    context, rows = filter_rows(argv[1])
    print(f"\nPicture filters: draw cost per frame of a 320x200 frame, real OpenGL "
          f"({context.get('gl', '?')}, LP_NUM_THREADS={context.get('LP_NUM_THREADS', '?')})")
    if not rows:
        print("  no rows (see the message above)")
        return 0
    print(f"  {'window':<11}{'frame':<10}{'filter':<10}{'us/frame':>10}{'x linear':>10}")
    sizes = sorted({size for _, size in rows}, key=lambda s: int(s.split("x")[0]) * int(s.split("x")[1]))
    verdicts = []
    for size in sizes:
        for frame, suffix in (("still", ""), ("changing", "_changing")):
            linear = rows.get(("linear" + suffix, size))
            for name in ("linear", "nearest", "sharp"):
                cost = rows.get((name + suffix, size))
                if cost is None:
                    continue
                times = f"{cost / linear:.2f}" if linear else "-"
                print(f"  {size:<11}{frame:<10}{name:<10}{cost * 1e6:>10.0f}{times:>10}")
            sharp = rows.get(("sharp" + suffix, size))
            if linear and sharp:
                verdict = "met" if sharp / linear <= SHARP_LIMIT else "NOT met"
                verdicts.append(f"  {verdict:<8}sharp <= {SHARP_LIMIT:g} x linear at {size}, {frame} frame: "
                                f"{sharp / linear:.2f}")
    print("\nTargets")
    for line in verdicts:
        print(line)
    return 1 if any(line.lstrip().startswith("NOT met") for line in verdicts) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
