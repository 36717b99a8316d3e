# cmake -DNM=... -DIMPORT_LIBRARY=lib<name>.a -DDLL=<name>.dll -DDEF=<out>.def -P ImportLibraryToDef.cmake
# Writes a module definition of the functions an import library imports: each has a
# call thunk ("T NAME") beside its import slot ("I __imp_NAME"). Data exports have no
# thunk and are left out: a delay-loaded slot cannot hold data.
execute_process(COMMAND ${NM} ${IMPORT_LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} cannot read ${IMPORT_LIBRARY}")
endif()
string(REGEX MATCHALL "[0-9a-fA-F]+ T [A-Za-z_][A-Za-z0-9_@]*" thunks "${symbols}")
set(names)
foreach(thunk IN LISTS thunks)
  string(REGEX REPLACE "^[0-9a-fA-F]+ T " "" name "${thunk}")
  if(NOT name MATCHES "^_head_")
    list(APPEND names ${name})
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
if(NOT names)
  message(FATAL_ERROR "no functions found in ${IMPORT_LIBRARY}")
endif()
list(JOIN names "\n  " exports)
file(WRITE ${DEF}.new "LIBRARY ${DLL}\nEXPORTS\n  ${exports}\n")
file(RENAME ${DEF}.new ${DEF})
