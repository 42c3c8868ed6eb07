# vyr_debian_changelog(<CHANGELOG.md> <package> <maintainer> <version> <output>)
#
# Writes a package's Debian changelog from the project's CHANGELOG.md: one
# entry per "## VERSION (YYYY-MM-DD)" heading, its "- " items as "  * "
# items with their continuation lines, signed by the maintainer at noon UTC
# of that date; versions released on one day are signed a minute apart,
# the newest last, so that each entry is newer than the one below it. The
# newest version must be the project's, so that a version
# bump without its changelog entry fails at configure rather than shipping
# a package whose changelog says nothing of it.
function(vyr_debian_changelog changelog package maintainer version output)
    file(STRINGS ${changelog} _lines)
    # Every heading's date, newest first, for the minutes of a day's entries.
    set(_dates "")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^## ([0-9][^ ]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
            list(APPEND _dates ${CMAKE_MATCH_2})
        endif()
    endforeach()
    set(_index 0)
    set(_text "")
    set(_entry_version "")
    set(_first_version "")
    foreach(_line IN LISTS _lines)
        if(_line MATCHES "^## ([0-9][^ ]*) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
            if(_entry_version)
                string(APPEND _text "\n -- ${maintainer}  ${_entry_date}\n\n")
            endif()
            set(_entry_version ${CMAKE_MATCH_1})
            set(_day ${CMAKE_MATCH_2})
            # As many minutes past noon as the day has older entries.
            set(_minutes 0)
            list(LENGTH _dates _count)
            math(EXPR _older "${_index} + 1")
            while(_older LESS _count)
                list(GET _dates ${_older} _other)
                if(_other STREQUAL _day)
                    math(EXPR _minutes "${_minutes} + 1")
                endif()
                math(EXPR _older "${_older} + 1")
            endwhile()
            math(EXPR _index "${_index} + 1")
            execute_process(COMMAND date -u -R -d "${_day} 12:00 UTC ${_minutes} minutes"
                OUTPUT_VARIABLE _entry_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
            if(NOT _first_version)
                set(_first_version ${_entry_version})
            endif()
            string(APPEND _text "${package} (${_entry_version}) unstable; urgency=medium\n\n")
        elseif(_entry_version AND _line MATCHES "^- (.*)$")
            string(APPEND _text "  * ${CMAKE_MATCH_1}\n")
        elseif(_entry_version AND _line MATCHES "^  (.*)$")
            string(APPEND _text "    ${CMAKE_MATCH_1}\n")
        endif()
    endforeach()
    if(NOT _first_version STREQUAL version)
        message(FATAL_ERROR "${changelog}: the newest version is '${_first_version}', the project's is '${version}': "
            "add a section \"## ${version} (YYYY-MM-DD)\"")
    endif()
    string(APPEND _text "\n -- ${maintainer}  ${_entry_date}\n")
    file(WRITE ${output} "${_text}")
endfunction()
