# Copies the runtime folders beside the built program, so that the build folder is a complete
# application folder. Pictures, sounds and the help text follow the sources; the score files are
# only seeded when absent, so that building again never wipes the scores of games played from here.
file(COPY "${SRC}/Beeld" "${SRC}/Geluid" DESTINATION "${DST}")
file(COPY "${SRC}/Data" DESTINATION "${DST}" PATTERN "*.dat" EXCLUDE)
foreach(f scores1.dat scores2.dat)
  if(EXISTS "${SRC}/Data/${f}" AND NOT EXISTS "${DST}/Data/${f}")
    file(COPY "${SRC}/Data/${f}" DESTINATION "${DST}/Data")
  endif()
endforeach()
