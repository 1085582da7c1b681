# Installing the game like any Linux desktop program, and packing it as a Debian package.
#
#   cmake --install <build> [--prefix DIR]     bin/, lib/, share/fezzy-doctor (the pack), the desktop entry,
#                                              the hicolor icons, the AppStream metadata and the man pages
#   cpack --config <build>/CPackConfig.cmake -G DEB      (scripts/package.sh does it all)
#
# The installed programs find share/fezzy-doctor relative to their own folder, so any prefix works and the
# build tree keeps using its own pack.
include(GNUInstallDirs)

set(FEZZY_APP_ID com.drevmark.fezzy)
set(FEZZY_RELEASE_DATE 2026-12-25)
set(fezzy_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(fezzy_staged ${PROJECT_BINARY_DIR}/packaging)

get_property(fezzy_pack_dir GLOBAL PROPERTY FEZZY_PACK_DIR)
get_property(fezzy_icon_dir GLOBAL PROPERTY FEZZY_ICON_DIR)
set(fezzy_install_pack ${CMAKE_INSTALL_DATADIR}/fezzy-doctor)
set(fezzy_install_promo ${CMAKE_INSTALL_DATADIR}/fezzy-promo)

# The way from the installed bin/ folder to an installed data folder, as the programs look it up.
function(fezzy_relative_to_bindir out dir)
  if(IS_ABSOLUTE ${dir})
    set(to ${dir})
  else()
    set(to ${CMAKE_INSTALL_PREFIX}/${dir})
  endif()
  file(RELATIVE_PATH rel ${CMAKE_INSTALL_FULL_BINDIR} ${to})
  set(${out} ${rel} PARENT_SCOPE)
endfunction()
fezzy_relative_to_bindir(fezzy_pack_from_bin ${fezzy_install_pack})
fezzy_relative_to_bindir(fezzy_promo_from_bin ${fezzy_install_promo}/promo.json)

# --- programs and the library ---------------------------------------------------------------------------
if(TARGET fezzy_runner)
  target_compile_definitions(fezzy_runner PRIVATE FEZZY_INSTALLED_PACK_DIR="${fezzy_pack_from_bin}")
endif()
foreach(program fezzy-headless fezzy-desktop fezzy-promo)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
if(TARGET fezzy-desktop)
  # The build tree calls the window program fezzy through a link (see hosts/); installed, it is the file
  # itself. Renamed after the (optionally stripping) install of the target.
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    if(IS_ABSOLUTE \"${CMAKE_INSTALL_BINDIR}\")
      set(bin \"\$ENV{DESTDIR}${CMAKE_INSTALL_BINDIR}\")
    endif()
    file(RENAME \"\${bin}/fezzy-desktop\" \"\${bin}/fezzy\")
    message(STATUS \"Renamed: \${bin}/fezzy-desktop -> fezzy\")")
endif()
if(TARGET fezzy-promo)
  target_compile_definitions(fezzy-promo PRIVATE FEZZY_PROMO_INSTALLED_SETTINGS="${fezzy_promo_from_bin}")
  install(FILES ${PROJECT_SOURCE_DIR}/tools/promo/promo.json DESTINATION ${fezzy_install_promo})
endif()
# A JNI library is loaded by the JVM from its library path, not by the dynamic linker: Debian keeps such
# libraries in lib/.../jni, out of ldconfig's folders (the JVM's default path has lib/<triplet>/jni and lib/jni).
if(TARGET fezzy)
  install(TARGETS fezzy LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/jni)
endif()

# --- the asset pack -------------------------------------------------------------------------------------
install(DIRECTORY ${fezzy_pack_dir}/ DESTINATION ${fezzy_install_pack} PATTERN "*.tmp.*" EXCLUDE)

# --- desktop integration --------------------------------------------------------------------------------
install(FILES ${fezzy_packaging}/${FEZZY_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${fezzy_packaging}/${FEZZY_APP_ID}.metainfo.xml ${fezzy_staged}/${FEZZY_APP_ID}.metainfo.xml
  @ONLY)
install(FILES ${fezzy_staged}/${FEZZY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon at the hicolor sizes the generator draws (see assets/src/icons.cpp). Beside a pack given with
# FEZZY_ASSET_DIR the icons are another build's output, taken when they are there.
set(FEZZY_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(fezzy_icon_optional)
if(FEZZY_ASSET_DIR)
  set(fezzy_icon_optional OPTIONAL)
endif()
foreach(size IN LISTS FEZZY_ICON_SIZES)
  install(FILES ${fezzy_icon_dir}/fezzy-doctor-${size}.png ${fezzy_icon_optional}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${FEZZY_APP_ID}.png)
endforeach()
install(FILES ${fezzy_icon_dir}/fezzy-doctor.svg ${fezzy_icon_optional}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${FEZZY_APP_ID}.svg)

# Man pages and the changelog, compressed as Debian ships them.
find_program(FEZZY_GZIP gzip)
set(fezzy_gzipped)
function(fezzy_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  configure_file(${source} ${fezzy_staged}/${name} @ONLY)
  if(FEZZY_GZIP)
    add_custom_command(OUTPUT ${fezzy_staged}/${name}.gz
      COMMAND ${FEZZY_GZIP} -9nfk ${fezzy_staged}/${name}
      DEPENDS ${fezzy_staged}/${name}
      VERBATIM)
    set(fezzy_gzipped ${fezzy_gzipped} ${fezzy_staged}/${name}.gz PARENT_SCOPE)
    install(FILES ${fezzy_staged}/${name}.gz DESTINATION ${destination})
  else()
    install(FILES ${fezzy_staged}/${name} DESTINATION ${destination})
  endif()
endfunction()
foreach(page fezzy.6 fezzy-headless.6 fezzy-promo.1)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
  fezzy_install_gzipped(${fezzy_packaging}/man/${page} ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
set(fezzy_docdir ${CMAKE_INSTALL_DATADIR}/doc/fezzy-doctor)
fezzy_install_gzipped(${fezzy_packaging}/changelog ${fezzy_docdir})
add_custom_target(fezzy-packaging-files ALL DEPENDS ${fezzy_gzipped})

install(FILES ${fezzy_packaging}/copyright DESTINATION ${fezzy_docdir})

# --- the Debian package ---------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fezzy-doctor)
set(CPACK_PACKAGE_VENDOR Drevmark)
set(CPACK_PACKAGE_CONTACT "Fezzy Doctor maintainers <maintainers@fezzy-doctor.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monster doctor game for young children")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Pick one of four monster patients, treat it with medical tools in three\n"
  "treatment scenes while it answers every step with faces and sounds, then\n"
  "paint it in a drawing studio. A touch game for young children; the mouse\n"
  "works as a finger.\n"
  ".\n"
  "The package has the game in a window (fezzy), the scripted headless runner\n"
  "(fezzy-headless), the local promotion service (fezzy-promo, which the game\n"
  "does not start) and the shared library a mobile activity loads.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from dpkg-shlibdeps; the GL ES and EGL drivers are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
