"""Readers of the five photoabsorption data sets. Each returns a dict Z -> [(E, f2), ...] for
Z = 1 ... 92 with E in eV and f2 in electrons/atom, in increasing energy. An element or an
energy range that a set does not cover is left out; nothing is filled in from another set.
"""

import json
import math
import os
import sqlite3
import subprocess
import sys

LAST_Z = 92
SYMBOLS = (
    "H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na", "Mg", "Al", "Si", "P", "S",
    "Cl", "Ar", "K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga",
    "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd",
    "Ag", "Cd", "In", "Sn", "Sb", "Te", "I", "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm",
    "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W", "Re", "Os",
    "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th", "Pa",
    "U")
Z_OF_SYMBOL = {symbol.lower(): z for z, symbol in enumerate(SYMBOLS, 1)}

# f2 = E * sigma / (2 h c r_e) = F2_PER_EV_BARN * E[eV] * sigma[barn/atom]
F2_PER_EV_BARN = 1.43111e-8
AVOGADRO = 6.02214076e23
BARN_PER_CM2 = 1e24


def in_order(points, source, z):
    """`points` without the records whose energy lies below that of the record before them
    (a misprint in the source); equal energies (the two sides of an edge) are kept."""
    kept = []
    for e, f in points:
        if kept and e < kept[-1][0]:
            print(f"make_tables: {source} Z={z}: point at {e} eV after {kept[-1][0]} eV "
                  "is out of order and left out", file=sys.stderr)
            continue
        kept.append((e, f))
    return kept


def henke(xsf_directory):
    """Henke, Gullikson & Davis: the f2 column of the `xsf/<symbol>.nff` files."""
    curves = {}
    for z, symbol in enumerate(SYMBOLS, 1):
        path = os.path.join(xsf_directory, symbol.lower() + ".nff")
        if not os.path.exists(path):
            continue
        points = []
        with open(path) as source:
            next(source)  # column heads
            for line in source:
                fields = line.split()
                if len(fields) >= 3:
                    points.append((float(fields[0]), float(fields[2])))
        curves[z] = in_order(points, "Henke", z)
    return curves


def dabax_blocks(path):
    """The element blocks of a file in the DABAX layout ("#S Z Sym" starts a block, "#L"
    names its columns): dict Z -> (column labels, rows of numbers)."""
    blocks = {}
    z = None
    with open(path, errors="replace") as source:
        for number, line in enumerate(source, 1):
            try:
                if line.startswith("#S"):
                    z = int(line.split()[1])
                    blocks[z] = ([], [])
                elif line.startswith("#L") and z is not None:
                    blocks[z][0][:] = line.split()[1:]
                elif line.strip() and not line.startswith("#") and z is not None:
                    row = [float(x) for x in line.split()]
                    if len(row) != len(blocks[z][0]):
                        raise ValueError("the row does not match the column labels")
                    blocks[z][1].append(row)
            except (IndexError, ValueError) as error:
                sys.exit(f"make_tables: {path}:{number}: cannot read this line ({error})")
    return blocks


def column(labels, prefix, path):
    """The index of the column whose label starts with `prefix` (case ignored)."""
    for index, label in enumerate(labels):
        if label.lower().startswith(prefix.lower()):
            return index
    sys.exit(f"make_tables: {path} has no column named {prefix}…")


def brennan_cowan(path):
    """Brennan & Cowan: the photoelectric column (barn/atom) of a DABAX
    CrossSec_BrennanCowan.dat. The calculation gives zero at the lowest energies for some
    elements; those energies are not covered and are left out."""
    curves = {}
    for z, (labels, rows) in dabax_blocks(path).items():
        if not 1 <= z <= LAST_Z:
            continue
        photo = column(labels, "PhotoElectric", path)
        points = [(row[0], F2_PER_EV_BARN * row[0] * row[photo]) for row in rows]
        while points and points[0][1] <= 0:
            points.pop(0)
        if any(f <= 0 for _, f in points):
            sys.exit(f"make_tables: {path} Z={z} has a photoelectric cross section of zero "
                     "inside its range")
        curves[z] = in_order(points, "Brennan-Cowan", z)
    return curves


def xraydb_rows(database, query):
    with sqlite3.connect(f"file:{database}?mode=ro", uri=True) as connection:
        return connection.execute(query).fetchall()


def chantler(database):
    """Chantler (NIST FFAST, SRD 66): the f2 arrays of xraydb's table Chantler."""
    curves = {}
    for symbol, energies, f2 in xraydb_rows(database, "SELECT element, energy, f2 FROM Chantler"):
        z = Z_OF_SYMBOL.get(symbol.lower())
        if z is None:
            continue
        points = list(zip(json.loads(energies), json.loads(f2)))
        curves[z] = in_order(points, "Chantler", z)
    return curves


def atomic_weights(database):
    """Standard atomic weights (g/mol) from xraydb's table elements."""
    rows = xraydb_rows(database, "SELECT atomic_number, molar_mass FROM elements")
    return {z: weight for z, weight in rows if 1 <= z <= LAST_Z}


# XCOM's documented range starts at 1 keV; fisx's file adds points below it.
XCOM_FIRST_EV = 1000.0


