#!/usr/bin/python3
"""Makes defaults/Energies.txt, the list of reference edge energies offered by the
reference-energy field of the main window.

Source: the tabulated absorption-edge energies of xraylib (Debian package
python3-xraylib, installed by scripts/setup), for the elements Z = 1 ... 92.

Layout of the file (lines end with CR LF):
  line 1      title naming this tool and the source
  line 2      column heads
  each other  a 5-character element field (the symbol, padded with blanks), then the
              element's edge energies in eV with one decimal, in the order
              K, L1, L2, L3, M1, M2, M3, M4, M5, N1, N2, N3, separated by blanks.
The program reads the energies of a line by position, so an edge cannot be left out in
the middle of a line: a line simply ends after the element's last tabulated edge. The
source has no element with a missing edge followed by a present one; the tool stops with
an error if it ever meets one rather than write a shifted line.

The output depends only on the source data, so every run gives the same bytes.

Rerun from the repository root:
    /usr/bin/python3 tools/energies/make_energies.py            (writes defaults/Energies.txt)
    /usr/bin/python3 tools/energies/make_energies.py OTHER.txt  (writes OTHER.txt)
"""

import os
import sys

try:
    import xraylib
except ImportError:
    sys.exit("make_energies: python3-xraylib is missing; run scripts/setup first")

EDGES = ("K", "L1", "L2", "L3", "M1", "M2", "M3", "M4", "M5", "N1", "N2", "N3")
LAST_Z = 92
FIELD_WIDTH = 10
DEFAULT_OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                              "defaults", "Energies.txt")


def edge_energy_ev(z, edge):
    """The edge energy in eV, or None when the source has no such edge for this element."""
    try:
        kev = xraylib.EdgeEnergy(z, getattr(xraylib, edge + "_SHELL"))
    except ValueError:
        return None
    return kev * 1000.0 if kev > 0 else None


def element_energies(z):
    """The element's energies from K on, up to its last tabulated edge."""
    energies = [edge_energy_ev(z, edge) for edge in EDGES]
    while energies and energies[-1] is None:
        energies.pop()
    if None in energies:
        missing = EDGES[energies.index(None)]
        sys.exit(f"make_energies: Z={z} lacks the {missing} edge but has later ones; "
                 "the positional layout cannot hold that")
    return energies


def element_line(z):
    symbol = xraylib.AtomicNumberToSymbol(z)
    return f"{symbol:<5}" + "".join(f"{e:{FIELD_WIDTH}.1f}" for e in element_energies(z))


def energies_text():
    lines = [
        f"Absorption-edge energies in eV, made by tools/energies/make_energies.py "
        f"from xraylib {xraylib.__version__}",
        "El.  " + "".join(f"{edge:>{FIELD_WIDTH}}" for edge in EDGES),
    ]
    lines += [element_line(z) for z in range(1, LAST_Z + 1)]
    return "".join(line + "\r\n" for line in lines)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT
    with open(output, "w", encoding="ascii", newline="") as f:
        f.write(energies_text())


if __name__ == "__main__":
    main()
