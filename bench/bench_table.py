#!/usr/bin/env python3
"""bench_table.py: prints the frame-path benchmark tables from Google Benchmark JSON files and
judges the targets.

usage: bench_table.py --stand-in JSON... [--real-gl JSON...]

Each JSON file is one run of a benchmark binary (stand-in GL, real GL), every row repeated; the
files given for one binary are read as one run. A row's figure is the median of its
repetitions, shown with their spread, and every ratio compares medians of the same binary: a
row's time over the time of SDL's blit at the same size and pitch, and over the floors (memcpy
of the texels, memcmp of the frame, reading the frame and writing the texels with no lookup) at
the same size. Below the tables it says which conversion path ran, and for each target whether
it is met, missed, or could not be judged on this machine. Exit status: 1 when a judged target
is missed, 0 otherwise.
"""
import json
import sys

ROW_ORDER = ["convertFrame", "convert_reference", "convert_sse2", "convert_avx512vbmi",
             "placement_sse2", "placement_sse2_default", "sdl_blit", "upload_unchanged", "upload_one_band", "upload_every_band",
             "upload_new_palette", "upload_same_palette", "upload_whole_texture"]
FLOORS = [("readwrite", "floor: read+write"), ("memcpy", "floor: memcpy"), ("memcmp", "floor: memcmp")]

SSE2_LIMIT = 1 / 1.3  # convertFrame at least 1.3 x SDL blit throughput
PLACEMENT_LIMIT = 1.05  # the slowest placed copy over the fastest

# (row, pitch kind, limit, against, what the target says): judged on the path that ran.
COST_TARGETS = [
    ("upload_unchanged", "width", 0.25, "sdl", "unchanged frame <= 0.25 x SDL blit"),
    ("upload_unchanged", "width", 3.0, "memcmp", "unchanged frame <= 3 x memcmp floor"),
    ("upload_unchanged", "pow2", 0.25, "sdl", "unchanged frame <= 0.25 x SDL blit (power-of-two pitch)"),
    ("upload_unchanged", "pow2", 3.0, "memcmp", "unchanged frame <= 3 x memcmp floor (power-of-two pitch)"),
    ("upload_every_band", "width", 1.0, "sdl", "every band changed <= 1.0 x SDL blit"),
    ("convertFrame", "width", SSE2_LIMIT, "sdl", "convertFrame <= 0.77 x SDL blit"),
    ("convert_sse2", "width", SSE2_LIMIT, "sdl", "SSE2 path <= 0.77 x SDL blit"),
]
# Judged only where the path that ran is the AVX-512 VBMI one.
VBMI_TARGETS = [
    ("convertFrame", "width", 0.15, "sdl", "AVX-512 VBMI: convertFrame <= 0.15 x SDL blit"),
    ("convertFrame", "width", 1.3, "readwrite", "AVX-512 VBMI: convertFrame <= 1.3 x read+write floor"),
    ("upload_every_band", "width", 0.35, "sdl", "AVX-512 VBMI: every band changed <= 0.35 x SDL blit"),
]
PADS = [0, 16, 32, 48]
# The placed copies: built with the path's alignment flags (judged), and with the compiler's
# default alignment (shown only, to say what the flags take away here).
PLACED_KINDS = {"placement_sse2": "aligned", "placement_sse2_default": "default"}


def seconds(entry):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry.get("time_unit", "ns")]
    return entry["real_time"] * scale


def load(paths):
    """Returns the context of the first file and {(row, size, pitch or None): median entry}.

    Each median entry also holds "spread": its slowest repetition minus its fastest, over the
    median. A row run only once is its own median, with no spread.
    """
    context, rows, times = {}, {}, {}
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = context or data.get("context", {})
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
    return context, rows


def repetitions(rows):
    counts = sorted({entry.get("repetitions", 1) for entry in rows.values()})
    return "/".join(str(count) for count in counts) if counts else "0"


def size_key(size):
    w, h = size.split("x")
    return int(w) * int(h)


def width_of(size):
    return int(size.split("x")[0])


def ref_key(against, size, pitch):
    return ("sdl_blit", size, pitch) if against == "sdl" else (against, size, None)


