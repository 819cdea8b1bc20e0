# Runs the include-layer check on one file of src/FROM that includes a header of TO/, in a
# scratch tree; prints "allowed" when the check lets it pass.
#   cmake -DSOURCE=<project> -DSCRATCH=<folder> -DFROM=<area> -DTO=<area> -P layer_check_test.cmake
include(${SOURCE}/cmake/layers.cmake)
file(REMOVE_RECURSE ${SCRATCH})
file(WRITE ${SCRATCH}/src/${FROM}/user.cpp "#include \"${TO}/used.h\"\n")
vt_check_file_includes(${SCRATCH} ${SCRATCH}/src/${FROM}/user.cpp)
message("allowed")
