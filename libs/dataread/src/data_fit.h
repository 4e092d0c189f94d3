// Whether the data of a file fit a user format that its header words recognise: a format made
// for one beamline's files, applied to a similar file, may take the wrong columns.
#pragma once

#include "dataread.h"
#include "dataread/header_lines.h"

namespace dataread {

/// True when the first data rows after `headerLines` lines fit the format: every column it uses
/// is on them, the energies it gives are finite and (after the format's unit and a detected
/// keV scale) within 100 … 200000 eV, and each current that a mode divides by (i0, and i1 but
/// for a separate-column format) is not constant and not zero on most rows. A current whose
/// formula uses no column (a ready mu read as exp(mu)/1) is the format's choice and not judged.
bool DataFitFormat(KeptLines &lines, long headerLines, const UserFormat &format);

/// True when columns 2 and 3 of the first data rows after `headerLines` lines look like
/// currents that can be divided by, as an E,i0,i1 file's must.
bool ColumnsHoldCurrents(KeptLines &lines, long headerLines);

} // namespace dataread
