# Build-time settings of the client and the engine. They are cache variables, so a build for another
# backend or another default profile changes them on the command line; the values below are what ships.
# They reach the code through one generated header, build_settings.h.

set(ZELVAN_BACKEND_BASE_URL "https://panel.zelvan.net" CACHE STRING
    "Scheme and host of the service backend (no path, no trailing slash)")
set(ZELVAN_IP_SERVICE_HTTP "http://ip-api.com" CACHE STRING
    "Plain-HTTP geo-IP service (asked at /json/)")
set(ZELVAN_IP_SERVICE_HTTPS "https://api-ipv4.ip.sb" CACHE STRING
    "HTTPS geo-IP service, its IPv4-only endpoint (asked at /geoip)")
set(ZELVAN_BUILTIN_LINK_HOST "cdn.zelvan.net" CACHE STRING
    "Host of the built-in vless link that the home screen watches")

set(ZELVAN_DEFAULT_VLESS_ID "5c9e1a7b-3f62-4d8e-9b15-27ace4f063d9" CACHE STRING
    "User id of an outbound built from a vless link that names no server")
set(ZELVAN_WG_DEFAULT_PEER_IPV4 "162.159.192.1" CACHE STRING
    "Default WireGuard profile: the peer's public IPv4 address")
set(ZELVAN_WG_DEFAULT_INTERFACE_IPV6 "2606:4700:110:8a36:df92:102a:9602:fa18" CACHE STRING
    "Default WireGuard profile: the interface's IPv6 address (written with /128)")
set(ZELVAN_WG_DEFAULT_PEER_PUBLIC_KEY "hT3nVw8QpLc6MsXb0RyEaKj5GdUo2NfZiWq9BvCtHrY=" CACHE STRING
    "Default WireGuard profile: the peer's public key (Base64 of 32 bytes)")
# The interface's private key is a secret: it is not written into any source file. It comes from the
# settings file named here (one line, Base64 of 32 bytes), which ships with the build configuration.
set(ZELVAN_WG_DEFAULT_PRIVATE_KEY_FILE "${CMAKE_CURRENT_LIST_DIR}/../config/wireguard-default.key" CACHE FILEPATH
    "File holding the default WireGuard profile's private key")

set(ZELVAN_DASHBOARD_DOWNLOAD_URL
    "https://github.com/MetaCubeX/metacubexd/archive/refs/heads/gh-pages.zip" CACHE STRING
    "Archive of the web dashboard that the core's controller may download")
set(ZELVAN_CODE_HOST_NAMES "github.com;githubusercontent.com" CACHE STRING
    "The two code-hosting host names that are always resolved by the local DNS server")

if(EXISTS "${ZELVAN_WG_DEFAULT_PRIVATE_KEY_FILE}")
    file(STRINGS "${ZELVAN_WG_DEFAULT_PRIVATE_KEY_FILE}" ZELVAN_WG_DEFAULT_PRIVATE_KEY LIMIT_COUNT 1)
    string(STRIP "${ZELVAN_WG_DEFAULT_PRIVATE_KEY}" ZELVAN_WG_DEFAULT_PRIVATE_KEY)
else()
    message(FATAL_ERROR "WireGuard default key file not found: ${ZELVAN_WG_DEFAULT_PRIVATE_KEY_FILE}")
endif()

list(GET ZELVAN_CODE_HOST_NAMES 0 ZELVAN_CODE_HOST_NAME_1)
list(GET ZELVAN_CODE_HOST_NAMES 1 ZELVAN_CODE_HOST_NAME_2)

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
add_library(zelvan_build_settings INTERFACE)
target_include_directories(zelvan_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
