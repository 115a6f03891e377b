# Writes OUTPUT: every keyword table of the core's sources (the .cpp and .h
# files under SOURCE_DIR), as lines of C++ initialisers {"module", "WORD WORD ... $"}.  A
# table is a string constant of words of capitals and digits ended by " $"
# (cmd_match_keyword's form); constants written as adjacent literals over
# several lines are joined first, and the examples of static_asserts left
# out.  The module is the source file's name
# without its extension.  The generated models measure their vocabulary
# against this list, so that a word added to a table shows up as not yet
# covered.
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
list(SORT sources)
set(entries "")
foreach(source IN LISTS sources)
  file(READ "${source}" content)
  string(REGEX REPLACE "\"[ \t]*\n[ \t]*\"" "" content "${content}")
  # The examples static_asserts check the tables' helpers on are no tables.
  string(REGEX REPLACE "static_assert\\([^;]*;" "" content "${content}")
  string(REGEX MATCHALL "\"[A-Z0-9][A-Z0-9 ]* \\$" tables "${content}")
  get_filename_component(module "${source}" NAME_WE)
  foreach(table IN LISTS tables)
    string(SUBSTRING "${table}" 1 -1 table)
    set(entry "{\"${module}\", \"${table}\"},")
    list(FIND entries "${entry}" known)
    if(known EQUAL -1)
      list(APPEND entries "${entry}")
    endif()
  endforeach()
endforeach()
list(SORT entries)
list(JOIN entries "\n" text)
set(text "// Written by tests/generated/keyword_tables.cmake from the core's sources.\n${text}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
