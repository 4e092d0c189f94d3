#!/usr/bin/python3
"""Makes the synthetic example spectra in examples/ that ./run opens on a fresh machine.

Each spectrum is a made-up Cu K edge, computed from a simple model, not measured:
  - a linear pre-edge slope,
  - an edge step shaped as an arctangent, centred near 8979 eV (later for the oxide),
  - white-line peaks (Lorentzian or Gaussian) just above the edge,
  - EXAFS-like wiggles above the edge: damped sines in the photoelectron wave number k,
  - a little Gaussian noise from a fixed seed per file.
Energies run from 8800 to 9300 eV with fine steps near the edge (341 points).

Two kinds of file are written, numbers separated by blanks, lines ended by CR LF, and a
single title line first saying that the data are synthetic (the reader accepts exactly one
text line before the numbers):
  two columns    E (eV), mu                 mu = absorbance mu*t of the layer
  three columns  E (eV), i0, i1             i0 about 1e5 counts, i1 = i0*exp(-mu*t)
Every file is checked after writing against the rules by which the program recognises and
reads these two layouts; the tool stops with an error if one would not be recognised.

Fixed seeds and fixed number formats make every run give the same bytes.

Rerun from the repository root:
    /usr/bin/python3 tools/examples/make_examples.py            (writes into examples/)
    /usr/bin/python3 tools/examples/make_examples.py OUTDIR     (writes into OUTDIR)
"""

import math
import os
import random
import sys
from dataclasses import dataclass

TOOL = "tools/examples/make_examples.py"
DEFAULT_OUTDIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")

# (first energy, last energy, step) in eV; the last segment includes its end point.
GRID_SEGMENTS = ((8800.0, 8950.0, 3.0), (8950.0, 8970.0, 1.0), (8970.0, 9000.0, 0.25),
                 (9000.0, 9050.0, 1.0), (9050.0, 9300.0, 2.5))
ETOK = 0.262468  # k^2 (1/Angstrom^2) per eV of kinetic energy of the photoelectron
MAX_ROWS = 4001
MAX_LINE = 255


@dataclass(frozen=True)
class Peak:
    centre: float  # eV
    height: float  # per um
    width: float  # eV: half width at half maximum (Lorentzian) or sigma (Gaussian)
    lorentzian: bool


@dataclass(frozen=True)
class Shell:
    distance: float  # Angstrom
    amplitude: float
    sigma2: float  # Angstrom^2, Debye-Waller damping
    phase: float  # rad


@dataclass(frozen=True)
class Sample:
    """Linear absorption coefficient model of one material, in 1/um."""
    name: str
    edge: float  # eV, centre of the arctangent step
    step_width: float  # eV
    pre_level: float  # mu at the edge energy, below the step
    pre_slope: float  # per eV
    jump: float  # height of the step
    post_decline: float  # relative fall of the step per eV above the edge
    peaks: tuple
    shells: tuple


CU_FOIL = Sample("Cu foil", edge=8979.0, step_width=1.2, pre_level=0.05, pre_slope=-8e-5,
                 jump=0.28, post_decline=2.5e-4,
                 peaks=(Peak(8982.5, 0.035, 1.8, False), Peak(8993.0, 0.06, 4.0, True)),
                 shells=(Shell(2.55, 0.55, 0.0085, -1.2), Shell(3.61, 0.18, 0.012, -1.6),
                         Shell(4.43, 0.28, 0.014, -1.9)))
CU_OXIDE = Sample("CuO", edge=8984.0, step_width=1.8, pre_level=0.045, pre_slope=-7e-5,
                  jump=0.24, post_decline=2.0e-4,
                  peaks=(Peak(8986.5, 0.03, 1.5, False), Peak(8997.5, 0.16, 3.5, True)),
                  shells=(Shell(1.96, 0.40, 0.0045, -0.9), Shell(2.90, 0.16, 0.010, -1.4)))


def energy_grid():
    energies = []
    for first, last, step in GRID_SEGMENTS:
        count = round((last - first) / step)
        energies += [first + i * step for i in range(count)]
    energies.append(GRID_SEGMENTS[-1][1])
    return energies


def peak_value(peak, energy):
    u = (energy - peak.centre) / peak.width
    return peak.height * (1.0 / (1.0 + u * u) if peak.lorentzian else math.exp(-0.5 * u * u))


def exafs(sample, energy):
    """Relative oscillation of the step above the edge, switched on smoothly."""
    if energy <= sample.edge:
        return 0.0
    k = math.sqrt(ETOK * (energy - sample.edge))
    onset = 1.0 - math.exp(-k * k)
    return onset * sum(s.amplitude * math.exp(-2.0 * s.sigma2 * k * k)
                       * math.sin(2.0 * k * s.distance + s.phase) / (k * s.distance)
                       for s in sample.shells)


