# One bounded, reproducible libFuzzer run for CTest:
#   -DFUZZER=prog -DWORK=dir -DRUNS=n -DSEED=s [-DCORPUS=dir] [-DMAX_LEN=n] [-DDICT=file]
# New inputs go to a fresh folder under the build tree, never into the seed
# corpus of the source tree; a crashing input is kept in WORK.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
set(args -seed=${SEED} -runs=${RUNS} -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix=${WORK}/)
if(DEFINED MAX_LEN)
  list(APPEND args -max_len=${MAX_LEN})
endif()
if(DEFINED DICT AND EXISTS ${DICT})
  list(APPEND args -dict=${DICT})
endif()
set(dirs ${WORK}/corpus)
if(DEFINED CORPUS AND IS_DIRECTORY ${CORPUS})
  list(APPEND dirs ${CORPUS})
endif()
execute_process(COMMAND ${FUZZER} ${args} ${dirs} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(GLOB found ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-* ${WORK}/slow-unit-*)
  message(FATAL_ERROR "${FUZZER} failed (${rc}); inputs kept: ${found}")
endif()