def ratio_of(rows, time, ref):
    entry = rows.get(ref)
    return time / seconds(entry) if entry else None


def fmt(value, spec):
    return format(value, spec) if value is not None else "-"


def spread(entry):
    return f"{entry['spread'] * 100:.0f}%" if "spread" in entry else "-"


def placed_times(entry):
    """{pad: seconds per frame} of a placement row, from its per-copy medians."""
    return {pad: entry[f"pad{pad}_ns"] * 1e-9 for pad in PADS if f"pad{pad}_ns" in entry}


def print_line(rows, size, pitch, name, time, entry, own_spread=True):
    texels = entry.get("texel_bytes")
    w, h = size.split("x")
    mbps = int(w) * int(h) * 2 / time / 1e6
    shown_spread = spread(entry) if own_spread else "-"
    print(f"  {size:<10}{pitch if pitch else '':>6}  {name:<34}{time * 1e6:>10.1f}{shown_spread:>8}{mbps:>10.0f}"
          f"{fmt(ratio_of(rows, time, ('sdl_blit', size, pitch)), '.3f') if pitch else '':>8}"
          f"{fmt(ratio_of(rows, time, ('readwrite', size, None)), '.2f'):>8}"
          f"{fmt(ratio_of(rows, time, ('memcpy', size, None)), '.2f'):>10}"
          f"{fmt(ratio_of(rows, time, ('memcmp', size, None)), '.2f'):>10}"
          f"{fmt(texels, '.0f'):>17}")


def print_table(title, context, rows):
    print(f"\n{title}")
    extra = ", ".join(f"{k} {context[k]}" for k in ("gl", "LP_NUM_THREADS", "convert_path") if context.get(k))
    if extra:
        print(f"  ({extra})")
    print(f"  Medians of {repetitions(rows)} repetitions; spread: slowest minus fastest repetition,"
          " over the median")
    header = (f"  {'size':<10}{'pitch':>6}  {'row':<34}{'time us':>10}{'spread':>8}{'out MB/s':>10}"
              f"{'x SDL':>8}{'x r+w':>8}{'x memcpy':>10}{'x memcmp':>10}{'texels B/upload':>17}")
    print(header)
    print("  " + "-" * (len(header) - 2))
    for size in sorted({k[1] for k in rows}, key=size_key):
        for pitch in sorted({k[2] for k in rows if k[1] == size and k[2] is not None}):
            for row in ROW_ORDER:
                entry = rows.get((row, size, pitch))
                if not entry:
                    continue
                if row in PLACED_KINDS:
                    for pad, time in placed_times(entry).items():
                        offset = int(entry.get(f"pad{pad}_offset", -1))
                        name = f"sse2 {PLACED_KINDS[row]} pad {pad} (at {offset} mod 64)"
                        print_line(rows, size, pitch, name, time, entry, False)
                    continue
                print_line(rows, size, pitch, row, seconds(entry), entry)
        for floor, name in FLOORS:
            entry = rows.get((floor, size, None))
            if entry:
                print_line(rows, size, None, name, seconds(entry), entry)


def judge(rows, targets):
    """(verdict, text) pairs for every target at every size its rows have."""
    lines = []
    for row, pitch_kind, limit, against, text in targets:
        for size in sorted({k[1] for k in rows if k[0] == row}, key=size_key):
            for pitch in sorted(k[2] for k in rows if k[0] == row and k[1] == size):
                if (pitch == width_of(size)) != (pitch_kind == "width"):
                    continue
                value = ratio_of(rows, seconds(rows[(row, size, pitch)]), ref_key(against, size, pitch))
                if value is None:
                    continue
                verdict = "met" if value <= limit else "NOT met"
                lines.append((verdict, f"{text} at {size}: {value:.3f} (limit {limit:.3f})"))
    return lines


