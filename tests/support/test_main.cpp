// The main of every test program. Before any test runs it sets the environment the
// program reads, so that the tables a game master's shell points at, or a package
// installed on the machine, cannot change a result however the tests are run: by a
// preset, by a plain build's ctest or by hand. Programs the tests start inherit it.
#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
    SetTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
