# cmake -DIN=<design> -DOUT=<design.gz> -P PackDesign.cmake: gzip one file (build step).
file(ARCHIVE_CREATE OUTPUT "${OUT}" PATHS "${IN}" FORMAT raw COMPRESSION GZip)
