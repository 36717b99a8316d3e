# DLLs the installer delay-loads: the first call into one loads it, from the system
# folder only (app/delay_load_hook.cpp). Two kinds:
# - those not on Windows' KnownDLLs list, which Windows would look for in the
#   executable's own folder (Downloads) before the entry routine runs and before the
#   library hardening can act;
# - those the welcome page does not use (COM, the shell, sockets, common controls):
#   loaded at start they would delay the first window and stay resident in runs that
#   never call them.
# Adding a DLL is adding its name here.
set(VANTOREL_DELAY_LOADED_DLLS
  bcrypt
  comctl32
  ole32
  oleaut32
  shell32
  shlwapi
  ws2_32
  crypt32
  msimg32
  netapi32
  oleacc
  urlmon
  winhttp
  winmm
  wintrust
  wtsapi32
)

find_program(VANTOREL_DLLTOOL ${MINGW_TRIPLE}-dlltool REQUIRED)
set(VANTOREL_DELAY_LIB_FOLDER ${CMAKE_BINARY_DIR}/delay_load)

# A delay-import library for each DLL above, named as its ordinary import library
# ("lib<name>.a"): a program that searches their folder first links every call into
# those DLLs, its own and its static libraries' (libcurl's), through the delay helper.
set(_vantorel_delay_libs)
foreach(dll IN LISTS VANTOREL_DELAY_LOADED_DLLS)
  find_library(VANTOREL_IMPORT_LIB_${dll} NAMES lib${dll}.a REQUIRED NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH)
  set(def ${VANTOREL_DELAY_LIB_FOLDER}/${dll}.def)
  set(lib ${VANTOREL_DELAY_LIB_FOLDER}/lib${dll}.a)
  add_custom_command(OUTPUT ${lib}
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DIMPORT_LIBRARY=${VANTOREL_IMPORT_LIB_${dll}}
            -DDLL=${dll}.dll -DDEF=${def} -P ${PROJECT_SOURCE_DIR}/cmake/ImportLibraryToDef.cmake
    COMMAND ${VANTOREL_DLLTOOL} -m i386:x86-64 --input-def ${def} --dllname ${dll}.dll --output-delaylib ${lib}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/ImportLibraryToDef.cmake
    COMMENT "Delay-import library for ${dll}.dll"
    VERBATIM)
  list(APPEND _vantorel_delay_libs ${lib})
endforeach()
add_custom_target(vantorel_delay_import_libraries DEPENDS ${_vantorel_delay_libs})

# Links target's calls into the DLLs above through their delay-import libraries.
function(vantorel_delay_load target)
  add_dependencies(${target} vantorel_delay_import_libraries)
  target_link_directories(${target} BEFORE PRIVATE ${VANTOREL_DELAY_LIB_FOLDER})
endfunction()
