# cmake -DIN=<design> -DOUT=<design.gz> -P PackDesign.cmake: gzip one file (build step).
# gzip -n writes no name and no time into the header (CMake's own archiving stamps the time
# of packing there), so the same design packs to the same bytes in every build tree.
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9 -n -c ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "PackDesign.cmake: gzip failed on ${IN}")
endif()
