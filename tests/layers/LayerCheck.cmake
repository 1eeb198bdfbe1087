# Builds the fixture twice in a temporary folder: as it is (must build) and with the lower folder
# calling the upper one (must fail, in the lower folder's check, on the upward call).
if(DEFINED ENV{TMPDIR})
  set(tmp $ENV{TMPDIR})
else()
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 8 suffix)
set(work ${tmp}/tessalin-layers-${suffix})

function(build_fixture calls_up rc_var out_var)
  set(bin ${work}/${calls_up})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${FIXTURE} -B ${bin} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
            -DTESSALIN_ROOT=${ROOT} -DCALLS_UP=${calls_up}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    file(REMOVE_RECURSE ${work})
    message(FATAL_ERROR "the fixture does not configure:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${bin}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${rc_var} ${rc} PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

build_fixture(OFF rc out)
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "layers that keep to themselves failed to build:\n${out}")
endif()

build_fixture(ON rc out)
file(REMOVE_RECURSE ${work})
if(rc EQUAL 0)
  message(FATAL_ERROR "a lower folder calling the folder above it built:\n${out}")
endif()
if(NOT out MATCHES "tessalin_low_layer_check" OR NOT out MATCHES "undefined reference to `high\\(\\)'")
  message(FATAL_ERROR "the build failed, but not in the lower folder's check on the upward call:\n${out}")
endif()
