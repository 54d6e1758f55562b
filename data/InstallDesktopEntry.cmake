# Runs inside 'cmake --install' (included by the install rules of
# data/CMakeLists.txt, which set QUADRALIS_DESKTOP_IN, QUADRALIS_DESKTOP_OUT,
# QUADRALIS_BINDIR and QUADRALIS_DATADIR). The desktop entry names absolute
# paths, so it is written here, for the prefix given to this install.

function(quadralis_installed_path out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

# A desktop entry's string values escape the backslash; an Exec program path
# with blanks or other reserved characters is quoted, with " ` $ \ escaped inside.
function(quadralis_desktop_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(quadralis_desktop_program out path)
    if(path MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
        foreach(ch "\\" "\"" "`" "$")
            string(REPLACE "${ch}" "\\${ch}" path "${path}")
        endforeach()
        set(path "\"${path}\"")
    endif()
    quadralis_desktop_string(path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

quadralis_installed_path(bin_dir "${QUADRALIS_BINDIR}")
quadralis_installed_path(data_dir "${QUADRALIS_DATADIR}")
quadralis_desktop_program(QUADRALIS_EXEC "${bin_dir}/quadralis")
quadralis_desktop_string(QUADRALIS_SHARE_DIR "${data_dir}/quadralis")
configure_file("${QUADRALIS_DESKTOP_IN}" "${QUADRALIS_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${data_dir}/applications" TYPE FILE FILES "${QUADRALIS_DESKTOP_OUT}")

# Let the desktop know the new file type and entry at once. Packages (DESTDIR
# set) leave this to the system's own triggers.
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(update_mime update-mime-database)
    if(update_mime)
        execute_process(COMMAND "${update_mime}" "${data_dir}/mime" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
        message(STATUS "update-mime-database ${data_dir}/mime: ${rc}")
    endif()
    find_program(update_desktop update-desktop-database)
    if(update_desktop)
        execute_process(COMMAND "${update_desktop}" -q "${data_dir}/applications" RESULT_VARIABLE rc
                        OUTPUT_QUIET ERROR_QUIET)
        message(STATUS "update-desktop-database ${data_dir}/applications: ${rc}")
    endif()
endif()
