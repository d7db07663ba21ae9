# gr_discover_tests(<target>): registers every GoogleTest case of <target> with CTest.
# Parameterised cases are named by their name generators, never by a dump of the parameter's
# bytes: such a dump holds pointers, so names would change from build to build.
find_package(GTest REQUIRED)
include(GoogleTest)

function(gr_discover_tests target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${ARGN})
endfunction()
