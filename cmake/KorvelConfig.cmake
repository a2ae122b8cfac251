# Deployment values are built in. The defaults point at the local substitute server,
# so a fresh build runs against `korvel-b2b-server` on this machine.
set(KORVEL_SERVER_HOST "127.0.0.1" CACHE STRING "Remote server host (internet)")
set(KORVEL_SERVER_PORT "9090" CACHE STRING "Remote server port")
option(KORVEL_SERVER_TLS "The client calls the remote server over https (the server runs with --tls-cert/--tls-key)" OFF)
set(KORVEL_SERVER_CA_FILE "" CACHE FILEPATH "With KORVEL_SERVER_TLS: PEM file of the authorities the server's certificate is checked against (empty: the system's store)")
if(KORVEL_SERVER_TLS)
  set(KORVEL_SERVER_TLS_VALUE true)
else()
  set(KORVEL_SERVER_TLS_VALUE false)
endif()
set(KORVEL_LAN_HOST "127.0.0.1" CACHE STRING "Remote server host inside the office LAN")
set(KORVEL_OFFICE_ADDRESS "203.0.113.10" CACHE STRING "External address of the office; clients seen from it use the LAN host")
set(KORVEL_WEB_SITE_HOST "127.0.0.1:8080" CACHE STRING "Wholesaler web-site host name (menu caption and home page)")
set(KORVEL_WEB_BASE_ADDRESS "http://127.0.0.1:8080/" CACHE STRING "Web base address (request form, pictures)")
set(KORVEL_POS_WEB_ADDRESS "http://127.0.0.1:8080/" CACHE STRING "Base of the virtual-POS payment page from the internet, ending in / (the wholesaler's https address in a deployment)")
set(KORVEL_LAN_WEB_BASE_ADDRESS "http://127.0.0.1:8080/" CACHE STRING "Web base address inside the office LAN (also the virtual-POS base there)")
set(KORVEL_WHATS_MY_IP_ADDRESS "http://127.0.0.1:8080/ip" CACHE STRING "What-is-my-IP service")
set(KORVEL_INSTALLER_HOST "http://127.0.0.1:8080" CACHE STRING "Host of the installer download")
set(KORVEL_DISK_ALIAS_SERIALS "WDC0WX11A1234XY;S3Z9NB0K123456Z" CACHE STRING "Two disk serials (15 letters and digits) that stand for one computer")
set(KORVEL_DISK_ALIAS_ID "100000000042" CACHE STRING "Computer identifier (12 digits) used for the two alias serials")
set(KORVEL_CLIENT_VERSION "2" CACHE STRING "The client's own version number")

# The installer's Ed25519 signature is checked against this public key (64 hex digits).
# Left empty, a development key pair is made once in the build folder: its public half is
# built in, its secret half signs the demo installer and never leaves the build folder.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
set(KORVEL_UPDATE_PUBLIC_KEY "" CACHE STRING "Public key of the installer signature, 64 hex digits (empty: development key)")
set(KORVEL_UPDATE_MAX_BYTES "536870912" CACHE STRING "Largest installer download the client accepts, in bytes")
if(NOT KORVEL_UPDATE_MAX_BYTES MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "KORVEL_UPDATE_MAX_BYTES must be a positive number of bytes: '${KORVEL_UPDATE_MAX_BYTES}'")
endif()
set(KORVEL_UPDATE_DEV_KEY_DIR ${CMAKE_BINARY_DIR}/update-key)
if(KORVEL_UPDATE_PUBLIC_KEY STREQUAL "")
  if(NOT EXISTS ${KORVEL_UPDATE_DEV_KEY_DIR}/public.hex)
    try_run(_korvel_keygen_run _korvel_keygen_compile ${CMAKE_BINARY_DIR}/update-key-tool
      ${CMAKE_SOURCE_DIR}/b2bserver/tools/korvelsign.cpp
      CXX_STANDARD 20 LINK_LIBRARIES PkgConfig::SODIUM
      COMPILE_OUTPUT_VARIABLE _korvel_keygen_log RUN_OUTPUT_VARIABLE _korvel_keygen_out
      ARGS --generate-key ${KORVEL_UPDATE_DEV_KEY_DIR})
    if(NOT _korvel_keygen_compile OR NOT _korvel_keygen_run EQUAL 0)
      message(FATAL_ERROR "Development update key could not be made:\n${_korvel_keygen_log}${_korvel_keygen_out}")
    endif()
  endif()
  file(STRINGS ${KORVEL_UPDATE_DEV_KEY_DIR}/public.hex KORVEL_UPDATE_PUBLIC_KEY_HEX LIMIT_COUNT 1)
  set(KORVEL_UPDATE_DEV_SECRET_KEY ${KORVEL_UPDATE_DEV_KEY_DIR}/secret.key)
else()
  set(KORVEL_UPDATE_PUBLIC_KEY_HEX "${KORVEL_UPDATE_PUBLIC_KEY}")
  set(KORVEL_UPDATE_DEV_SECRET_KEY "")
endif()
string(LENGTH "${KORVEL_UPDATE_PUBLIC_KEY_HEX}" _korvel_key_length)
if(NOT _korvel_key_length EQUAL 64 OR NOT KORVEL_UPDATE_PUBLIC_KEY_HEX MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "KORVEL_UPDATE_PUBLIC_KEY must be 64 hex digits: '${KORVEL_UPDATE_PUBLIC_KEY_HEX}'")
endif()

list(GET KORVEL_DISK_ALIAS_SERIALS 0 KORVEL_DISK_ALIAS_SERIAL_1)
list(GET KORVEL_DISK_ALIAS_SERIALS 1 KORVEL_DISK_ALIAS_SERIAL_2)
configure_file(${CMAKE_SOURCE_DIR}/cmake/buildconfig.h.in ${CMAKE_BINARY_DIR}/generated/buildconfig.h @ONLY)
