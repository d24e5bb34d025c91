#!/usr/bin/env python3
"""Side-by-side table of two builds' frame benchmarks.

Usage: compare.py BEFORE_BENCH AFTER_BENCH [--runs N]
       compare.py --saved BEFORE_OUT[,BEFORE_OUT...] AFTER_OUT[,AFTER_OUT...]

Runs both benchmark programs N times (default 2), alternating, so that the load of a shared
machine falls on both alike, and prints the median of each figure over the runs, with the ratios
to the bare Bullet hull pile measured in the same run of the same program.
"""
import argparse
import re
import statistics
import subprocess

FILTER = "BM_BareHulls|BM_Frame|BM_Level|BM_Start"  # the first only in older builds

# (label, benchmark, counter, reference benchmark for a ratio or None, budget)
ROWS = [
    ("bare hull pile falling 200 (ms)", "hulls/200", "median_ms", None, ""),
    ("bare hull pile falling 800 (ms)", "hulls/800", "median_ms", None, ""),
    ("falling 200, median", "BM_FrameFalling/200", "median_ms", "hulls/200", "<= 0.55x"),
    ("falling 200, p95 (ms)", "BM_FrameFalling/200", "p95_ms", None, ""),
    ("falling 800, median", "BM_FrameFalling/800", "median_ms", "hulls/800", "<= 0.5x"),
    ("falling 800, p95 (ms)", "BM_FrameFalling/800", "p95_ms", None, ""),
    ("settled 200, median", "BM_FrameSettled/200", "median_ms", "hulls/200", "<= 0.1x"),
    ("settled 200, p95 (ms)", "BM_FrameSettled/200", "p95_ms", None, ""),
    ("settled 800, median", "BM_FrameSettled/800", "median_ms", "hulls/800", "<= 0.1x"),
    ("settled 800, p95 (ms)", "BM_FrameSettled/800", "p95_ms", None, ""),
    ("200 piles asleep within 5 s (of 10)", "BM_FrameSettled/200", "asleep_5s", None, "10"),
    ("200 time to sleep, median seed (s)", "BM_FrameSettled/200", "sleep_median_s", None, ""),
    ("200 time to sleep, worst seed (s)", "BM_FrameSettled/200", "sleep_max_s", None, "<= 5"),
    ("800 time to sleep, worst seed (s)", "BM_FrameSettled/800", "sleep_max_s", None, ""),
    ("200 pile height, 90th pct (m)", "BM_FrameSettled/200", "height", None, ""),
    ("200 mean slide (m)", "BM_FrameSettled/200", "slide", None, ""),
    ("200 share turned over", "BM_FrameSettled/200", "turned", None, ""),
    ("200 escapes (all seeds)", "BM_FrameSettled/200", "escapes", None, "0"),
    ("800 pile height, 90th pct (m)", "BM_FrameSettled/800", "height", None, ""),
    ("800 escapes (all seeds)", "BM_FrameSettled/800", "escapes", None, "0"),
    ("dragging through 200, median (ms)", "BM_FrameDragging/200", "median_ms", None, ""),
    ("dragging through 200, awake", "BM_FrameDragging/200", "awake", None, ""),
    ("stage 198 picking frame, median (ms)", "BM_LevelPicking/6", "median_ms", None, "<= 1.5"),
    ("stage 198 picking frame, p95 (ms)", "BM_LevelPicking/6", "p95_ms", None, ""),
    ("stage 198 awake per pick, median", "BM_LevelPicking/6", "awake_per_pick", None, "few dozen"),
    ("stage 198 awake per pick, most", "BM_LevelPicking/6", "awake_per_pick_max", None, ""),
    ("stage 198 time to sleep (s)", "BM_LevelPicking/6", "sleep_s", None, "<= 5"),
    ("stage 198 level build (ms)", "BM_LevelBuild", "median_ms", None, "<= 15"),
    ("start to interactive home (ms)", "BM_StartToHome", "median_ms", None, "<= 100"),
    ("stage 198 peak memory headless (MB)", "BM_LevelMemory", "peak_mb", None, "<= 40"),
]

LINE = re.compile(r"^(BM_\S+?)(?:/iterations:\d+)?(?:/manual_time)?\s.*?\d+\s+((?:\w+=\S+\s*)+)$")


def run(program):
    return parse(subprocess.run([program, "--benchmark_filter=" + FILTER], capture_output=True, text=True).stdout)


def parse(out):
    figures = {}
    for line in out.splitlines():
        match = LINE.match(line.strip())
        if not match:
            continue
        counters = {}
        for pair in match.group(2).split():
            key, value = pair.split("=", 1)
            number = re.match(r"[-+0-9.eE]+", value)
            if number:
                scale = {"k": 1e3, "M": 1e6, "m": 1e-3, "u": 1e-6}.get(value[number.end():number.end() + 1], 1)
                counters[key] = float(number.group(0)) * scale
        figures[match.group(1)] = counters
    return figures


def bare_hulls(figures, n):
    """The bare hull pile's median: its own row in older builds, stepped beside ours in newer ones."""
    own = figures.get(f"BM_BareHullsFalling/{n}", {}).get("median_ms")
    return own if own is not None else figures.get(f"BM_FrameFalling/{n}", {}).get("hulls_median_ms")


def figure(figures, bench, counter):
    if bench.startswith("hulls/"):
        return bare_hulls(figures, bench.split("/")[1])
    return figures.get(bench, {}).get(counter)


def value(runs, bench, counter, reference):
    values = []
    for figures in runs:
        v = figure(figures, bench, counter)
        if v is None:
            continue
        if reference:
            base = figure(figures, reference, "median_ms")
            if not base:
                continue
            v = v / base
        values.append(v)
    return statistics.median(values) if values else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--saved", action="store_true",
                        help="BEFORE and AFTER are comma-separated files of earlier runs' output")
    args = parser.parse_args()
    before, after = [], []
    if args.saved:
        before = [parse(open(f).read()) for f in args.before.split(",")]
        after = [parse(open(f).read()) for f in args.after.split(",")]
    for _ in range(0 if args.saved else args.runs):
        after.append(run(args.after))
        before.append(run(args.before))
    print(f"{'figure':40} {'before':>10} {'after':>10} {'budget':>10}")
    for label, bench, counter, reference, budget in ROWS:
        cells = []
        for runs in (before, after):
            v = value(runs, bench, counter, reference)
            cells.append("-" if v is None else (f"{v:.3f}x" if reference else f"{v:.3f}"))
        print(f"{label:40} {cells[0]:>10} {cells[1]:>10} {budget:>10}")


if __name__ == "__main__":
    main()
