# Build-time host tools (skin packer, debug-data writer) run on the build machine, so in
# both builds they come from the separate project in tools/, made with the host compiler
# and without sanitizers. Targets that run a tool depend on zint_host_tools and find the
# programs under ${ZINT_HOST_TOOLS_DIR}/<area>/.
include(ExternalProject)
set(ZINT_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(zint_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${ZINT_HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
             "-DZINT_AREAS=${ZINT_AREAS}"
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)
