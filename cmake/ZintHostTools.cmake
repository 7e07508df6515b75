# Build-time host tools (skin packer, debug-data writer) run on the build machine, so in
# both builds they come from the separate project in tools/, made with the host compiler
# and without sanitizers. Targets that run a tool depend on zint_host_tools and find the
# programs under ${ZINT_HOST_TOOLS_DIR}/<area>/.
include(ExternalProject)
# The tools do not depend on the target, so the native and the Windows build may share
# one build of them: scripts/test.sh points both at build/host-tools.
set(ZINT_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools CACHE PATH "build folder of the host tools")
ExternalProject_Add(zint_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/tools
  BINARY_DIR ${ZINT_HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  USES_TERMINAL_BUILD OFF)
