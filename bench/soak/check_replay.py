#!/usr/bin/env python3
"""Runs tobrix-replay on a script and checks its trace while it streams by.

    check_replay.py --replay PATH --archive FILE --script FILE --frames N
                    [--baseline-frame 10000] [--tolerance-percent 3]

The trace is read from the replay's standard output (--trace /dev/stdout) row by
row and never stored. Checked:

- every frame has its row, numbered 1 to N, with the hero present;
- the hero stands inside its walking area widened by what one frame can add (see
  ALLOWED below);
- nothing arrives on standard error (every error box of the program is written
  there as "error: ...") and the replay exits 0;
- resident memory near the end is within the tolerance of its value after the
  first baseline frames.

Memory is read from /proc/PID/status while the replay runs. The replay is never
more than one pipe (64 KiB) plus its stream buffer (8 KiB), about 1,700 rows,
ahead of the row being read, so the sample taken on reading row k is from a
frame between k and k + 1,700. The closing sample is taken END_MARGIN rows
before the last one, while frames are still running: the rows after it are only
written out once the window has been torn down.
"""

import argparse
import os
import subprocess
import sys
import tempfile
import time

# --- Where the hero may stand in a trace row ---------------------------------
#
# The walking area (X -45 .. 3855, Y 275 .. 500) is enforced at the start of each
# frame, on the position the previous frame left. A row shows that position after
# one frame's steps and collision push-backs, so it can lie outside by what one
# frame adds:
#
# Steps: at most one left (-3 X) and one right (+3 X); up at most two (-6 Y: a
# diagonal and the straight test both pass), down likewise (+6 Y).
# Push-backs: one per overlapped map object, -3 X with right held, +3 X with left
# held, +3 Y with up held while facing up/up-left/up-right, -3 Y with down held
# while facing down/down-left/down-right. The facing is one value, so at most one
# of the vertical push-backs acts, and a vertical step sets it: after an up step
# and no down step the vertical push-back can only be downward (+Y), after a down
# step only upward (-Y).
# Scene (the demo archive): hero 40 x 64; 33 trees of 110 x 154 side by side from
# X 262 to 3892, Y 237 to 391, so the hero overlaps at most two (at a seam);
# stones 64 x 40 at X 150..214, Y 360..400, never together with a tree.
#
# Left edge: nothing stands within reach of X -45, so only the left step: -48.
# Right edge: at X 3855 the hero overlaps tree 32 alone (the last seam, 3782, is
#   more than 40 pixels away); a pause frame with left held pushes it +3 without
#   a step: 3858. Further in, two trees push at most +6 from below 3782.
# Bottom: no object reaches below Y 400, so a hero starting near Y 500 is pushed
#   by nothing; two down steps: 506.
# Top: without a down step the upward change is at most the two up steps, or two
#   push-backs -6 when down is held with no step at all (a pause frame): 269.
#   With a down step in the frame the facing is downward, so the push-back is
#   upward: two up steps (-6), one down step (+3) and two trees (-6) give -9,
#   266. Two up steps need up held, so this needs up and down held together
#   (it happens when the left-right counter falls to 0 between the up and the
#   down tests), at a tree seam, at the top edge.
X_MIN, X_MAX = -48, 3858
Y_MAX = 506
Y_MIN = 269
Y_MIN_UP_AND_DOWN = 266
AREA = (-45, 3855, 275, 500)

ST_UP, ST_DOWN = 1, 2

END_MARGIN = 5000
PROFILE_EVERY = 100_000


