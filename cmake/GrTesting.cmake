# gr_discover_tests(<target>): registers every GoogleTest case of <target> with CTest.
# Parameterised cases are named by their name generators, never by a dump of the parameter's
# bytes: such a dump holds pointers, so names would change from build to build.
find_package(GTest REQUIRED)
include(GoogleTest)

function(gr_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${ARGN})
endfunction()

# gr_test_code(<target>): a test program's own code is compiled with -Og outside Debug builds.
# Its speed is the game's, which keeps the build's optimisation in the libraries it links;
# compiling the test framework's macros and templates at -O2 cost about twice as long, and
# test code was half of what a build compiles. -Og keeps the debug information whole and the
# warnings that need the optimiser's flow analysis.
function(gr_test_code target)
  target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Og>)
endfunction()
