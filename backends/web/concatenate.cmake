# Writes the files INPUTS (a list) one after the other into OUTPUT:
#   cmake -DOUTPUT=FILE "-DINPUTS=A;B" -P concatenate.cmake
file(WRITE ${OUTPUT} "")
foreach(input ${INPUTS})
  file(READ ${input} content)
  file(APPEND ${OUTPUT} "${content}")
endforeach()
