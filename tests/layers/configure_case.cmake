# cmake -DCASE=... -DEXPECT=... -DSCRATCH=... -DWORK=... -DMODULE=... -P configure_case.cmake
# Configures the scratch tree as CASE lays it out. With EXPECT set the
# configure must fail and say EXPECT; without, it must succeed.
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SCRATCH}" -B "${WORK}" "-DLAYER_CASE=${CASE}" "-DCORVENA_LAYERS=${MODULE}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# CMake wraps long messages onto several lines.
string(REGEX REPLACE "[ \t\r\n]+" " " said "${out} ${err}")
if(EXPECT)
  string(FIND "${said}" "${EXPECT}" at)
  if(rc EQUAL 0 OR at LESS 0)
    message(FATAL_ERROR "case ${CASE}: expected the configure to fail with\n  ${EXPECT}\n"
                        "exit status ${rc}, output:\n${out}${err}")
  endif()
elseif(NOT rc EQUAL 0)
  message(FATAL_ERROR "case ${CASE}: the configure failed (exit status ${rc}):\n${out}${err}")
endif()
