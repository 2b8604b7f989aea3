#pragma once
// The standard iteration count costs half a second a hash: tests that store
// passwords hash with this many instead (set before any test runs), except
// where the stored count itself is what is checked.

namespace lodrix::test {

constexpr int kTestPasswordIterations = 1000;

}  // namespace lodrix::test
