# The Windows package: one zip with diadim.exe, both READMEs, the changelog,
# the pages in docs/ and every picture they show, the example files and the
# ISO 286 tables, in a folder named for the version; SHA256SUMS beside it
# holds the checksums of the zip and of diadim.exe.
#
#   cmake --build --preset windows --target package
#   -> build/windows/diadim-<version>-windows.zip
#   -> build/windows/SHA256SUMS          (cd build/windows && sha256sum -c SHA256SUMS)
#
# cmake/pack_windows_zip.py writes the zip with a fixed order, time and mode
# for every entry, so two builds of one commit give the same bytes. The
# examples and tables are copied byte for byte: they are code page 932 with
# CR LF, as the host writes its files.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(DIADIM_PACKAGE_NAME diadim-${PROJECT_VERSION}-windows)
set(DIADIM_PACKAGE_ZIP ${CMAKE_BINARY_DIR}/${DIADIM_PACKAGE_NAME}.zip)
set(DIADIM_PACKAGE_SUMS ${CMAKE_BINARY_DIR}/SHA256SUMS)
file(GLOB_RECURSE DIADIM_PACKAGE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/README*.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/docs/*
  ${PROJECT_SOURCE_DIR}/examples/* ${PROJECT_SOURCE_DIR}/tables/*.tbl)

add_custom_command(
  OUTPUT ${DIADIM_PACKAGE_ZIP} ${DIADIM_PACKAGE_SUMS}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/pack_windows_zip.py
          --source ${PROJECT_SOURCE_DIR} --exe $<TARGET_FILE:diadim> --root ${DIADIM_PACKAGE_NAME}
          --output ${DIADIM_PACKAGE_ZIP}
  DEPENDS diadim ${PROJECT_SOURCE_DIR}/cmake/pack_windows_zip.py ${DIADIM_PACKAGE_SOURCES}
  COMMENT "Packing ${DIADIM_PACKAGE_NAME}.zip and SHA256SUMS"
  VERBATIM)
add_custom_target(package DEPENDS ${DIADIM_PACKAGE_ZIP} ${DIADIM_PACKAGE_SUMS})
