# cmake -DWORK=<scratch folder> -P copy_when_missing_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../CopyWhenMissing.cmake)

# Copies the shipped file into bin and checks what bin then holds.
function(copy_and_expect expected failure)
  quavlet_copy_when_missing(${WORK}/source/quavlet.ini ${WORK}/bin)
  file(READ ${WORK}/bin/quavlet.ini held)
  if(NOT held STREQUAL expected)
    message(FATAL_ERROR "${failure}: '${held}'")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/source/quavlet.ini "shipped\n")
copy_and_expect("shipped\n" "a missing settings file was not copied")
file(WRITE ${WORK}/bin/quavlet.ini "changed by the composer\n")
copy_and_expect("changed by the composer\n" "configuring again replaced the settings")
file(REMOVE_RECURSE ${WORK})
