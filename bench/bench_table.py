#!/usr/bin/env python3
"""bench_table.py: prints the frame-path benchmark table from Google Benchmark JSON files.

Each file is one run of one benchmark binary (stand-in GL, real GL), every row repeated. A row's
figure is the median of its repetitions, shown with their spread, and every ratio compares the
medians of rows of the same file: a row's time over the time of SDL's blit at the same size and
pitch, and over the memcpy and memcmp floors at the same size. Below the table it says which
targets the run meets, and whether all are. It only reports: the exit status is 0 whatever the
figures are.
"""
import json
import sys

# (row, pitch kind, limit on the named ratio, ratio, what the target says)
COST_TARGETS = [
    ("upload_unchanged", "width", 0.25, "sdl", "unchanged frame <= 0.25 x SDL blit"),
    ("upload_unchanged", "width", 3.0, "memcmp", "unchanged frame <= 3 x memcmp floor"),
    ("upload_unchanged", "pow2", 0.25, "sdl", "unchanged frame <= 0.25 x SDL blit (power-of-two pitch)"),
    ("upload_unchanged", "pow2", 3.0, "memcmp", "unchanged frame <= 3 x memcmp floor (power-of-two pitch)"),
    ("upload_every_band", "width", 1.0, "sdl", "every band changed <= 1.0 x SDL blit"),
    ("convertFrame", "width", 1 / 1.3, "sdl", "convertFrame at least 1.3 x SDL blit throughput"),
]

ROW_ORDER = ["convertFrame", "sdl_blit", "upload_unchanged", "upload_one_band", "upload_every_band",
             "upload_new_palette", "upload_same_palette", "upload_whole_texture"]


def load(path):
    """Returns the context and {(row, size, pitch or None): median entry}.

    Each median entry also holds "spread": its slowest repetition minus its fastest, over the
    median. A row run only once is its own median, with no spread.
    """
    with open(path) as f:
        data = json.load(f)
    rows, times = {}, {}
    for entry in data.get("benchmarks", []):
        aggregate = entry.get("aggregate_name")
        if aggregate not in (None, "median") or entry.get("error_occurred"):
            continue
        parts = entry["run_name"].split("/")
        key = (parts[0], parts[1], int(parts[2][len("pitch"):]) if len(parts) > 2 else None)
        if aggregate is None:
            times.setdefault(key, []).append(seconds(entry))
        if aggregate == "median" or key not in rows:
            rows[key] = entry
    for key, t in times.items():
        if len(t) > 1:
            rows[key]["spread"] = (max(t) - min(t)) / seconds(rows[key])
    return data.get("context", {}), rows


def repetitions(rows):
    counts = sorted({entry.get("repetitions", 1) for entry in rows.values()})
    return "/".join(str(count) for count in counts) if counts else "0"


def seconds(entry):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry.get("time_unit", "ns")]
    return entry["real_time"] * scale


def size_key(size):
    w, h = size.split("x")
    return int(w) * int(h)


def ratio(rows, entry, ref_key):
    ref = rows.get(ref_key)
    return seconds(entry) / seconds(ref) if ref else None


def fmt(value, spec):
    return format(value, spec) if value is not None else "-"


def spread(entry):
    return f"{entry['spread'] * 100:.0f}%" if "spread" in entry else "-"