def xcom(path, weights):
    """XCOM (NIST SRD 8, Berger & Hubbell): fisx's XCOM_CrossSections.dat, photoelectric
    column in cm^2/g, turned into barn/atom with the atomic weight."""
    curves = {}
    for z, (labels, rows) in dabax_blocks(path).items():
        if not 1 <= z <= LAST_Z:
            continue
        photo = column(labels, "Photoelectric", path)
        barn_per_cm2g = weights[z] / AVOGADRO * BARN_PER_CM2
        points = []
        for row in rows:
            e = row[0] * 1000.0
            if e >= XCOM_FIRST_EV:
                points.append((e, F2_PER_EV_BARN * e * row[photo] * barn_per_cm2g))
        curves[z] = in_order(points, "XCOM", z)
    return curves


def read_storable(path):
    """The Perl Storable file `path` as Python data (written out as JSON by Perl)."""
    dump = "print JSON::PP->new->canonical->encode(retrieve($ARGV[0]))"
    try:
        result = subprocess.run(["perl", "-MStorable=retrieve", "-MJSON::PP", "-e", dump, path],
                                capture_output=True, check=True, text=True)
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"make_tables: cannot read {path} with perl: {error}")
    return json.loads(result.stdout)


# The range of the McMaster compilation.
MCMASTER_FIRST_EV = 1000.0
MCMASTER_LAST_EV = 1.0e6
MCMASTER_POINTS_PER_DECADE = 200
EDGE_OFFSET_EV = 0.1
MCMASTER_EDGES = ("energy_k", "energy_l1", "energy_l2", "energy_l3", "energy_m")
# The fits below L1 are unreliable for the lighter elements.
MCMASTER_FIRST_Z_BELOW_L1 = 30
L2_JUMP = 1.41


class McMasterElement:
    """One element's log-log fits: ln sigma[barn/atom] = sum a_i (ln E[keV])^i with the
    coefficient set a_k above K, a_l from L1 to K, a_m from M to L1 and a_n below M; between
    L3 and L2 sigma is multiplied by ljump_3, between L2 and L1 by ljump_3 * 1.41. An edge
    energy of 0 means the element has no such edge in the compilation."""

    def __init__(self, entry, z):
        self.z = z
        self.edges = {name: float(entry[name]) for name in MCMASTER_EDGES}
        self.coefficients = {name: [float(a) for a in entry[name]]
                             for name in ("a_k", "a_l", "a_m", "a_n")}
        self.l_jump = float(entry["ljump_3"])

    def covered(self):
        return any(any(a) for a in self.coefficients.values())

    def coefficient_set(self, e):
        k, l1, m = (self.edges[name] for name in ("energy_k", "energy_l1", "energy_m"))
        if e > k:
            return "a_k"
        if not l1 or e > l1:
            return "a_l"
        if not m or e > m:
            return "a_m"
        return "a_n"

    def cross_section(self, e):
        """sigma_photo in barn/atom at `e` eV, or None where the compilation has no fit."""
        l1, l2, l3 = (self.edges[name] for name in ("energy_l1", "energy_l2", "energy_l3"))
        if self.z < MCMASTER_FIRST_Z_BELOW_L1 and e <= l1:
            return None
        a = self.coefficients[self.coefficient_set(e)]
        if not any(a):
            return None
        x = math.log(e / 1000.0)
        sigma = math.exp(sum(a_i * x**i for i, a_i in enumerate(a)))
        if l3 and l2 and l1:
            if l3 <= e < l2:
                sigma *= self.l_jump
            elif l2 <= e < l1:
                sigma *= self.l_jump * L2_JUMP
        return sigma

    def grid(self):
        """A log grid over the compilation's range with points 0.1 eV either side of each
        edge; grid points closer to an edge than that are dropped."""
        decades = math.log10(MCMASTER_LAST_EV / MCMASTER_FIRST_EV)
        steps = round(decades * MCMASTER_POINTS_PER_DECADE)
        edges = [e for e in self.edges.values() if e]
        energies = [MCMASTER_FIRST_EV * 10 ** (i / MCMASTER_POINTS_PER_DECADE)
                    for i in range(steps + 1)]
        energies = [e for e in energies if all(abs(e - edge) > EDGE_OFFSET_EV for edge in edges)]
        for edge in edges:
            energies += [edge - EDGE_OFFSET_EV, edge + EDGE_OFFSET_EV]
        return sorted(e for e in energies if MCMASTER_FIRST_EV <= e <= MCMASTER_LAST_EV)


def mcmaster(database_path, float32):
    """McMaster et al. (1969): the coefficients of Xray::Absorption's mcmaster.db, evaluated
    at each grid energy as stored (rounded by `float32`)."""
    table = read_storable(database_path)
    curves = {}
    for key, entry in table.items():
        if not isinstance(entry, dict) or "number" not in entry:
            continue
        z = int(entry["number"])
        if not 1 <= z <= LAST_Z:
            continue
        element = McMasterElement(entry, z)
        if not element.covered():
            continue
        points = []
        for e in map(float32, element.grid()):
            sigma = element.cross_section(e)
            if sigma is not None:
                points.append((e, F2_PER_EV_BARN * e * sigma))
            elif points:
                sys.exit(f"make_tables: McMaster Z={z} has no fit at {e} eV inside its range")
        curves[z] = points
    return curves