def read_status(pid):
    """VmRSS and VmHWM of the process in KiB, or None when it is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            values = {}
            for line in f:
                key, _, rest = line.partition(":")
                if key in ("VmRSS", "VmHWM"):
                    values[key] = int(rest.split()[0])
            return values.get("VmRSS"), values.get("VmHWM")
    except (OSError, ValueError):
        return None, None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--replay", required=True)
    ap.add_argument("--archive", required=True)
    ap.add_argument("--script", required=True)
    ap.add_argument("--frames", type=int, required=True)
    ap.add_argument("--baseline-frame", type=int, default=10_000)
    ap.add_argument("--tolerance-percent", type=float, default=3.0)
    a = ap.parse_args()

    failures = []
    baseline_frame = min(a.baseline_frame, a.frames)
    end_frame = max(baseline_frame, a.frames - END_MARGIN)

    with tempfile.TemporaryFile(mode="w+b") as err:
        start = time.monotonic()
        proc = subprocess.Popen(
            [a.replay, "--archive", a.archive, "--script", a.script, "--trace", "/dev/stdout"],
            stdout=subprocess.PIPE, stderr=err, stdin=subprocess.DEVNULL)

        rows = 0
        expected = 1
        rss_base = rss_end = hwm_end = None
        profile = []
        worst = {"left": 0.0, "right": 0.0, "top": 0.0, "bottom": 0.0}
        at_worst = dict.fromkeys(worst, 0)
        outside = 0
        at_edge = {"left": 0, "right": 0, "top": 0, "bottom": 0}
        in_trees = 0
        bad_rows = []

        header = proc.stdout.readline()
        if not header.startswith(b"frame,lag,states,"):
            failures.append(f"unexpected trace header: {header[:80]!r}")
        for line in proc.stdout:
            rows += 1
            f = line.split(b",")
            try:
                frame = int(f[0])
                states = int(f[2])
                x = float(f[7])
                y = float(f[8])
            except (ValueError, IndexError):
                failures.append(f"row {rows}: unreadable {line[:80]!r}")
                break
            if frame != expected:
                failures.append(f"row {rows}: frame {frame}, expected {expected}")
                break
            expected += 1

            y_min = Y_MIN_UP_AND_DOWN if states & (ST_UP | ST_DOWN) == ST_UP | ST_DOWN else Y_MIN
            if x < X_MIN or x > X_MAX or y < y_min or y > Y_MAX:
                if len(bad_rows) < 10:
                    bad_rows.append(line.decode(errors="replace").strip())
            beyond = {
                "left": AREA[0] - x, "right": x - AREA[1],
                "top": AREA[2] - y, "bottom": y - AREA[3],
            }
            if max(beyond.values()) > 0:
                outside += 1
            for side, d in beyond.items():
                if d > worst[side]:
                    worst[side] = d
                    at_worst[side] = 0
                if d == worst[side] and d > 0:
                    at_worst[side] += 1
                if d >= 0:
                    at_edge[side] += 1
            if 222 < x < 3892 and y < 391:
                in_trees += 1

            if frame == baseline_frame:
                rss_base, _ = read_status(proc.pid)
            if frame == end_frame:
                rss_end, hwm_end = read_status(proc.pid)
            if frame % PROFILE_EVERY == 0 and frame <= end_frame:
                profile.append((frame, read_status(proc.pid)[0]))

        stopped = bool(failures)
        if stopped:  # the trace went wrong: the rest of the run would prove nothing
            proc.kill()
        proc.stdout.close()
        _, wait_status, usage = os.wait4(proc.pid, 0)
        proc.returncode = status = os.waitstatus_to_exitcode(wait_status)
        wall = time.monotonic() - start
        cpu = usage.ru_utime + usage.ru_stime
        err.seek(0)
        errors = err.read().decode(errors="replace")

    if status != 0 and not stopped:
        failures.append(f"tobrix-replay exited with status {status}")
    if rows != a.frames:
        failures.append(f"{rows} trace rows, expected {a.frames}")
    error_lines = [l for l in errors.splitlines() if l.strip()]
    if error_lines:
        failures.append(f"{len(error_lines)} line(s) on standard error, first: {error_lines[0]}")
    if bad_rows:
        failures.append("hero outside the walking area by more than one frame can take it:\n    "
                        + "\n    ".join(bad_rows))
    growth = None
    if rss_base is None or rss_end is None:
        failures.append("resident memory could not be sampled")
    else:
        growth = 100.0 * (rss_end - rss_base) / rss_base
        if abs(growth) > a.tolerance_percent:
            failures.append(f"resident memory changed by {growth:+.2f} % "
                            f"(limit {a.tolerance_percent} %)")

    print(f"frames:            {rows}")
    print(f"wall time:         {wall:.1f} s ({rows / wall:,.0f} frames/s, start-up included)")
    print(f"replay CPU time:   {cpu:.1f} s ({rows / max(cpu, 1e-9):,.0f} frames/s)")
    if rss_base is not None and rss_end is not None:
        print(f"resident memory:   {rss_base} KiB after {baseline_frame} frames, "
              f"{rss_end} KiB after {end_frame} frames ({growth:+.2f} %), peak {hwm_end} KiB")
    if profile:
        print("resident memory every %d frames (KiB): %s"
              % (PROFILE_EVERY, " ".join(str(r) for _, r in profile)))
    print("furthest outside:  " + ", ".join(
        f"{side} {worst[side]:g} px ({at_worst[side]} frames)" for side in worst))
    print(f"frames outside:    {outside}")
    print("frames on or past an edge: left %d, right %d, top %d, bottom %d; in the tree row %d"
          % (at_edge["left"], at_edge["right"], at_edge["top"], at_edge["bottom"], in_trees))
    print(f"error lines:       {len(error_lines)}")
    for f in failures:
        print(f"FAIL: {f}")
    print("soak: " + ("FAILED" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