def print_table(title, context, rows):
    print(f"\n{title}")
    extra = ", ".join(f"{k} {context[k]}" for k in ("gl", "LP_NUM_THREADS") if k in context)
    if extra:
        print(f"  ({extra})")
    print(f"  Medians of {repetitions(rows)} repetitions; spread: slowest minus fastest repetition,"
          " over the median")
    header = (f"  {'size':<10}{'pitch':>6}  {'row':<22}{'time us':>10}{'spread':>8}{'out MB/s':>10}"
              f"{'x SDL':>8}{'x memcpy':>10}{'x memcmp':>10}{'texels B/upload':>17}")
    print(header)
    print("  " + "-" * (len(header) - 2))
    sizes = sorted({k[1] for k in rows}, key=size_key)
    for size in sizes:
        pitches = sorted({k[2] for k in rows if k[1] == size and k[2] is not None})
        for pitch in pitches:
            for row in ROW_ORDER:
                entry = rows.get((row, size, pitch))
                if not entry:
                    continue
                texels = entry.get("texel_bytes")
                print(f"  {size:<10}{pitch:>6}  {row:<22}{seconds(entry) * 1e6:>10.1f}"
                      f"{spread(entry):>8}"
                      f"{entry.get('bytes_per_second', 0) / 1e6:>10.0f}"
                      f"{fmt(ratio(rows, entry, ('sdl_blit', size, pitch)), '.3f'):>8}"
                      f"{fmt(ratio(rows, entry, ('memcpy', size, None)), '.2f'):>10}"
                      f"{fmt(ratio(rows, entry, ('memcmp', size, None)), '.2f'):>10}"
                      f"{fmt(texels, '.0f'):>17}")
        for floor in ("memcpy", "memcmp"):
            entry = rows.get((floor, size, None))
            if entry:
                print(f"  {size:<10}{'':>6}  {floor + ' floor':<22}{seconds(entry) * 1e6:>10.1f}"
                      f"{spread(entry):>8}"
                      f"{entry.get('bytes_per_second', 0) / 1e6:>10.0f}")


def width_of(size):
    return int(size.split("x")[0])


def cost_targets(rows):
    lines = []
    sizes = sorted({k[1] for k in rows}, key=size_key)
    for row, pitch_kind, limit, against, text in COST_TARGETS:
        for size in sizes:
            pitches = [k[2] for k in rows if k[0] == row and k[1] == size]
            for pitch in pitches:
                if (pitch == width_of(size)) != (pitch_kind == "width"):
                    continue
                ref = ("sdl_blit", size, pitch) if against == "sdl" else (against, size, None)
                value = ratio(rows, rows[(row, size, pitch)], ref)
                if value is None:
                    continue
                verdict = "met" if value <= limit else "NOT met"
                lines.append(f"  {verdict:<8}{text} at {size}: {value:.3f} (limit {limit:.3f})")
    return lines


def texel_targets(rows):
    lines = []
    for (row, size, pitch), entry in sorted(rows.items(), key=lambda item: (item[0][0], size_key(item[0][1]))):
        sent = entry.get("texel_bytes")
        if sent is None:
            continue
        if row == "upload_unchanged":
            verdict = "met" if sent == 0 else "NOT met"
            lines.append(f"  {verdict:<8}real GL, unchanged frame sends no texels at {size} pitch {pitch}: {sent:.0f} B")
        if row == "upload_one_band" and size == "320x200":
            band = 8 * pitch * 2
            verdict = "met" if sent == band else "NOT met"
            lines.append(f"  {verdict:<8}real GL, one-band change at 320x200 pitch {pitch} sends one 8-row band"
                         f" ({band} B): {sent:.0f} B")
    return lines


def main(argv):
    if len(argv) < 2:
        print("usage: bench_table.py STAND_IN_JSON [REAL_GL_JSON]", file=sys.stderr)
        return 2
    context, stand_in = load(argv[1])
    print_table("Frame path, OpenGL going to the recording stand-in (the host's CPU work alone)", context, stand_in)
    targets = cost_targets(stand_in)
    if len(argv) > 2:
        gl_context, real = load(argv[2])
        if real:
            print_table("Uploads with real OpenGL in an SDL window on Xvfb", gl_context, real)
            targets += texel_targets(real)
        else:
            print("\nUploads with real OpenGL: no rows (see the message above)")
    print("\nTargets, from the medians (pitch = frame width unless said; ratios are times, lower is cheaper)")
    for line in targets:
        print(line)
    missed = sum(1 for line in targets if line.lstrip().startswith("NOT met"))
    if not targets:
        print("No target could be judged: rows are missing")
    elif missed:
        print(f"{missed} of {len(targets)} targets NOT met")
    else:
        print(f"Every target met ({len(targets)})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
