# Plays a key script headless and compares everything the game reports (phases,
# score, lives, live sprites, sounds, the last frame's checksum) with the expected
# report. On a mismatch the actual report is written beside the build's copy and the
# first differing line is named. ORBFALL_UPDATE=1 in the environment rewrites the
# expected report instead.
execute_process(COMMAND ${GAME} --headless ${SCRIPT} --seed 1
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "orbfall exited with ${status}:\n${errors}${actual}")
endif()
if("$ENV{ORBFALL_UPDATE}" STREQUAL "1")
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${ACTUAL} "${actual}")
  string(REPLACE "\n" ";" actualLines "${actual}")
  string(REPLACE "\n" ";" expectedLines "${expected}")
  list(LENGTH expectedLines count)
  set(first "")
  foreach(i RANGE ${count})
    list(GET expectedLines ${i} e)
    list(GET actualLines ${i} a)
    if(NOT e STREQUAL a)
      set(first "line ${i}:\n  expected: ${e}\n  actual:   ${a}")
      break()
    endif()
  endforeach()
  message(FATAL_ERROR "the run differs from ${EXPECTED} at ${first}\nwhole report: ${ACTUAL}")
endif()
