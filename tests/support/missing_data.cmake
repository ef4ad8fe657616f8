# Run by a test whose data is missing: fails with the files it looked for.
message(FATAL_ERROR "test data missing: no files match ${WHAT}")
