"""Writing absorption tables in the Ef2 layout read by exprcalc's mu(Table, Z, E).

A file is a sequence of 8-byte records, each two little-endian 32-bit floats (E, f). An
element's block is a header record (-1, Z) followed by its data records (E in eV, f2 in
electrons/atom) in increasing energy. The reader never takes the record that ends a block
as a data point, so the file ends with one closing record (-1, 0) after the last element.
"""

import os
import struct

RECORD = struct.Struct("<ff")
HEADER_ENERGY = -1.0
CLOSING_Z = 0
# The reader keeps at most this many data records of an element.
MAX_RECORDS = 5998


def float32(value):
    """`value` rounded to the nearest 32-bit float, as the file stores it."""
    return RECORD.unpack(RECORD.pack(value, 0.0))[0]


def encode(curves):
    """The bytes of a table holding `curves`, a dict Z -> [(E, f2), ...]; elements with no
    points are left out."""
    data = bytearray()
    for z in sorted(curves):
        points = curves[z]
        if not points:
            continue
        if len(points) > MAX_RECORDS:
            raise ValueError(f"Z={z} has {len(points)} points; the reader keeps {MAX_RECORDS}")
        energies = [float32(e) for e, _ in points]
        if energies[0] <= 0 or any(b < a for a, b in zip(energies, energies[1:])):
            raise ValueError(f"Z={z}: energies must be positive and increasing")
        data += RECORD.pack(HEADER_ENERGY, z)
        for e, f in points:
            data += RECORD.pack(e, f)
    data += RECORD.pack(HEADER_ENERGY, CLOSING_Z)
    return bytes(data)


def write_table(path, curves):
    """Writes the table to `path` through a temporary file, so that a failed run never leaves
    half a table behind."""
    data = encode(curves)
    temporary = path + ".part"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)
