# The layers, checked on the includes: each folder of the product may include only the folders
# below it, so that an include against the layers stops the build rather than compiling. The
# build runs it before it compiles anything (CMakeLists.txt); run alone:
#   cmake -DROOT=PROJECT-ROOT -P scripts/check_layers.cmake
# Included by CMakeLists.txt, it only defines the rules (concours_layer_rules).
#
# The tests, the benchmarks and the fuzzers include whatever they exercise; a folder missing from
# the table is not checked. An include is judged by the folder of the file it names: a quoted
# name is first looked up beside the including file, as the compiler does, then from the root.

# Folder, then the folders its files may include. The engine is itself cut into rooms, each of
# which includes only the rooms below it: a file follows the rule of the longest folder that
# holds it, and a folder allowed holds every room under it.
set(concours_layer_rules
    "engine/text:engine/text"
    "engine/model:engine/model,engine/text"
    "engine/search:engine/search,engine/model,engine/text"
    "engine/schedule:engine/schedule,engine/model,engine/text"
    "engine/neighbour:engine/neighbour,engine/search,engine/model,engine/text"
    "engine/gaps:engine/gaps,engine/neighbour,engine/schedule,engine/search,engine/model,engine/text"
    "engine/day:engine/day,engine/gaps,engine/neighbour,engine/schedule,engine/search,engine/model,engine/text"
    "engine:engine"
    "csv:engine,csv"
    "startlist:engine,csv,startlist"
    "ui:engine,csv,startlist,ui"
    "cli:engine,csv,startlist,cli"
    "app:engine,csv,startlist,ui,app"
    # The icon's renderer, a program of the build, draws with the window's code.
    "packaging:engine,csv,startlist,ui,packaging")
# Folders of the project that are no layer: including them from a layer is refused all the same.
set(concours_free_folders tests bench fuzz)

# The files of the checked folders, for the build's dependencies.
function(concours_layer_files root out)
    set(patterns)
    foreach(rule IN LISTS concours_layer_rules)
        string(REGEX REPLACE ":.*" "" folder "${rule}")
        list(APPEND patterns ${root}/${folder}/*.h ${root}/${folder}/*.hpp ${root}/${folder}/*.cpp)
    endforeach()
    # The build looks again for new files at every run.
    set(again)
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set(again CONFIGURE_DEPENDS)
    endif()
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${again} ${patterns})
    # A room's files are also under its folder's pattern.
    list(REMOVE_DUPLICATES files)
    set(${out} ${files} PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
    return()
endif()
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=PROJECT-ROOT -P check_layers.cmake")
endif()
get_filename_component(root "${ROOT}" ABSOLUTE)

# Top folders of the product and the free ones: an include that reaches one is judged.
set(folders ${concours_free_folders})
foreach(rule IN LISTS concours_layer_rules)
    string(REGEX REPLACE ":.*" "" folder "${rule}")
    string(REGEX REPLACE "/.*" "" top "${folder}")
    list(APPEND folders ${top})
endforeach()

# The rule of a file: that of the longest folder of the table that holds it.
function(concours_rule_of name out_room out_allowed)
    set(room "")
    set(allowed "")
    foreach(rule IN LISTS concours_layer_rules)
        string(REGEX REPLACE ":.*" "" folder "${rule}")
        string(LENGTH "${folder}" length)
        string(LENGTH "${room}" best)
        string(FIND "${name}" "${folder}/" at)
        if(at EQUAL 0 AND length GREATER best)
            set(room "${folder}")
            string(REGEX REPLACE "^[^:]*:" "" list "${rule}")
            string(REPLACE "," ";" allowed "${list}")
        endif()
    endforeach()
    set(${out_room} "${room}" PARENT_SCOPE)
    set(${out_allowed} "${allowed}" PARENT_SCOPE)
endfunction()

concours_layer_files("${root}" files)
set(refused 0)
foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${root}" "${file}")
    concours_rule_of("${name}" layer allowed)
    get_filename_component(dir "${file}" DIRECTORY)

    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">]")
            continue()
        endif()
        set(included "${CMAKE_MATCH_2}")
        set(target "")
        if(CMAKE_MATCH_1 STREQUAL "\"" AND EXISTS "${dir}/${included}")
            get_filename_component(resolved "${dir}/${included}" ABSOLUTE)
            file(RELATIVE_PATH target "${root}" "${resolved}")
        else()
            get_filename_component(resolved "${root}/${included}" ABSOLUTE)
            file(RELATIVE_PATH target "${root}" "${resolved}")
        endif()
        if(target MATCHES "^\\.\\./" OR NOT target MATCHES "/")
            continue()
        endif()
        string(REGEX REPLACE "/.*" "" top "${target}")
        if(NOT top IN_LIST folders)
            continue()
        endif()
        set(ok FALSE)
        foreach(folder IN LISTS allowed)
            string(FIND "${target}" "${folder}/" at)
            if(at EQUAL 0)
                set(ok TRUE)
            endif()
        endforeach()
        if(NOT ok)
            # Name the room the include reaches, or its top folder.
            concours_rule_of("${target}" to unused)
            if(to STREQUAL "")
                set(to "${top}")
            endif()
            string(REPLACE ";" ", " list "${allowed}")
            message(SEND_ERROR
                "${name}: #include \"${included}\" reaches ${to}/, but ${layer}/ may include only ${list}")
            math(EXPR refused "${refused} + 1")
        endif()
    endforeach()
endforeach()

if(refused GREATER 0)
    message(FATAL_ERROR "${refused} include(s) against the layers")
endif()
