# Copies the folder FROM over TO when FROM exists (an installation folder may still be empty in a
# fresh clone); TO is created either way. Run with cmake -DFROM=... -DTO=... -P CopyFolder.cmake.
file(MAKE_DIRECTORY "${TO}")
if(EXISTS "${FROM}")
  file(COPY "${FROM}/" DESTINATION "${TO}")
endif()
