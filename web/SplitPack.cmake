# Splits the baked pack for the page (cmake -P, from web/CMakeLists.txt). OUT/base has what the
# splash, the loading screen, the top menu, the board and the dialogs draw, with every sheet's
# plist, the fonts, the layouts, the settings and the sounds: it is preloaded before the program
# starts. The rest comes while the game runs (web/PackParts), each part from its own folder:
#   more   the pictures of the screens further in (the play, the result, the titles, the shop)
#          and the top menu's share picture, fetched as soon as the splash shows;
#   lineN  line N's pictures (stages 5N+1 to 5N+5: each stage's photo, after overlay and print,
#          and its share picture), fetched once the line is open.
# Every plist stays in the base, so every frame exists from the start and takes its picture
# when its part comes. The credits and licences are not loaded by the game: they sit beside the
# page (CopyBeside.cmake). OUT/index.txt lists "PART path" for every file of a part (preloaded
# at /parts/index.txt), and OUT/marker/PART goes into each part (at /parts/PART): once it is
# there, all of the part is.
#   -DPACK=the baked pack  -DOUT=where the parts go
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${OUT}")
file(GLOB_RECURSE files RELATIVE "${PACK}" "${PACK}/*")
set(per_line 5)
set(index "")
foreach(file IN LISTS files)
  set(part base)
  set(stage "")
  if(file MATCHES "^other_image/(stage|print)([0-9][0-9])a?\\.(jpg|png)$")
    set(stage ${CMAKE_MATCH_2})
  elseif(file MATCHES "^twitter/([0-9][0-9])\\.jpg$")
    set(stage ${CMAKE_MATCH_1})
  elseif(file MATCHES "^cocostudio/(title|shop|game|result|clear)\\.png$" OR
         file STREQUAL "twitter/top.jpg")
    set(part more)
  elseif(file MATCHES "^licenses/" OR file STREQUAL "credits.txt")
    continue()
  endif()
  if(NOT stage STREQUAL "")
    math(EXPR line "(${stage} - 1) / ${per_line}")
    set(part line${line})
  endif()
  if(NOT part STREQUAL "base")
    string(APPEND index "${part} ${file}\n")
  endif()
  get_filename_component(dir "${OUT}/${part}/${file}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(CREATE_LINK "${PACK}/${file}" "${OUT}/${part}/${file}" COPY_ON_ERROR)
endforeach()
foreach(part more line0 line1 line2 line3 line4)
  file(WRITE "${OUT}/marker/${part}" "${part}\n")
endforeach()
file(WRITE "${OUT}/index.txt" "${index}")
file(WRITE "${OUT}/stamp" "")
