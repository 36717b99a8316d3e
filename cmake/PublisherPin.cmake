# The publisher whose packages the installer runs: the certificate authority that issues
# its code-signing certificates (a PEM file) and the signer certificate's common name.
# Both are compiled into the installer. By default it is the throw-away test CA that
# scripts/sign makes in build/signing/, so tests, the demo and developer builds work; a
# release names its own (README, "Trust").
set(VANTOREL_TEST_SIGNING_DIR ${PROJECT_SOURCE_DIR}/build/signing)
set(VANTOREL_PUBLISHER_CA ${VANTOREL_TEST_SIGNING_DIR}/test-ca.pem CACHE FILEPATH
    "PEM file of the certificate authority that issues the publisher's code-signing certificates")
set(VANTOREL_PUBLISHER_NAME "QuillmarkSoft (test)" CACHE STRING
    "Common name of the publisher's code-signing certificate")

# A fresh clone has no test CA yet; it must exist before the build embeds it.
if(VANTOREL_PUBLISHER_CA STREQUAL "${VANTOREL_TEST_SIGNING_DIR}/test-ca.pem" AND NOT EXISTS ${VANTOREL_PUBLISHER_CA})
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/sign --test-ca RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "scripts/sign --test-ca could not make the test CA")
  endif()
endif()
if(NOT EXISTS ${VANTOREL_PUBLISHER_CA})
  message(FATAL_ERROR "VANTOREL_PUBLISHER_CA names no file: ${VANTOREL_PUBLISHER_CA}")
endif()
# A renewed test CA (scripts/sign renews it before it expires) is embedded again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VANTOREL_PUBLISHER_CA})

file(READ ${VANTOREL_PUBLISHER_CA} VANTOREL_PUBLISHER_CA_PEM)
if(NOT VANTOREL_PUBLISHER_CA_PEM MATCHES "-----BEGIN CERTIFICATE-----")
  message(FATAL_ERROR "VANTOREL_PUBLISHER_CA holds no PEM certificate: ${VANTOREL_PUBLISHER_CA}")
endif()
string(REPLACE "\\" "\\\\" VANTOREL_PUBLISHER_NAME_LITERAL "${VANTOREL_PUBLISHER_NAME}")
string(REPLACE "\"" "\\\"" VANTOREL_PUBLISHER_NAME_LITERAL "${VANTOREL_PUBLISHER_NAME_LITERAL}")
set(VANTOREL_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/pipeline/publisher_pin.h.in ${VANTOREL_GENERATED_DIR}/pipeline/publisher_pin.h @ONLY)
