# Records a headless session of the game and replays it with the game's plain command
# line (as a developer replays a player's recording), checking the replay's verdict.
#
#   cmake -DMODE=minute|soak|changed -DGAME=orbfall -DWORK=dir [...] -P session_replay.cmake
#
# minute:  -DSCRIPT=keys -DEXPECTED=report: the scripted minute, recorded, reports what
#          it reports unrecorded, and replays identical over all its frames with the
#          recorded best score, saving none.
# soak:    -DFRAMES=n: random keys for n frames, recorded, replay identical twice.
# changed: -DSCRIPT=keys -DCHANGED=game -DCHANGED_FROM=n -DARCHIVE=orbfall.tfx: the
#          minute's recording, replayed by a build whose ship is faster from frame n
#          on, differs at tick n.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(recording ${WORK}/session.tbxrec)
# The replay reads no best score of the user's: its own folder stands for the user's.
set(clean_env ${CMAKE_COMMAND} -E env --unset=TOBRIX_RECORD --unset=TOBRIX_REPLAY
              --unset=TOBRIX_REPLAY_PNG --unset=TOBRIX_REPLAY_GIF --unset=TOBRIX_REPLAY_TICKS
              --unset=TOBRIX_RECORD_CHECK_EVERY --unset=ORBFALL_HEADLESS
              XDG_DATA_HOME=${WORK}/data-home)

# Runs the game's headless run args with TOBRIX_RECORD; its report goes to out.
function(record out)
  execute_process(COMMAND ${clean_env} TOBRIX_RECORD=${recording} ${GAME} ${ARGN}
                  OUTPUT_VARIABLE report ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the recorded run exited with ${status}:\n${errors}${report}")
  endif()
  if(NOT EXISTS ${recording})
    message(FATAL_ERROR "TOBRIX_RECORD made no recording")
  endif()
  set(${out} "${report}" PARENT_SCOPE)
endfunction()

# Replays the recording with game and the options after the output variables (none
# but where the archive is for a game outside the build's data folder): the verdict
# ("identical" on standard output, anything else on standard error) goes to out_var,
# what went to standard error to err_var, the exit status to status_var.
function(replay game out_var err_var status_var)
  execute_process(COMMAND ${clean_env} TOBRIX_REPLAY=${recording} ${game} ${ARGN}
                  OUTPUT_VARIABLE verdict ERROR_VARIABLE errors RESULT_VARIABLE status)
  set(${out_var} "${verdict}" PARENT_SCOPE)
  set(${err_var} "${errors}" PARENT_SCOPE)
  set(${status_var} "${status}" PARENT_SCOPE)
endfunction()

function(expect_identical verdict errors status ticks)
  if(NOT status EQUAL 0 OR NOT verdict STREQUAL "replay: identical, ${ticks} ticks\n")
    message(FATAL_ERROR "expected \"replay: identical, ${ticks} ticks\" and status 0, "
                        "got status ${status}:\n${verdict}${errors}")
  endif()
endfunction()

if(MODE STREQUAL "minute")
  # Recorded with no best score yet: the minute sets one, 30.
  record(report --headless ${SCRIPT} --seed 1 --best-score ${WORK}/recorded-best)
  file(READ ${EXPECTED} expected)
  if(NOT report STREQUAL expected)
    file(WRITE ${WORK}/minute.actual "${report}")
    message(FATAL_ERROR "recording changed the scripted minute's report: ${WORK}/minute.actual")
  endif()
  # The replay's player has a best score of 5, which the title screen would show and
  # the minute's 30 would beat: the replay shows the recorded game's (none) and keeps 5.
  set(own_best ${WORK}/data-home/orbfall/best-score)
  file(WRITE ${own_best} "5\n")
  replay(${GAME} verdict errors status)
  expect_identical("${verdict}" "${errors}" "${status}" 3600)
  file(READ ${own_best} kept)
  if(NOT kept STREQUAL "5\n")
    message(FATAL_ERROR "the replay saved a best score: ${own_best} holds '${kept}'")
  endif()
elseif(MODE STREQUAL "soak")
  record(report --soak ${FRAMES} --seed 11)
  replay(${GAME} first errors status)
  expect_identical("${first}" "${errors}" "${status}" ${FRAMES})
  replay(${GAME} second errors status)
  expect_identical("${second}" "${errors}" "${status}" ${FRAMES})
elseif(MODE STREQUAL "changed")
  record(report --headless ${SCRIPT} --seed 1)
  # The unchanged game first, so that a difference is the changed rule's.
  replay(${GAME} verdict errors status)
  expect_identical("${verdict}" "${errors}" "${status}" 3600)
  replay(${CHANGED} verdict errors status --archive ${ARCHIVE})
  if(NOT status EQUAL 1 OR NOT errors MATCHES "(^|\n)replay: tick ${CHANGED_FROM}: the frame differs")
    message(FATAL_ERROR "expected \"replay: tick ${CHANGED_FROM}: the frame differs ...\" and "
                        "status 1, got status ${status}:\n${verdict}${errors}")
  endif()
else()
  message(FATAL_ERROR "MODE is minute, soak or changed, not '${MODE}'")
endif()
