# What the browser build links instead of Debian's native libraries: jsoncpp and pugixml
# compiled from the source packages that scripts/web-deps.sh unpacks into GR_WEB_DEPS, under
# the same target names the native build gets from pkg-config, so engine/ and game/ need no
# second set of rules. The browser has no threads: Threads::Threads stands for nothing.
set(GR_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Unpacked Debian source packages (libjsoncpp, pugixml)")

foreach(dep libjsoncpp pugixml)
  if(NOT EXISTS "${GR_WEB_DEPS}/${dep}")
    message(FATAL_ERROR "${GR_WEB_DEPS}/${dep} is missing: run scripts/web-deps.sh ${GR_WEB_DEPS}")
  endif()
endforeach()

add_library(web_pugixml STATIC "${GR_WEB_DEPS}/pugixml/src/pugixml.cpp")
target_include_directories(web_pugixml SYSTEM PUBLIC "${GR_WEB_DEPS}/pugixml/src")
add_library(PkgConfig::PUGIXML ALIAS web_pugixml)

set(jsoncpp_src "${GR_WEB_DEPS}/libjsoncpp/src/lib_json")
add_library(web_jsoncpp STATIC
  "${jsoncpp_src}/json_reader.cpp" "${jsoncpp_src}/json_value.cpp" "${jsoncpp_src}/json_writer.cpp")
target_include_directories(web_jsoncpp SYSTEM PUBLIC "${GR_WEB_DEPS}/libjsoncpp/include")
add_library(PkgConfig::JSONCPP ALIAS web_jsoncpp)

add_library(Threads::Threads INTERFACE IMPORTED)

# The game catches the rare exception a library throws on damaged input (jsoncpp): the link
# keeps catching on, and only the one file that catches is compiled for it (game/), because
# Emscripten's exception support slows every call in the code compiled with it.
add_link_options(-fexceptions)
