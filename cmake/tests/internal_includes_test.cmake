# cmake -DWORK=<scratch folder> -P internal_includes_test.cmake
# A library's own files may include its internal/ headers; a file of another
# library may not, whether it names the header from the source root or by a
# relative path.
set(check ${CMAKE_CURRENT_LIST_DIR}/../CheckInternalIncludes.cmake)

function(run_check expect_ok failure)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${WORK} -P ${check}
                  RESULT_VARIABLE code ERROR_VARIABLE said)
  if(expect_ok AND NOT code EQUAL 0)
    message(FATAL_ERROR "${failure}: ${said}")
  elseif(NOT expect_ok AND code EQUAL 0)
    message(FATAL_ERROR "${failure}")
  endif()
  set(said "${said}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/platform/store/internal/index.h "int index;\n")
file(WRITE ${WORK}/platform/store/store.cpp "#include \"platform/store/internal/index.h\"\n")
file(WRITE ${WORK}/platform/store/tests/store_test.cpp "#include \"../internal/index.h\"\n")
file(WRITE ${WORK}/platform/storehouse/other.cpp "#include \"platform/store/store.h\"\n")
run_check(TRUE "the library's own files were refused")

file(WRITE ${WORK}/platform/storehouse/other.cpp "#include \"platform/store/internal/index.h\"\n")
run_check(FALSE "an include from a library whose name only begins alike was let through")
if(NOT said MATCHES "platform/storehouse/other.cpp includes platform/store/internal/index.h")
  message(FATAL_ERROR "the refusal does not name the file and the header: ${said}")
endif()

file(REMOVE ${WORK}/platform/storehouse/other.cpp)
file(WRITE ${WORK}/composer/ui/window.cpp "#include \"../../platform/store/internal/index.h\"\n")
run_check(FALSE "a relative include from outside was let through")
file(REMOVE_RECURSE ${WORK})
