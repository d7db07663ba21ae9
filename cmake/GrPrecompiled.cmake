# gr_precompiled_headers(<target> [<header>...]): the standard headers nearly every source of
# the target includes, parsed once per target instead of once per source. Parsing them was
# about half of what compiling a game or engine source cost, in each of the four builds.
# Sources still include what they use: a folder configured with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds the same program without them.
set(GR_COMMON_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional> <map>
  <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility>
  <vector>)

function(gr_precompiled_headers target)
  target_precompile_headers(${target} PRIVATE ${GR_COMMON_HEADERS} ${ARGN})
endfunction()
