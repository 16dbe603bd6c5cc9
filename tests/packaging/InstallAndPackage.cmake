# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix and checks every listed file is
# there and the programs run from there; then builds the .deb and checks that
# dpkg-deb lists the same files and names the runtime packages, and, with
# LINTIAN=ON, that lintian finds nothing to say against it.
set(work ${BUILD_DIR}/packaging-test)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

set(expected
    bin/kktctl
    bin/kktsim
    ${HELPERDIR}/kktxlsread
    share/man/man1/kktctl.1.gz
    share/man/man1/kktsim.1.gz
    share/doc/kktprog/copyright
    share/doc/kktprog/changelog.gz)
if(KKT_GUI)
    list(APPEND expected
        bin/kktprog
        share/man/man1/kktprog.1.gz
        share/applications/kktprog.desktop
        share/icons/hicolor/scalable/apps/kktprog.svg)
    foreach(size 16 24 32 48 64 128 256)
        list(APPEND expected share/icons/hicolor/${size}x${size}/apps/kktprog.png)
    endforeach()
endif()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${result}):\n${output}\n${errors}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${work}/prefix)
foreach(file IN LISTS expected)
    if(NOT EXISTS ${work}/prefix/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
    file(SIZE ${work}/prefix/${file} size)
    if(size EQUAL 0)
        message(FATAL_ERROR "installed empty: ${file}")
    endif()
endforeach()
# The helper stays off the PATH.
if(EXISTS ${work}/prefix/bin/kktxlsread)
    message(FATAL_ERROR "kktxlsread is installed into bin")
endif()

# The installed programs run and tell their version.
set(programs kktctl kktsim)
if(KKT_GUI)
    list(APPEND programs kktprog)
endif()
foreach(program IN LISTS programs)
    run(${work}/prefix/bin/${program} --version)
    if(NOT output MATCHES "^${program} ${VERSION}\n")
        message(FATAL_ERROR "${program} --version printed '${output}'")
    endif()
endforeach()
# The installed kktctl finds the workbook reader in the helper folder.
run(${work}/prefix/bin/kktctl goods convert
    ${SOURCE_DIR}/tests/data/exchange/workbooks/goods.xls ${work}/goods.dbtarn)
if(NOT EXISTS ${work}/goods.dbtarn)
    message(FATAL_ERROR "the installed kktctl converted no workbook")
endif()
# The manual pages are compressed without a name or a time in the header
# (gzip flags byte 0, time 0), as Debian wants them.
foreach(page IN LISTS expected)
    if(page MATCHES "\\.gz$")
        file(READ ${work}/prefix/${page} header LIMIT 8 HEX)
        if(NOT header STREQUAL "1f8b080000000000")
            message(FATAL_ERROR "${page} is no plain gzip file without name and time: ${header}")
        endif()
    endif()
endforeach()
# The changelog's latest entry is this version.
file(STRINGS ${SOURCE_DIR}/packaging/changelog latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^kktprog \\(${VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with '${latest}', not version ${VERSION}")
endif()
if(KKT_GUI)
    file(READ ${work}/prefix/share/icons/hicolor/48x48/apps/kktprog.png png LIMIT 8 HEX)
    if(NOT png STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "the 48x48 icon is no PNG")
    endif()
endif()

find_program(dpkg_deb dpkg-deb)
if(NOT dpkg_deb)
    message(FATAL_ERROR "dpkg-deb is needed to check the package")
endif()
run(cpack -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${work}/deb
    -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip)
file(GLOB debs ${work}/deb/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()
run(${dpkg_deb} -c ${debs})
set(listing "${output}")
foreach(file IN LISTS expected)
    string(FIND "${listing}" " ./usr/${file}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks /usr/${file}:\n${listing}")
    endif()
endforeach()
run(${dpkg_deb} -f ${debs} Depends)
foreach(package libqt6core6 libqt6serialport6 zlib1g libc6 libstdc++6)
    string(FIND "${output}" "${package}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "Depends lacks ${package}: ${output}")
    endif()
endforeach()
# The server test uses the system's sockets; workbooks are read and written by
# our own code.
foreach(package libqt6network6 libxlsxwriter4 libgsf-1-114)
    string(FIND "${output}" "${package}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "Depends names ${package}, which nothing uses: ${output}")
    endif()
endforeach()
if(KKT_GUI)
    foreach(package libqt6widgets6 qt6-qpa-plugins qt6-translations-l10n)
        string(FIND "${output}" "${package}" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "Depends lacks ${package}: ${output}")
        endif()
    endforeach()
endif()
# The programs in the package are stripped.
run(${dpkg_deb} -x ${debs} ${work}/unpacked)
list(TRANSFORM programs PREPEND bin/ OUTPUT_VARIABLE binaries)
foreach(binary IN LISTS binaries ITEMS ${HELPERDIR}/kktxlsread)
    run(readelf -S ${work}/unpacked/usr/${binary})
    if(output MATCHES "\\.debug_info|\\.symtab")
        message(FATAL_ERROR "/usr/${binary} in the package is not stripped")
    endif()
endforeach()

if(LINTIAN)
    find_program(lintian lintian)
    if(NOT lintian)
        message(FATAL_ERROR "lintian is needed to judge the package (scripts/install-deps lintian)")
    endif()
    execute_process(COMMAND ${lintian} --fail-on error,warning ${debs}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "lintian finds fault with the package:\n${output}\n${errors}")
    endif()
endif()
file(REMOVE_RECURSE ${work})
