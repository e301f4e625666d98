# cmake -DSOURCE_DIR=<tree> [-DSTAMP=<file>] -P CheckInternalIncludes.cmake
#
# A library keeps what it does not offer in an `internal/` folder. This check
# fails when a file outside that library includes one of those headers: the
# library of `a/b/internal/x.h` is `a/b`, and only files below `a/b/` (its own
# sources, tests, fuzz targets and benchmarks) may include it. Include paths
# are taken from the source root or, when a file names a header beside itself
# ("internal/x.h", "../internal/x.h"), from the including file's folder.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckInternalIncludes: SOURCE_DIR is not set")
endif()
get_filename_component(root "${SOURCE_DIR}" ABSOLUTE)

set(files)
foreach(top platform merge mcibridge composer setup tools data)
  if(IS_DIRECTORY "${root}/${top}")
    file(GLOB_RECURSE found "${root}/${top}/*.h" "${root}/${top}/*.hpp" "${root}/${top}/*.cpp" "${root}/${top}/*.c")
    list(APPEND files ${found})
  endif()
endforeach()

set(faults)
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*internal/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" header "${line}")
    get_filename_component(here "${file}" DIRECTORY)
    if(EXISTS "${here}/${header}")
      get_filename_component(target "${here}/${header}" ABSOLUTE)
    else()
      get_filename_component(target "${root}/${header}" ABSOLUTE)
    endif()
    string(FIND "${target}" "/internal/" cut REVERSE)
    string(SUBSTRING "${target}" 0 ${cut} library)
    string(FIND "${file}" "${library}/" inside)
    if(NOT inside EQUAL 0)
      file(RELATIVE_PATH who "${root}" "${file}")
      file(RELATIVE_PATH owner "${root}" "${library}")
      list(APPEND faults "  ${who} includes ${header}, which only ${owner}/ may include")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Internal headers included from outside their library:\n${text}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
