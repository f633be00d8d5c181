# The layer check on a small tree of its own: every include planted against the layers is
# reported by its file, the includes the layers allow are not, and the tree without the planted
# ones passes.
#   cmake -DCHECK=scripts/check_layers.cmake -DWORK=SCRATCH-DIR -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)

# File, then the line it holds. The names say whether the include is refused.
set(refused
    "engine/refused_csv.cpp|#include \"csv/runorder_file.h\""
    "engine/refused_cli.cpp|#include \"cli/arguments.h\""
    "engine/refused_relative.cpp|#include \"../csv/runorder_file.h\""
    "engine/refused_angle.h|#  include <startlist/startlist_pdf.h>"
    "engine/refused_tests.cpp|#include \"tests/support/tables.h\""
    "csv/refused_startlist.cpp|#include \"startlist/startlist_pdf.h\""
    "startlist/refused_ui.cpp|#include \"ui/mainform.h\""
    "startlist/refused_cli.cpp|#include \"cli/arguments.h\""
    "ui/refused_cli.cpp|#include \"cli/arguments.h\""
    "ui/refused_app.cpp|#include \"app/main.h\""
    "cli/refused_ui.cpp|#include \"ui/mainform.h\""
    "engine/model/refused_goal.cpp|#include \"engine/gaps/gap_goal.h\""
    "engine/schedule/refused_search.h|#include \"engine/search/parallel_search.h\""
    "engine/search/refused_beside.cpp|#include \"../gaps/gap_goal.h\"")
set(allowed
    "engine/allowed_own.cpp|#include \"engine/competition.h\""
    "engine/allowed_beside.cpp|#include \"competition.h\""
    "engine/allowed_system.cpp|#include <vector>"
    "csv/allowed_engine.cpp|#include \"engine/competition.h\""
    "csv/allowed_system.cpp|#include <sys/stat.h>"
    "startlist/allowed_csv.cpp|#include \"csv/runorder_file.h\""
    "ui/allowed_startlist.cpp|#include \"startlist/startlist_pdf.h\""
    "ui/allowed_qt.cpp|#include <QWidget>"
    "cli/allowed_startlist.cpp|#include \"startlist/startlist_pdf.h\""
    "app/allowed_ui.cpp|#include \"ui/mainform.h\""
    "packaging/allowed_ui.cpp|#include \"ui/mainform.h\""
    "tests/allowed_cli.cpp|#include \"cli/arguments.h\""
    "tests/allowed_app.cpp|#include \"app/main.h\""
    "bench/allowed_ui.cpp|#include \"ui/mainform.h\""
    "fuzz/allowed_csv.cpp|#include \"csv/runorder_file.h\""
    "engine/allowed_comment.cpp|// #include \"csv/runorder_file.h\""
    "engine/gaps/allowed_lower.cpp|#include \"engine/model/competition.h\""
    "engine/neighbour/allowed_beside.cpp|#include \"../search/parallel_search.h\""
    "csv/allowed_room.cpp|#include \"engine/gaps/gap_goal.h\"")
set(headers engine/competition.h engine/model/competition.h engine/gaps/gap_goal.h
    engine/search/parallel_search.h csv/runorder_file.h cli/arguments.h startlist/startlist_pdf.h
    ui/mainform.h app/main.h tests/support/tables.h)

set(failures 0)
macro(fail text)
    message(SEND_ERROR "${text}")
    math(EXPR failures "${failures} + 1")
endmacro()

function(plant root cases)
    foreach(file IN LISTS headers)
        file(WRITE "${root}/${file}" "#pragma once\n")
    endforeach()
    foreach(case IN LISTS cases)
        string(REPLACE "|" ";" parts "${case}")
        list(GET parts 0 file)
        list(GET parts 1 line)
        file(WRITE "${root}/${file}" "// planted\n${line}\n")
    endforeach()
endfunction()

function(check root out_code out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${CHECK}
        RESULT_VARIABLE code ERROR_VARIABLE text OUTPUT_VARIABLE text)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
    set(${out_code} ${code} PARENT_SCOPE)
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(root ${WORK}/planted)
file(REMOVE_RECURSE ${root})
plant(${root} "${refused};${allowed}")
check(${root} code text)
if(code EQUAL 0)
    fail("the check passed a tree with includes against the layers")
endif()
foreach(case IN LISTS refused)
    string(REGEX REPLACE "\\|.*" "" file "${case}")
    string(FIND "${text}" "${file}: " at)
    if(at LESS 0)
        fail("not reported: ${case}")
    endif()
endforeach()
foreach(case IN LISTS allowed)
    string(REGEX REPLACE "\\|.*" "" file "${case}")
    string(FIND "${text}" "${file}" at)
    if(at GREATER_EQUAL 0)
        fail("reported, though the layers allow it: ${case}")
    endif()
endforeach()
list(LENGTH refused count)
string(FIND "${text}" "${count} include(s) against the layers" at)
if(at LESS 0)
    fail("the check does not count ${count} refused includes: ${text}")
endif()

set(root ${WORK}/clean)
file(REMOVE_RECURSE ${root})
plant(${root} "${allowed}")
check(${root} code text)
if(NOT code EQUAL 0)
    fail("the check refused a tree whose includes follow the layers: ${text}")
endif()

if(failures GREATER 0)
    message(FATAL_ERROR "${failures} failure(s)")
endif()
message(STATUS "layer check: ${count} planted includes refused, the allowed ones passed")
