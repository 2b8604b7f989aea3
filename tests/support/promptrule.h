#pragma once
// Nothing may wait for the user while the company file is held for writing:
// every test fails on a question asked inside a write transaction.

#include "platform/prompter.h"

#include <gtest/gtest.h>

namespace lodrix::test {

inline void failOnPromptInWriteTransaction()
{
    setPromptInTransactionHandler(
        [] { ADD_FAILURE() << "A question was asked while a write transaction held the company file"; });
}

}  // namespace lodrix::test
