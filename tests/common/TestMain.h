#pragma once

// The name of the function a test source's main macro defines (QTEST_MAIN and its kin, through
// TestGroup.h, and QUILLERY_SANDBOXED_TEST_MAIN). A test built into its folder's program is
// compiled with QUILLERY_TEST_NAME set to its name, and its main becomes quilleryTestMain_<name>,
// which the program's generated main calls (see cmake/QuilleryTest.cmake); a test with a program
// of its own keeps main.
#ifdef QUILLERY_TEST_NAME
#define QUILLERY_TEST_JOIN_(a, b) a##b
#define QUILLERY_TEST_JOIN(a, b) QUILLERY_TEST_JOIN_(a, b)
#define QUILLERY_TEST_MAIN_FUNCTION QUILLERY_TEST_JOIN(quilleryTestMain_, QUILLERY_TEST_NAME)
int QUILLERY_TEST_MAIN_FUNCTION(int argc, char *argv[]);
#else
#define QUILLERY_TEST_MAIN_FUNCTION main
#endif

namespace QuilleryTest {

struct TestEntry
{
    const char *name;
    int (*main)(int argc, char *argv[]);
};

// The main of a folder's test program: runs the test named by the name the program was started
// under (the build puts a link named after each test beside the program) or else by its first
// argument, with the arguments after it. Lists the tests when it finds none.
int runTestGroup(const TestEntry *tests, int count, int argc, char *argv[]);

} // namespace QuilleryTest
