# The copy people download: symbols and debug information stripped, the debug
# information kept beside it in NAME.exe.debug and found again through the copy's
# debuglink (crash dumps of a shipped build are read with it). Signing is a separate
# step (scripts/sign) because a release signs with a key the build never sees.
find_program(VANTOREL_OBJCOPY ${MINGW_TRIPLE}-objcopy REQUIRED)
set(VANTOREL_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${VANTOREL_DIST_DIR})

function(vantorel_shipped_copy target)
  set(shipped ${VANTOREL_DIST_DIR}/${target}.exe)
  set(debug ${VANTOREL_DIST_DIR}/${target}.exe.debug)
  # Written under temporary names and renamed at the end: a failed step never leaves
  # a file that looks finished.
  add_custom_command(
    OUTPUT ${shipped} ${debug}
    COMMAND ${VANTOREL_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${debug}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${debug}.tmp ${debug}
    COMMAND ${VANTOREL_OBJCOPY} --strip-all --add-gnu-debuglink=${target}.exe.debug
            $<TARGET_FILE:${target}> ${shipped}.tmp
    COMMAND ${CMAKE_COMMAND} -E rename ${shipped}.tmp ${shipped}
    WORKING_DIRECTORY ${VANTOREL_DIST_DIR}
    DEPENDS ${target}
    COMMENT "Shipped copy of ${target}: stripped, debug information beside it")
  add_custom_target(${target}_shipped ALL DEPENDS ${shipped} ${debug})
endfunction()
