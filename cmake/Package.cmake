# The desktop game as a Debian package: `cpack` in a native build folder writes
# crowd-arena_VERSION_ARCH.deb from what `cmake --install` puts under /usr (the binary,
# share/crowd-arena/data and the font). Its library dependencies are read from the binary by
# dpkg-shlibdeps, so the package asks for exactly what the build linked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME crowd-arena)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_CONTACT "Crowd Arena developers <crowd-arena@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arena game: steer a growing crowd of stickmen")
set(CPACK_PACKAGE_DESCRIPTION "Steer a stickman leader, recruit free stickmen into columns \
behind you, arm the whole crowd with weapons and outlast three bot leaders while the walls \
close in.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
