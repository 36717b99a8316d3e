# Packs a skin folder the way the installer's skin is packed: a solid 7z archive, LZMA2
# with a 1536 KiB dictionary.
function(vantorel_pack_skin folder archive comment)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${folder}/*)
  add_custom_command(
    OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${SEVEN_ZIP} a -bd -bso0 -t7z -m0=lzma2 -md=1536k -ms=on ${archive} .
    WORKING_DIRECTORY ${folder}
    DEPENDS ${files}
    COMMENT "${comment}")
endfunction()
