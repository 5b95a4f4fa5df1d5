#!/usr/bin/env python3
"""Writes a long random replay script for tobrix-replay.

    make_script.py FRAMES [SEED] > script.txt

Every step holds a random combination of keys for a random number of frames with a
random lag. The generator is its own (splitmix64), so a seed gives the same script
on every machine and every Python version.

- Keys: each of the four directions is held with probability 0.45, through one or
  two of its three keys (arrow, letter, keypad), so single directions, diagonals,
  opposite pairs and all four at once all come up; Z, X and Space (which steer
  nothing) are added now and then. Escape never appears: it would end the run.
- Lag: 1 to 100 milliseconds, uniform.
- Length: 2 to 400 frames, spread evenly over the logarithm, so short taps and long
  walks (up to 1200 pixels, a third of the walking area) are both common.
"""

import math
import sys

MASK = (1 << 64) - 1


class SplitMix64:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def uniform(self):
        """A double in [0, 1)."""
        return (self.next() >> 11) / float(1 << 53)

    def below(self, n):
        """An integer in [0, n)."""
        return int(self.uniform() * n)


DIRECTIONS = (
    ("Left", "H", "Numpad4"),
    ("Right", "L", "Numpad6"),
    ("Up", "K", "Numpad8"),
    ("Down", "J", "Numpad2"),
)
NEUTRAL_KEYS = ("Z", "X", "Space")

MIN_FRAMES, MAX_FRAMES = 2, 400
MIN_LAG, MAX_LAG = 1, 100


def step_keys(rng):
    keys = []
    for names in DIRECTIONS:
        if rng.uniform() < 0.45:
            first = rng.below(3)
            keys.append(names[first])
            if rng.uniform() < 0.2:  # the same direction through a second key
                keys.append(names[(first + 1 + rng.below(2)) % 3])
    for name in NEUTRAL_KEYS:
        if rng.uniform() < 0.1:
            keys.append(name)
    order = list(range(len(keys)))
    for i in range(len(order) - 1, 0, -1):  # Fisher-Yates: key order varies too
        j = rng.below(i + 1)
        order[i], order[j] = order[j], order[i]
    return "+".join(keys[i] for i in order) if keys else "-"


def step_frames(rng):
    lo, hi = math.log(MIN_FRAMES), math.log(MAX_FRAMES + 1)
    return min(MAX_FRAMES, int(math.exp(lo + (hi - lo) * rng.uniform())))


def write_script(out, total, seed):
    rng = SplitMix64(seed)
    out.write(f"# {total} frames of random keys and lags, seed {seed}\n")
    left = total
    while left > 0:
        frames = min(left, step_frames(rng))
        keys = step_keys(rng)
        lag = MIN_LAG + rng.below(MAX_LAG - MIN_LAG + 1)
        out.write(f"{frames} {keys} {lag}\n")
        left -= frames


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("usage: make_script.py FRAMES [SEED]\n")
        return 2
    try:
        total = int(argv[1])
        seed = int(argv[2]) if len(argv) == 3 else 1
    except ValueError:
        sys.stderr.write("make_script.py: FRAMES and SEED must be integers\n")
        return 2
    if total <= 0:
        sys.stderr.write("make_script.py: FRAMES must be positive\n")
        return 2
    write_script(sys.stdout, total, seed)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
