/*
 * Gives the tests the app's own native backends, passed through unchanged.
 */
#include "tests/support/RunBackends.h"

#include "app/NativeBackends.h"

namespace arbook::test {

Backends RunBackends() {
    return NativeBackends();
}

}  // namespace arbook::test