def placement_targets(rows):
    lines = []
    for (row, size, pitch), entry in sorted(rows.items(), key=lambda item: size_key(item[0][1])):
        if row != "placement_sse2":
            continue
        times = placed_times(entry)
        if len(times) < 2:
            continue
        slowest, fastest = max(times.values()), min(times.values())
        verdict = "met" if slowest / fastest <= PLACEMENT_LIMIT else "NOT met"
        lines.append((verdict, f"SSE2 copies placed at pads {'/'.join(map(str, times))} within 5 % at {size}: "
                               f"slowest {slowest / fastest:.3f} x fastest (limit {PLACEMENT_LIMIT:.3f})"))
        sdl = rows.get(("sdl_blit", size, pitch))
        if sdl:
            worst = slowest / seconds(sdl)
            verdict = "met" if worst <= SSE2_LIMIT else "NOT met"
            lines.append((verdict, f"SSE2 path <= 0.77 x SDL blit in every placement at {size}: slowest copy "
                                   f"{worst:.3f} (limit {SSE2_LIMIT:.3f})"))
    return lines


def vbmi_targets(context, rows):
    path = context.get("convert_path", "?")
    if path == "avx512vbmi":
        return judge(rows, VBMI_TARGETS)
    if context.get("avx512vbmi") == "yes":
        why = f"the path that ran is {path}, forced by TESSIVAL_CONVERT"
    else:
        why = "this processor has no AVX-512 VBMI"
    return [("could not be judged", f"{text.split(': ', 1)[1]} ({why})") for _, _, _, _, text in VBMI_TARGETS]


def texel_targets(rows):
    lines = []
    for (row, size, pitch), entry in sorted(rows.items(), key=lambda item: (item[0][0], size_key(item[0][1]))):
        sent = entry.get("texel_bytes")
        if sent is None:
            continue
        if row == "upload_unchanged":
            verdict = "met" if sent == 0 else "NOT met"
            lines.append((verdict, f"real GL, unchanged frame sends no texels at {size} pitch {pitch}: {sent:.0f} B"))
        if row == "upload_one_band" and size == "320x200":
            band = 8 * pitch * 2
            verdict = "met" if sent == band else "NOT met"
            lines.append((verdict, f"real GL, one-band change at 320x200 pitch {pitch} sends one 8-row band"
                                   f" ({band} B): {sent:.0f} B"))
    return lines


def path_line(context):
    path = context.get("convert_path", "?")
    forced = context.get("convert_forced")
    how = f"TESSIVAL_CONVERT={forced}" if forced else "the best this processor has"
    return f"Conversion path that ran: {path} ({how}; AVX-512 VBMI on this processor: {context.get('avx512vbmi', '?')})"


def split_args(argv):
    files, label = {"--stand-in": [], "--real-gl": []}, None
    for arg in argv:
        if arg in files:
            label = arg
        elif label:
            files[label].append(arg)
        else:
            return None
    return files


def main(argv):
    files = split_args(argv[1:])
    if not files or not files["--stand-in"]:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    context, stand_in = load(files["--stand-in"])
    print_table("Frame path, OpenGL going to the recording stand-in (the host's CPU work alone)", context, stand_in)
    targets = judge(stand_in, COST_TARGETS) + placement_targets(stand_in)
    targets += vbmi_targets(context, stand_in)
    if files["--real-gl"]:
        gl_context, real = load(files["--real-gl"])
        if real:
            print_table("Uploads with real OpenGL in an SDL window on Xvfb", gl_context, real)
            targets += texel_targets(real)
        else:
            print("\nUploads with real OpenGL: no rows (see the message above)")
    print(f"\n{path_line(context)}")
    print("Targets, from the medians (pitch = frame width unless said; ratios are times, lower is cheaper)")
    for verdict, text in targets:
        print(f"  {verdict:<9}{text}" if verdict != "could not be judged" else f"  {verdict}: {text}")
    judged = [verdict for verdict, _ in targets if verdict != "could not be judged"]
    missed = judged.count("NOT met")
    unjudged = len(targets) - len(judged)
    tail = f"; {unjudged} could not be judged here" if unjudged else ""
    if not judged:
        print("No target could be judged: rows are missing")
    elif missed:
        print(f"{missed} of {len(judged)} judged targets NOT met{tail}")
    else:
        print(f"Every judged target met ({len(judged)}){tail}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
