// The NIST StRD problems for the fitting tests (see nist_problems.h), with the fixture that binds
// the modules.
#pragma once

#include "fitting_fixture.h"
#include "nist_problems.h"
