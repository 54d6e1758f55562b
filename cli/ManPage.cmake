# Writes the manual page quadralis-cli(1) from the program's own help texts:
# help2man turns 'quadralis-cli --help' and '--version' into the page, and
# each command's --help becomes a subsection of COMMANDS IN DETAIL.
#   cmake -DCLI=<program> -DHELP2MAN=<help2man> -DOUT=<page> -P cli/ManPage.cmake
cmake_minimum_required(VERSION 3.21)
foreach(variable CLI HELP2MAN OUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "ManPage.cmake: ${variable} not set")
    endif()
endforeach()

set(commands check render animate generate import export version)
set(include "[COMMANDS IN DETAIL]\n")
foreach(command IN LISTS commands)
    execute_process(COMMAND "${CLI}" ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "quadralis-cli ${command} --help failed: ${status}")
    endif()
    # Kept as written (no fill); backslashes and lines that roff would take
    # for requests escaped.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
    string(APPEND include ".SS ${command}\n.nf\n${help}.fi\n")
endforeach()
string(APPEND include "[SEE ALSO]\n.BR quadralis (1)\n.PP\nThe README of the sources: the scene file format and a section for each command.\n")
file(WRITE "${OUT}.h2m" "${include}")

execute_process(
    COMMAND "${HELP2MAN}" --no-info --section=1 --source=Quadralis
            "--name=check, draw, animate, generate, import and export 4D scene files"
            "--include=${OUT}.h2m" "--output=${OUT}" "${CLI}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "help2man failed: ${status}")
endif()
