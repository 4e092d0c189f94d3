#!/usr/bin/python3
"""Makes the five absorption tables of mu(Table, Z, E) -- Henke.Ef2, BrCo.Ef2, Chantler.Ef2,
XCOM.Ef2 and McMaster.Ef2 -- from the data sets that Debian's packages carry (installed by
scripts/setup):

  1 Henke       python3-periodictable   periodictable/xsf/*.nff, f2 column
  2 BrCo        none                    a DABAX CrossSec_BrennanCowan.dat given with
                                        --brennan-cowan, photoelectric column; without one
                                        the file holds no element
  3 Chantler    python3-xraydb          xraydb.sqlite, table Chantler, f2
  4 XCOM        python-fisx-common      /usr/share/fisx/XCOM_CrossSections.dat,
                                        photoelectric, cm^2/g -> barn/atom with the atomic
                                        weights of xraydb's table elements
  5 McMaster    libxray-absorption-perl Xray/Absorption/mcmaster.db, the log-log fits
                                        evaluated from 1 keV to 1 MeV on a log grid of 200
                                        points a decade with points at each edge +- 0.1 eV

Cross sections become f2 = 1.43111e-8 * E[eV] * sigma_photo[barn/atom] (electrons/atom).
The file layout is described in ef2.py. The output depends only on the source data.

    /usr/bin/python3 tools/absorption/make_tables.py OUTPUT_DIRECTORY
        [--brennan-cowan CrossSec_BrennanCowan.dat]
"""

import argparse
import importlib.util
import os
import sys

# The build runs this tool; it leaves nothing behind in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import datasets  # noqa: E402
import ef2  # noqa: E402

FISX_XCOM = "/usr/share/fisx/XCOM_CrossSections.dat"
MCMASTER_DB = "/usr/share/perl5/Xray/Absorption/mcmaster.db"
DEBIAN_PYTHON_PACKAGES = "/usr/lib/python3/dist-packages"


def package_file(package, *parts):
    """A file inside the installed Python package `package`, found without importing it; in
    Debian's directory for Python packages when this interpreter is not Debian's."""
    found = importlib.util.find_spec(package)
    if found is not None and found.submodule_search_locations:
        return os.path.join(found.submodule_search_locations[0], *parts)
    return os.path.join(DEBIAN_PYTHON_PACKAGES, package, *parts)


def required(path, debian_package):
    if not os.path.exists(path):
        sys.exit(f"make_tables: {path} is missing; install {debian_package} "
                 "(scripts/setup)")
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("output", help="directory that receives the five .Ef2 files")
    parser.add_argument("--brennan-cowan", metavar="FILE",
                        help="DABAX CrossSec_BrennanCowan.dat (without it BrCo.Ef2 is empty)")
    arguments = parser.parse_args()

    xsf = required(package_file("periodictable", "xsf"), "python3-periodictable")
    xraydb = required(package_file("xraydb", "xraydb.sqlite"), "python3-xraydb")
    fisx = required(FISX_XCOM, "python-fisx-common")
    mcmaster = required(MCMASTER_DB, "libxray-absorption-perl")
    brennan_cowan = {}
    if arguments.brennan_cowan:
        if not os.path.exists(arguments.brennan_cowan):
            sys.exit(f"make_tables: {arguments.brennan_cowan} does not exist")
        brennan_cowan = datasets.brennan_cowan(arguments.brennan_cowan)

    tables = {
        "Henke.Ef2": datasets.henke(xsf),
        "BrCo.Ef2": brennan_cowan,
        "Chantler.Ef2": datasets.chantler(xraydb),
        "XCOM.Ef2": datasets.xcom(fisx, datasets.atomic_weights(xraydb)),
        "McMaster.Ef2": datasets.mcmaster(mcmaster, ef2.float32),
    }
    os.makedirs(arguments.output, exist_ok=True)
    for name, curves in tables.items():
        try:
            ef2.write_table(os.path.join(arguments.output, name), curves)
        except (OSError, ValueError) as error:
            sys.exit(f"make_tables: {name}: {error}")


if __name__ == "__main__":
    main()
