# The one test of a build whose suite could not be made: it fails with the reason it is given.
message(FATAL_ERROR "The tests were not built: ${PERCHE}.")
