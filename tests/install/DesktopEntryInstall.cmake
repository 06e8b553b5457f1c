# Installs the build into a scratch prefix whose path needs quoting and checks that the
# installed desktop entry starts the installed program by its full path.
# -DBUILD=<build folder> -DSCRATCH=<empty folder to use>
set(prefix "${SCRATCH}/pre fix$1")
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
  RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  file(REMOVE_RECURSE "${SCRATCH}")
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()
file(STRINGS "${prefix}/share/applications/quillbox.desktop" exec REGEX "^Exec=")
set(program_exists FALSE)
if(EXISTS "${prefix}/bin/Quillbox")
  set(program_exists TRUE)
endif()
file(REMOVE_RECURSE "${SCRATCH}")
set(expected "Exec=\"${SCRATCH}/pre fix\\\\$1/bin/Quillbox\" %f")
if(NOT exec STREQUAL expected)
  message(FATAL_ERROR "installed ${exec}\nexpected ${expected}")
endif()
if(NOT program_exists)
  message(FATAL_ERROR "the program is not at ${prefix}/bin/Quillbox")
endif()
