# After the page is linked: what sits beside it in www/. Run by web/CMakeLists.txt with PACK,
# OUT and SRC set.
if(EXISTS "${PACK}/credits.txt")
  file(COPY "${PACK}/credits.txt" DESTINATION "${OUT}")
else()
  # A pack from before the credits file: the photographs' credits at least.
  file(COPY_FILE "${SRC}/assets/stages/CREDITS.md" "${OUT}/credits.txt")
endif()
file(REMOVE_RECURSE "${OUT}/licenses")
set(_items "")
if(IS_DIRECTORY "${PACK}/licenses")
  file(COPY "${PACK}/licenses" DESTINATION "${OUT}")
  file(GLOB _files RELATIVE "${OUT}/licenses" "${OUT}/licenses/*")
  list(SORT _files)
  foreach(_f IN LISTS _files)
    string(APPEND _items "<li><a href=\"${_f}\">${_f}</a></li>\n")
  endforeach()
else()
  file(MAKE_DIRECTORY "${OUT}/licenses")
endif()
file(WRITE "${OUT}/licenses/index.html"
  "<!doctype html>\n<meta charset=\"utf-8\">\n<meta name=\"viewport\" content=\"width=device-width\">\n"
  "<title>Licences</title>\n<h1>Licences</h1>\n<p><a href=\"../credits.txt\">Credits</a></p>\n<ul>\n${_items}</ul>\n")
file(MAKE_DIRECTORY "${OUT}/orvex/Applications")
file(COPY_FILE "${SRC}/assets/adconfig/sample.json" "${OUT}/orvex/Applications/getInfo")
