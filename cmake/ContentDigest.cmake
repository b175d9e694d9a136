# cmake -DCONTENT=<folder> -DOUT=<header> -P ContentDigest.cmake
# Writes a header defining VELMORA_CONTENT_DIGEST: a digest of every file of the content folder
# (its path and bytes), for a program built with that content packaged inside.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${CONTENT}" "${CONTENT}/*")
if(NOT files)
  message(FATAL_ERROR "no content files in ${CONTENT}")
endif()
list(SORT files)
set(listing "")
foreach(file IN LISTS files)
  file(SHA256 "${CONTENT}/${file}" hash)
  string(APPEND listing "${hash} ${file}\n")
endforeach()
string(SHA256 digest "${listing}")
file(WRITE "${OUT}.part" "#pragma once\n// Written by cmake/ContentDigest.cmake from the content packaged with the program.\n#define VELMORA_CONTENT_DIGEST \"${digest}\"\n")
file(RENAME "${OUT}.part" "${OUT}")
