/*
 * Lowers the password hash iterations at static initialisation, before any test.
 */
#include "fastpasswords.h"

#include "core/passwordhash.h"

namespace {

const bool lowered = [] {
    lodrix::setPasswordIterationsForTests(lodrix::test::kTestPasswordIterations);
    return true;
}();

}  // namespace
