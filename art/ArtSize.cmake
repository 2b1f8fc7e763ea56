# The size check of the art build: no picture may come out wider or taller than 2048 px, the largest texture
# every phone we ship to can hold. Included by art/CMakeLists.txt; also runs alone, for the tests:
#   cmake -DSVG=<file.svg> -DZOOM=<zoom> -DLABEL=<name> -P art/ArtSize.cmake
set(DR_ART_MAX_PX 2048)

# Sets <out_w> and <out_h> to the PNG size rsvg-convert makes from <svg> at <zoom>; stops the build with a
# message naming <label> when the picture would be too large or the size cannot be read.
function(dr_art_png_size svg zoom label out_w out_h)
  file(READ "${svg}" head LIMIT 4096)
  string(REGEX MATCH "<svg[^>]*>" root "${head}")
  string(REGEX MATCH "[ \t\r\n]width=\"([0-9.]+)(px)?\"" have_w "${root}")
  set(w "${CMAKE_MATCH_1}")
  string(REGEX MATCH "[ \t\r\n]height=\"([0-9.]+)(px)?\"" have_h "${root}")
  set(h "${CMAKE_MATCH_1}")
  if(NOT have_w OR NOT have_h)
    message(FATAL_ERROR "art ${label}: ${svg} has no width and height in px on its <svg> element")
  endif()
  # rsvg-convert rounds the zoomed size; math(EXPR) has integers only, so work in thousandths.
  if(NOT zoom MATCHES "^([0-9]*)\\.?([0-9]*)$")
    message(FATAL_ERROR "art ${label}: zoom \"${zoom}\" is not a number")
  endif()
  set(zi "${CMAKE_MATCH_1}")
  string(SUBSTRING "${CMAKE_MATCH_2}000" 0 3 zf)
  if(zi STREQUAL "")
    set(zi 0)
  endif()
  math(EXPR zoom_milli "${zi} * 1000 + ${zf}")
  if(zoom_milli LESS_EQUAL 0)
    message(FATAL_ERROR "art ${label}: zoom ${zoom} must be above 0")
  endif()
  string(REGEX REPLACE "\\..*$" "" wi "${w}")
  string(REGEX REPLACE "\\..*$" "" hi "${h}")
  math(EXPR pw "(${wi} * ${zoom_milli} + 500) / 1000")
  math(EXPR ph "(${hi} * ${zoom_milli} + 500) / 1000")
  if(pw GREATER DR_ART_MAX_PX OR ph GREATER DR_ART_MAX_PX)
    message(FATAL_ERROR
      "art ${label}: ${svg} at zoom ${zoom} would be ${pw} x ${ph} px, over the ${DR_ART_MAX_PX} px limit of a "
      "texture; lower its \"zoom\" in the manifest (and its \"ppu\" with it)")
  endif()
  set(${out_w} ${pw} PARENT_SCOPE)
  set(${out_h} ${ph} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND SVG)
  if(NOT ZOOM)
    set(ZOOM 2)
  endif()
  if(NOT LABEL)
    set(LABEL "${SVG}")
  endif()
  dr_art_png_size("${SVG}" "${ZOOM}" "${LABEL}" w h)
  message(STATUS "art ${LABEL}: ${w} x ${h} px")
endif()
