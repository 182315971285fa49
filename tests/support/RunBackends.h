#pragma once
// The backends that the tests' runs stand on: the desktop's in the full build; in the portable
// build (ARBOOK_PORTABLE), stand-ins that need no library of a platform (tests/support/portable).

#include "composition/Backends.h"

namespace arbook::test {

Backends RunBackends();

}  // namespace arbook::test
