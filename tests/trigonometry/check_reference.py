#!/usr/bin/python3
"""Checks diadim's sine and cosine against a high-precision reference.

Feeds angles to print_values (the correctly rounded sine and cosine that
every build uses) and compares each result, bit for bit, with the double
nearest to the exact value, worked out with mpmath. The angles:

  - the arrow angles of a grid in degrees, each turned into radians as the
    geometry does it: (degrees * 3.1415926) / 180;
  - random doubles of every magnitude up to the largest double, and the
    doubles that lie closest to multiples of pi/2 (where the argument
    reduction has the least room).

    check_reference.py --program build/debug/tests/print_trigonometry \
        [--from -360] [--to 360] [--step 0.001] [--random 20000] [--seed 9]

Needs Debian's python3-mpmath (scripts/install-deps.sh installs it), hence
Debian's own interpreter. The last line says how many values were checked
and how many were wrong.
"""

import argparse
import math
import random
import subprocess
import sys
from decimal import Decimal

try:
    import mpmath
except ImportError:
    sys.exit("check_reference.py: mpmath is missing; run scripts/install-deps.sh")

# The doubles that lie closest to a multiple of pi/2, and a few more that
# C libraries have got wrong.
HARD_ARGUMENTS = [
    float.fromhex("0x1.6AC5B262CA1FFp+849"),
    float.fromhex("0x1.7E43C8800759Cp+996"),
    float.fromhex("0x1.8EBE684320386p+2"),
    float.fromhex("0x1.921FB54442D18p+0"),
    float.fromhex("0x1.921FB54442D18p+1"),
    float.fromhex("0x1.921FB54442D18p-1"),
    float.fromhex("0x1.921FB54442D18p+2"),
    float.fromhex("0x1.2D97C7F3321D2p+1"),
    1e22,
    2.0**1023 * (2 - 2.0**-52),
    2.0**-27,
    2.0**-26,
]


def nearest_double(value):
    """The double nearest to the mpf `value`, or None when `value` lies too
    close to the midpoint of two doubles to tell at its precision."""
    sign, man, exp, bc = value._mpf_
    if man == 0:
        return -0.0 if sign else 0.0
    top = exp + bc - 1  # value lies in [2^top, 2^(top+1))
    bits = 53 if top >= -1022 else 53 - (-1022 - top)  # fewer for a subnormal
    shift = bc - bits
    if shift <= 0:
        result = math.ldexp(man, exp)
    else:
        kept = man >> shift
        dropped = man & ((1 << shift) - 1)
        half = 1 << (shift - 1)
        # mpmath's result is within a few units of its last place of the
        # exact value; demand a wider distance from the midpoint.
        if abs(dropped - half) <= 16:
            return None
        if dropped > half:
            kept += 1
        result = math.ldexp(kept, exp + shift)
    return -result if sign else result


def reference(x):
    """The correctly rounded sine and cosine of the double `x`."""
    magnitude = max(0, math.frexp(x)[1])
    precision = 200 + magnitude  # room for reducing a large x by pi/2
    while True:
        with mpmath.workprec(precision):
            exact = mpmath.mpf(x)
            sine = nearest_double(mpmath.sin(exact))
            cosine = nearest_double(mpmath.cos(exact))
        if sine is not None and cosine is not None:
            return sine, cosine
        precision *= 2


def angles(arguments):
    # Degrees as the command line spells them, read as the program reads
    # them: the double nearest to the decimal.
    start = Decimal(arguments.start)
    step = Decimal(arguments.step)
    count = int((Decimal(arguments.to) - start) / step) + 1
    for i in range(count):
        degrees = float(start + i * step)
        yield (degrees * 3.1415926) / 180
    rng = random.Random(arguments.seed)
    for _ in range(arguments.random):
        yield math.ldexp(0.5 + rng.random() / 2, rng.randint(-30, 1024)) * rng.choice((1, -1))
    for x in HARD_ARGUMENTS:
        yield x
        yield -x


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--from", dest="start", default="-360")
    parser.add_argument("--to", default="360")
    parser.add_argument("--step", default="0.001")
    parser.add_argument("--random", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=9)
    arguments = parser.parse_args()

    inputs = list(angles(arguments))
    run = subprocess.run([arguments.program], input="".join(x.hex() + "\n" for x in inputs),
                         capture_output=True, text=True, check=True)
    lines = run.stdout.splitlines()
    if len(lines) != len(inputs):
        sys.exit(f"check_reference.py: {len(lines)} lines for {len(inputs)} angles")

    wrong = 0
    for x, line in zip(inputs, lines):
        read, sine, cosine = (float.fromhex(field) for field in line.split())
        if read != x:
            sys.exit(f"check_reference.py: {x.hex()} came back as {read.hex()}")
        expected = reference(x)
        for name, got, want in (("sin", sine, expected[0]), ("cos", cosine, expected[1])):
            if got != want or math.copysign(1, got) != math.copysign(1, want):
                wrong += 1
                if wrong <= 20:
                    print(f"{name}({x.hex()}) = {got.hex()}, correctly rounded {want.hex()}")
    checked = 2 * len(inputs)
    print(f"trigonometry: {checked - wrong} passed, {wrong} failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