def mu(sample, energy):
    above = energy - sample.edge
    step = 0.5 + math.atan(above / sample.step_width) / math.pi
    edge = sample.jump * step * (1.0 - sample.post_decline * above) * (1.0 + exafs(sample, energy))
    return (sample.pre_level + sample.pre_slope * above + edge
            + sum(peak_value(p, energy) for p in sample.peaks))


def mixture_mu(parts, energy):
    return sum(fraction * mu(sample, energy) for fraction, sample in parts)


@dataclass(frozen=True)
class Example:
    file_name: str
    description: str
    parts: tuple  # (fraction, Sample) pairs
    thickness: float  # um
    currents: bool  # three columns E,i0,i1 instead of two columns E,mu
    seed: int


EXAMPLES = (
    Example("cu_foil_synthetic_transmission.dat", "Cu foil", ((1.0, CU_FOIL),), 5.0, True, 11),
    Example("cu_oxide_synthetic_transmission.dat", "CuO", ((1.0, CU_OXIDE),), 6.0, True, 12),
    Example("cu_oxide_synthetic_mu.dat", "CuO", ((1.0, CU_OXIDE),), 5.0, False, 13),
    Example("cu_mixture_synthetic_mu.dat", "mixture of 60 % Cu foil and 40 % CuO",
            ((0.6, CU_FOIL), (0.4, CU_OXIDE)), 5.0, False, 14),
)
MU_NOISE = 0.0015  # absorbance
I0_COUNTS = 1.0e5
I0_NOISE = 1.0e-3  # relative


def example_lines(example):
    rng = random.Random(example.seed)
    layout = "E (eV), i0, i1 = i0*exp(-mu*t)" if example.currents else "E (eV), mu*t"
    lines = [f"# synthetic Cu K-edge spectrum made by {TOOL}: {example.description}, "
             f"t = {example.thickness:.1f} um; columns {layout}"]
    energies = energy_grid()
    for energy in energies:
        absorbance = example.thickness * mixture_mu(example.parts, energy) + rng.gauss(0.0, MU_NOISE)
        if example.currents:
            # the beam slowly loses intensity over the scan
            drift = 1.0 - 0.04 * (energy - energies[0]) / (energies[-1] - energies[0])
            i0 = I0_COUNTS * drift * (1.0 + rng.gauss(0.0, I0_NOISE))
            i1 = i0 * math.exp(-absorbance)
            lines.append(f"{energy:.2f} {i0:.2f} {i1:.2f}")
        else:
            lines.append(f"{energy:.2f} {absorbance:.6f}")
    return lines


def is_number(token):
    try:
        float(token)
    except ValueError:
        return False
    return True


def check_recognised(lines, columns):
    """Stops the tool when the lines would not be recognised and read as the intended layout:
    one text line, then rows of exactly `columns` numbers made only of the characters the
    type test accepts, energies of at least 100 eV (so a three-column file is E,i0,i1),
    rising strictly, by more than 0.15 eV from the first row to the second (so a two-column
    file is E,mu), positive currents, no line over 255 characters, at most 4001 rows."""
    allowed = set("0123456789+-.eE \t")
    rows = [line.split() for line in lines[1:]]
    energies = [float(row[0]) for row in rows]
    faults = []
    if is_number(lines[0].split()[0]):
        faults.append("the title line starts with a number")
    if any(len(line) > MAX_LINE for line in lines):
        faults.append("a line is too long")
    if len(rows) > MAX_ROWS or len(rows) < 3:
        faults.append("wrong number of rows")
    if any(len(row) != columns or not set("".join(row)) <= allowed
           or not all(is_number(t) for t in row) for row in rows):
        faults.append(f"a row is not {columns} plain numbers")
    if energies[0] < 100.0 or energies[1] - energies[0] <= 0.15:
        faults.append("the first energies would change the recognised type")
    if any(b <= a for a, b in zip(energies, energies[1:])):
        faults.append("energies do not rise strictly")
    if columns == 3 and any(float(t) <= 0.0 for row in rows for t in row[1:]):
        faults.append("a current is not positive")
    if faults:
        sys.exit("make_examples: " + "; ".join(faults))


def main():
    outdir = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTDIR
    os.makedirs(outdir, exist_ok=True)
    for example in EXAMPLES:
        lines = example_lines(example)
        check_recognised(lines, 3 if example.currents else 2)
        with open(os.path.join(outdir, example.file_name), "w", encoding="ascii", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines))


if __name__ == "__main__":
    main()
