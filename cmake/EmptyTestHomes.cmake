# Empties every test's home under HOMES (see ky_test_home), keeping the
# folders: a program makes its folders of the home, not the home itself.
file(GLOB homes LIST_DIRECTORIES true "${HOMES}/*")
foreach(home ${homes})
  file(GLOB items LIST_DIRECTORIES true "${home}/*" "${home}/.*")
  if(items)
    file(REMOVE_RECURSE ${items})
  endif()
endforeach()
