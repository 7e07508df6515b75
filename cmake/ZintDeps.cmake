# Where the dependencies that Debian does not ship for mingw are built and cached
# (libjpeg-turbo). One setting for everyone: the environment's ZINT_DEPS_DIR, else
# the default below. The build includes this file; scripts/build-libjpeg.sh asks it
# with `cmake -P cmake/ZintDeps.cmake`, which prints the folder.
if(DEFINED ENV{ZINT_DEPS_DIR} AND NOT "$ENV{ZINT_DEPS_DIR}" STREQUAL "")
  set(ZINT_DEPS_DIR_DEFAULT "$ENV{ZINT_DEPS_DIR}")
else()
  set(ZINT_DEPS_DIR_DEFAULT /var/cache/project-zint)
endif()
set(ZINT_JPEG_SUBDIR libjpeg-turbo-mingw-i686)

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${ZINT_DEPS_DIR_DEFAULT}/${ZINT_JPEG_SUBDIR}")
  return()
endif()

set(ZINT_DEPS_DIR ${ZINT_DEPS_DIR_DEFAULT} CACHE PATH "cache of dependencies built for mingw")
set(ZINT_JPEG_PREFIX ${ZINT_DEPS_DIR}/${ZINT_JPEG_SUBDIR} CACHE PATH "libjpeg-turbo built for mingw")
