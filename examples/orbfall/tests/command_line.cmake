# Runs the game with command lines a player or a script might type and checks the exit
# status and which stream says what; then checks that the man page names every option
# the help lists.
#   cmake -DGAME=orbfall -DMAN=orbfall.6 -DWORK=dir -P command_line.cmake
# The windowed case runs on SDL's dummy video and audio drivers: no display is needed.
cmake_minimum_required(VERSION 3.25)
set(failures "")
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/two-frames.keys "2 none\n")

# check(NAME STATUS STREAM REGEX ARGS...): STREAM (out or err) must match REGEX and the
# other stream must stay empty.
function(check name status stream regex)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ${GAME} ${ARGN}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
  if(stream STREQUAL "out")
    set(said "${out}")
    set(other "${err}")
  else()
    set(said "${err}")
    set(other "${out}")
  endif()
  if(NOT rc STREQUAL "${status}" OR NOT said MATCHES "${regex}" OR NOT other STREQUAL "")
    set(failures "${failures}\n${name} (${ARGN}): exit ${rc}, wanted ${status}\n"
                 "  stdout: ${out}\n  stderr: ${err}" PARENT_SCOPE)
  endif()
endfunction()

check("help" 0 out "^usage: orbfall.*--version" --help)
check("short help" 0 out "^usage: orbfall" -h)
check("version" 0 out "^orbfall [0-9]+\\.[0-9]+\n$" --version)
check("unknown option" 2 err "^orbfall: unknown option '--bogus'\nusage: orbfall" --bogus)
check("option without its value" 2 err "^orbfall: option '--seed' needs a value" --seed)
check("seed not a number" 2 err "^orbfall: --seed takes .* not 'abc'" --seed abc)
check("seed out of range" 2 err "^orbfall: --seed takes" --seed 18446744073709551616)
check("negative seed" 2 err "^orbfall: --seed takes" --seed -3)
check("soak of no frames" 2 err "^orbfall: --soak takes" --soak 0)
check("missing archive" 1 err "^orbfall: cannot play the archive ${WORK}/none.tfx: "
      --window --archive ${WORK}/none.tfx --best-score ${WORK}/best)
check("headless, missing archive" 1 out "^error: cannot play the archive ${WORK}/none.tfx: "
      --headless ${WORK}/two-frames.keys --archive ${WORK}/none.tfx)
check("unreadable script" 2 err "cannot read the script" --headless ${WORK}/none.keys)

# The man page names every option of the help, as roff writes it (\-\-name).
execute_process(COMMAND ${GAME} --help OUTPUT_VARIABLE help)
file(READ ${MAN} man)
# Brackets and bars would split the matches oddly as a list: blanks instead.
string(REGEX REPLACE "[][|]" " " help "${help}")
string(REGEX MATCHALL " -(-[a-z][a-z-]*|h)" options "${help}")
list(TRANSFORM options STRIP)
list(REMOVE_DUPLICATES options)
list(LENGTH options count)
if(count LESS 10)
  set(failures "${failures}\nthe help lists only ${count} options: ${options}")
endif()
foreach(option IN LISTS options)
  string(REPLACE "-" "\\\\-" roff "${option}")
  if(NOT man MATCHES "${roff}[^a-z\\\\]")
    set(failures "${failures}\nthe man page does not list ${option}")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
