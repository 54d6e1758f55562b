# Renders the README's gallery pictures from the generated scenes of data/
# and from the uniform polychora it generates itself:
#   cmake -DCLI=<quadralis-cli> [-DSCENE_DIR=<dir>] -P docs/gallery/render-gallery.cmake
# (or the render-gallery target). Each entry of QUADRALIS_GALLERY is what
# follows 'quadralis-cli render', each of QUADRALIS_GALLERY_ANIMATIONS what
# follows 'quadralis-cli animate', run in the repository's top folder;
# @SCENES@ is SCENE_DIR (default: gallery-scenes in the current folder).
cmake_minimum_required(VERSION 3.21)
if(NOT DEFINED CLI)
    message(FATAL_ERROR "render-gallery.cmake: CLI not set")
endif()
if(NOT DEFINED SCENE_DIR)
    set(SCENE_DIR "${CMAKE_CURRENT_BINARY_DIR}/gallery-scenes")
endif()
# Written as NAME.4d by 'quadralis-cli generate NAME' (too large, or too many, to ship in data/).
set(QUADRALIS_GALLERY_GENERATED rectified-5-cell truncated-tesseract snub-24-cell omnitruncated-120-cell)
# Written as NAME.off by 'quadralis-cli generate NAME --format 4off': with their faces and cells, for sections.
set(QUADRALIS_GALLERY_WITH_FACES tesseract 24-cell)
set(QUADRALIS_GALLERY
    "data/600-cell.4d -o docs/gallery/600-cell.png --rotate XW=30 --rotate YZ=20"
    "data/24-cell.4d -o docs/gallery/24-cell-stereo.png --stereo"
    "data/120-cell.4d -o docs/gallery/120-cell-color-w.png --color-w --rotate XW=25 --rotate YZ=15"
    "data/clifford-torus-24-12.4d -o docs/gallery/clifford-torus-color-w.png --color-w --gradient --rotate XZ=40"
    "data/duoprism-5-7.4d -o docs/gallery/duoprism-5-7-stereo.png --stereo --rotate XZ=30 --rotate YW=20"
    "data/3-sphere-6.4d -o docs/gallery/3-sphere-color-w.png --color-w --gradient --rotate YW=70 --rotate XZ=20"
    "data/24-cell.4d -o docs/gallery/24-cell-stereo-color-w.svg --stereo --color-w --rotate XW=20 --rotate YZ=10"
    "data/hypercube.4d -o docs/gallery/tesseract-orthographic.png --projection orthographic --color-w --rotate XW=30 --rotate YZ=20 --rotate XZ=15"
    "data/120-cell.4d -o docs/gallery/120-cell-stereographic.png --projection stereographic --rotate XW=12 --rotate YZ=20 --zoom 14,5 --color-w"
    "data/24-cell.4d -o docs/gallery/24-cell-parallel.png --stereo-mode parallel --color-w --size 960x480 --rotate XW=20 --rotate YZ=10"
    "data/duoprism-5-7.4d -o docs/gallery/duoprism-5-7-cross-eyed.png --stereo-mode cross --gradient --size 960x480 --rotate XZ=30 --rotate YW=20"
    "@SCENES@/rectified-5-cell.4d -o docs/gallery/rectified-5-cell-color-w.png --color-w --width 2 --rotate XW=30 --rotate YZ=20"
    "@SCENES@/truncated-tesseract.4d -o docs/gallery/truncated-tesseract-color-w.png --color-w --rotate XW=20 --rotate YZ=35"
    "@SCENES@/snub-24-cell.4d -o docs/gallery/snub-24-cell-stereo.png --stereo --rotate XW=20 --rotate XZ=10"
    "@SCENES@/omnitruncated-120-cell.4d -o docs/gallery/omnitruncated-120-cell-color-w.png --color-w --rotate XW=25 --rotate YZ=15"
)
# The tesseract's long diagonal (1, 1, 1, 1) turned onto W, then a turn in XZ
# and one in YZ: vertex first along W, seen from aside.
set(QUADRALIS_VERTEX_FIRST "--matrix 0.5,-0.5,0.5,-0.5,0.5,0.5,-0.5,-0.5,0.5,-0.5,-0.5,0.5,0.5,0.5,0.5,0.5 --matrix 0.906307787,0,-0.4226182617,0,0,1,0,0,0.4226182617,0,0.906307787,0,0,0,0,1 --matrix 1,0,0,0,0,0.9396926208,-0.3420201433,0,0,0.3420201433,0.9396926208,0,0,0,0,1")
# Whole turns, which loop without a jump, and passes of the hyperplane from
# one side of a polytope to the other, small enough for a web page (under 2 MB
# each).
set(QUADRALIS_GALLERY_ANIMATIONS
    "data/120-cell.4d -o docs/gallery/120-cell-turn.webp --spin XW=360 --color-w --size 480x360 --frames 60 --fps 20"
    "data/hypercube.4d -o docs/gallery/tesseract-turn.png --rotate YZ=25 --rotate XY=15 --spin XW=360 --color-w --size 480x360"
    "@SCENES@/tesseract.off -o docs/gallery/tesseract-sweep.png ${QUADRALIS_VERTEX_FIRST} --sweep W=-2:2 --color-w --size 480x360 --frames 61 --fps 15"
    "@SCENES@/24-cell.off -o docs/gallery/24-cell-sweep.png --rotate XZ=25 --rotate YZ=20 --sweep W=-2:2 --size 480x360 --frames 61 --fps 15"
)
get_filename_component(top "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
get_filename_component(SCENE_DIR "${SCENE_DIR}" ABSOLUTE)
file(MAKE_DIRECTORY "${SCENE_DIR}")
foreach(name IN LISTS QUADRALIS_GALLERY_GENERATED)
    execute_process(COMMAND "${CLI}" generate ${name} OUTPUT_FILE "${SCENE_DIR}/${name}.4d"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "quadralis-cli generate ${name} failed (${rc}): ${err}")
    endif()
endforeach()
foreach(name IN LISTS QUADRALIS_GALLERY_WITH_FACES)
    execute_process(COMMAND "${CLI}" generate ${name} --format 4off OUTPUT_FILE "${SCENE_DIR}/${name}.off"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "quadralis-cli generate ${name} --format 4off failed (${rc}): ${err}")
    endif()
endforeach()
function(run_cli command entry)
    string(REPLACE "@SCENES@" "${SCENE_DIR}" entry "${entry}")
    separate_arguments(args UNIX_COMMAND "${entry}")
    execute_process(COMMAND "${CLI}" ${command} ${args} WORKING_DIRECTORY "${top}"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "quadralis-cli ${command} ${entry} failed (${rc}): ${err}")
    endif()
    message(STATUS "quadralis-cli ${command} ${entry}")
endfunction()
foreach(entry IN LISTS QUADRALIS_GALLERY)
    run_cli(render "${entry}")
endforeach()
foreach(entry IN LISTS QUADRALIS_GALLERY_ANIMATIONS)
    run_cli(animate "${entry}")
endforeach()
