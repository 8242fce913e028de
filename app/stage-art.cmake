# Puts the pictures and the start page that the resource script and the
# program directory need into the build directory: the artwork from res/
# where it exists, throwaway placeholders where it does not yet.
#   -DSOURCE_DIR=<repo> -DSTAGE_DIR=<dir for the resource compiler>
#   -DPROGRAM_DIR=<dir of Vantrel.exe> -DPYTHON=<python3>
#   -DICON_IDS=<ids separated by ;>
set(helper ${SOURCE_DIR}/app/placeholder_art.py)
file(MAKE_DIRECTORY ${STAGE_DIR} ${PROGRAM_DIR})

function(stage source target)
  # Copies only when the content changed, so the resources are compiled
  # again only then.
  execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${target} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "stage-art: cannot copy ${source} to ${target}")
  endif()
endfunction()

function(placeholder kind target)
  set(temp ${target}.new)
  execute_process(COMMAND ${PYTHON} ${helper} ${kind} ${ARGN} ${temp} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "stage-art: cannot make a placeholder for ${target}")
  endif()
  stage(${temp} ${target})
  file(REMOVE ${temp})
endfunction()

file(GLOB icon_files ${SOURCE_DIR}/res/icons/*.ico)
foreach(id IN LISTS ICON_IDS)
  set(found "")
  foreach(candidate IN LISTS icon_files)
    get_filename_component(name ${candidate} NAME_WE)
    # The id as a whole number in the name: icon-128, 128_app, app128.
    if(name MATCHES "(^|[^0-9])${id}([^0-9]|$)")
      set(found ${candidate})
      break()
    endif()
  endforeach()
  if(found)
    stage(${found} ${STAGE_DIR}/icon-${id}.ico)
  else()
    placeholder(icon ${STAGE_DIR}/icon-${id}.ico ${id})
  endif()
endforeach()

if(EXISTS ${SOURCE_DIR}/res/map.bmp)
  stage(${SOURCE_DIR}/res/map.bmp ${STAGE_DIR}/map.bmp)
else()
  placeholder(map ${STAGE_DIR}/map.bmp)
endif()

if(EXISTS ${SOURCE_DIR}/res/img.html)
  stage(${SOURCE_DIR}/res/img.html ${PROGRAM_DIR}/img.html)
else()
  placeholder(html ${PROGRAM_DIR}/img.html)
endif()
