# Writes a manual page from a program's own help texts: help2man turns
# 'PROGRAM --help' and '--version' into the page; with COMMANDS, each
# command's 'PROGRAM COMMAND --help' becomes a subsection of COMMANDS IN DETAIL.
#   cmake -DPROGRAM=<program> -DHELP2MAN=<help2man> -DOUT=<page> -DNAME=<what it does>
#         [-DCOMMANDS=a,b,c] -DSEE_ALSO=<other page> -DSEE_ALSO_NOTE=<a sentence>
#         -P cli/ManPage.cmake
cmake_minimum_required(VERSION 3.21)
foreach(variable PROGRAM HELP2MAN OUT NAME SEE_ALSO SEE_ALSO_NOTE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "ManPage.cmake: ${variable} not set")
    endif()
endforeach()

set(include "")
if(DEFINED COMMANDS AND NOT COMMANDS STREQUAL "")
    string(REPLACE "," ";" commands "${COMMANDS}")
    set(include "[COMMANDS IN DETAIL]\n")
    foreach(command IN LISTS commands)
        execute_process(COMMAND "${PROGRAM}" ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
        endif()
        # Kept as written (no fill); backslashes and lines that roff would take
        # for requests escaped.
        string(REPLACE "\\" "\\e" help "${help}")
        string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
        string(APPEND include ".SS ${command}\n.nf\n${help}.fi\n")
    endforeach()
endif()
string(APPEND include "[SEE ALSO]\n.BR ${SEE_ALSO} (1)\n.PP\n${SEE_ALSO_NOTE}\n")
file(WRITE "${OUT}.h2m" "${include}")

execute_process(
    COMMAND "${HELP2MAN}" --no-info --section=1 --source=Quadralis "--name=${NAME}"
            "--include=${OUT}.h2m" "--output=${OUT}" "${PROGRAM}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed: ${status}")
endif()
