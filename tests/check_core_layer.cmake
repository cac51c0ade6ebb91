# The layers of the sources, checked from what the files include.
#
#   cmake -DLINKS_FILE=... -DSOURCE_DIR=... -DQTCORE_INCLUDE_DIR=... -P check_core_layer.cmake
#
# Fails when
# * the logic library qdmcore links Qt Widgets, Gui or PrintSupport;
# * a logic file (a plain file of a subsystem folder) includes window code:
#   a file under */ui/ or widgets/, or a Qt header that is not Qt Core's;
# * a folder includes a folder that is not below it in the layer order
#   (link/ including mainwindow/, for example);
# * a file outside mainwindow/ui and app/ includes the main window
#   (mainwindow/ui/TForm1.h): the parts place their windows in it through
#   app/, they do not reach into it;
# * the folders include each other in a cycle (found from the sources
#   themselves, whatever the order says);
# * files include each other in a cycle, a file being X.h with X.cpp (so
#   server/Books.cpp including a header that includes server/Books.h is
#   one): every piece has one direction, and what two pieces both need
#   goes into a third;
# * a logic file calls the session's dialogs (`Dialogs()`): boxes are shown
#   by window code only;
# * a folder holds sources but has no place in the order.
#
# The layer order, lowest first; a folder may include only folders of a lower
# rank, and itself. A window folder <f>/ui sits just above its logic <f>;
# widgets/ (the custom controls and page helpers) sits above settings/ and
# below settings/ui (the options window uses its font helpers). pages/ (the
# open pages as data, no windows) sits above link/ui, so that every window
# folder from mainwindow/ui up may read the pages. mainwindow/ui, the main
# window that lays out what the parts make, stands above every other
# window folder (journal/ui, reports/ui, tools/ui among them); only app/,
# which makes the parts and places them, is above it. Tests,
# benchmarks and fuzz targets are not checked; app/ may include everything.
set(QDM_RANKS
  platform 0
  core 1
  settings 2
  server 2
  widgets 2.3
  printing 3
  link 4
  pages 4.7
  mainwindow 5
  journal 6
  reports 6
  tools 6)

file(READ "${LINKS_FILE}" links)
if(links MATCHES "Widgets|Qt6::Gui|PrintSupport")
  message(FATAL_ERROR "qdmcore links a windowing library: ${links}")
endif()

set(ranked)
set(i 0)
list(LENGTH QDM_RANKS n)
while(i LESS n)
  list(GET QDM_RANKS ${i} name)
  math(EXPR j "${i} + 1")
  list(GET QDM_RANKS ${j} rank)
  set(RANK_${name} ${rank})
  list(APPEND ranked ${name})
  math(EXPR i "${i} + 2")
endwhile()

# The rank of a folder ("core", "link/ui", "widgets", "app"), or "" when it
# has none. Ranks are compared as numbers with one decimal (x10).
function(folder_rank folder out)
  if(folder STREQUAL "app")
    set(${out} 1000 PARENT_SCOPE)
    return()
  endif()
  if(folder STREQUAL "mainwindow/ui")
    set(${out} 900 PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/ui$" "" base "${folder}")
  if(NOT DEFINED RANK_${base})
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE "." "" r "${RANK_${base}}")
  if(NOT RANK_${base} MATCHES "\\.")
    set(r "${r}0")
  endif()
  if(NOT folder STREQUAL base)
    math(EXPR r "${r} + 5")
  endif()
  set(${out} ${r} PARENT_SCOPE)
endfunction()

function(is_window_folder folder out)
  if(folder MATCHES "/ui$" OR folder STREQUAL "widgets" OR folder STREQUAL "app")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(errors)
set(nodes)
set(edges)
set(units)
set(unitEdges)
foreach(rel IN LISTS sources)
  if(rel MATCHES "^(build|tests|bench|fuzz|\\.)" OR rel MATCHES "/build/")
    continue()
  endif()
  get_filename_component(folder "${rel}" DIRECTORY)
  if(folder STREQUAL "")
    continue()
  endif()
  folder_rank("${folder}" rank)
  if(rank STREQUAL "")
    list(APPEND errors "${rel}: the folder ${folder} has no place in the layer order (tests/check_core_layer.cmake, README)")
    continue()
  endif()
  list(APPEND nodes "${folder}")
  string(REGEX REPLACE "\\.[^./]*$" "" unit "${rel}")
  list(APPEND units "${unit}")
  is_window_folder("${folder}" window)
  # Only window code opens boxes: logic hands its messages back, or asks
  # through a question the window sets. The session that holds the dialogs
  # is exempt.
  if(NOT window AND NOT rel MATCHES "^core/(Session|UserDialogs)\\.")
    file(STRINGS "${SOURCE_DIR}/${rel}" calls REGEX "Dialogs\\(\\)")
    foreach(line IN LISTS calls)
      if(NOT line MATCHES "^[ \t]*//")
        list(APPEND errors "${rel}: logic uses the dialogs: ${line}")
      endif()
    endforeach()
  endif()
  file(STRINGS "${SOURCE_DIR}/${rel}" includes REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(inc "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "\\.[^./]*$" "" incUnit "${inc}")
      if(NOT incUnit STREQUAL unit)
        list(APPEND unitEdges "${unit}>${incUnit}")
      endif()
      get_filename_component(target "${inc}" DIRECTORY)
      if(target STREQUAL "" OR target STREQUAL folder)
        continue()
      endif()
      list(APPEND edges "${folder}>${target}")
      is_window_folder("${target}" targetWindow)
      if(NOT window AND targetWindow)
        list(APPEND errors "${rel}: logic includes window code: ${inc}")
        continue()
      endif()
      if(folder STREQUAL "link" AND target MATCHES "^mainwindow")
        list(APPEND errors "${rel}: the link includes the main window: ${inc}")
        continue()
      endif()
      if(inc STREQUAL "mainwindow/ui/TForm1.h" AND NOT folder STREQUAL "app")
        list(APPEND errors "${rel}: includes the main window (${inc}), which only mainwindow/ui and app/ may")
        continue()
      endif()
      folder_rank("${target}" targetRank)
      if(targetRank STREQUAL "")
        list(APPEND errors "${rel}: includes ${inc} from a folder outside the layer order")
      elseif(NOT targetRank LESS rank)
        list(APPEND errors "${rel} (${folder}) includes ${inc} (${target}), which is not below it")
      endif()
    elseif(NOT window AND line MATCHES "#[ \t]*include[ \t]*<(Qt[A-Za-z]*/)?(Q[A-Za-z0-9_]*)>")
      # Logic may use Qt Core only: the header must be one of Qt Core's.
      set(header "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 AND NOT CMAKE_MATCH_1 STREQUAL "QtCore/")
        list(APPEND errors "${rel}: logic includes a Qt header outside Qt Core: ${line}")
      elseif(NOT EXISTS "${QTCORE_INCLUDE_DIR}/${header}")
        list(APPEND errors "${rel}: logic includes a Qt header outside Qt Core: ${line}")
      endif()
    endif()
  endforeach()
endforeach()

# Cycles among the folders: take away, again and again, every folder that no
# remaining folder includes and every folder that includes no remaining
# folder; what cannot be taken away lies on a cycle.
list(REMOVE_DUPLICATES nodes)
list(REMOVE_DUPLICATES edges)
set(remaining ${nodes})
set(progress TRUE)
while(progress)
  set(progress FALSE)
  foreach(node IN LISTS remaining)
    set(included FALSE)
    set(includes FALSE)
    foreach(edge IN LISTS edges)
      string(REPLACE ">" ";" pair "${edge}")
      list(GET pair 0 from)
      list(GET pair 1 to)
      list(FIND remaining "${from}" fromAt)
      list(FIND remaining "${to}" toAt)
      if(fromAt GREATER -1 AND toAt GREATER -1)
        if(to STREQUAL node)
          set(included TRUE)
        endif()
        if(from STREQUAL node)
          set(includes TRUE)
        endif()
      endif()
    endforeach()
    if(NOT included OR NOT includes)
      list(REMOVE_ITEM remaining "${node}")
      set(progress TRUE)
    endif()
  endforeach()
endwhile()
if(remaining)
  set(cycle)
  foreach(edge IN LISTS edges)
    string(REPLACE ">" ";" pair "${edge}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    list(FIND remaining "${from}" a)
    list(FIND remaining "${to}" b)
    if(a GREATER -1 AND b GREATER -1)
      list(APPEND cycle "${from} -> ${to}")
    endif()
  endforeach()
  list(JOIN cycle ", " text)
  list(APPEND errors "the folders include each other in a cycle: ${text}")
endif()

# Cycles among the files: the files that include no remaining file are taken
# away, again and again (each with a count of the remaining files it
# includes), then those no remaining file includes; what is left lies on a
# cycle or between two.
list(REMOVE_DUPLICATES units)
list(REMOVE_DUPLICATES unitEdges)
foreach(unit IN LISTS units)
  set("IS_${unit}" TRUE)
  set("OUT_${unit}" 0)
  set("IN_${unit}" 0)
  set("INCLUDERS_${unit}")
  set("INCLUDED_${unit}")
endforeach()
set(fileEdges)
foreach(edge IN LISTS unitEdges)
  string(REPLACE ">" ";" pair "${edge}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT DEFINED "IS_${to}")
    continue()
  endif()
  list(APPEND fileEdges "${edge}")
  math(EXPR "OUT_${from}" "${OUT_${from}} + 1")
  math(EXPR "IN_${to}" "${IN_${to}} + 1")
  list(APPEND "INCLUDERS_${to}" "${from}")
  list(APPEND "INCLUDED_${from}" "${to}")
endforeach()
# peel(COUNT, NEIGHBOURS): takes away every unit whose COUNT is 0, and
# lowers the COUNT of its NEIGHBOURS, until none is left to take.
macro(peel count neighbours)
  set(queue)
  foreach(unit IN LISTS units)
    if(NOT DEFINED "GONE_${unit}" AND "${${count}_${unit}}" EQUAL 0)
      list(APPEND queue "${unit}")
      set("GONE_${unit}" TRUE)
    endif()
  endforeach()
  while(queue)
    list(POP_FRONT queue unit)
    foreach(next IN LISTS "${neighbours}_${unit}")
      if(NOT DEFINED "GONE_${next}")
        math(EXPR "${count}_${next}" "${${count}_${next}} - 1")
        if("${${count}_${next}}" EQUAL 0)
          list(APPEND queue "${next}")
          set("GONE_${next}" TRUE)
        endif()
      endif()
    endforeach()
  endwhile()
endmacro()
peel(OUT INCLUDERS)
peel(IN INCLUDED)
set(cycle)
foreach(edge IN LISTS fileEdges)
  string(REPLACE ">" ";" pair "${edge}")
  list(GET pair 0 from)
  list(GET pair 1 to)
  if(NOT DEFINED "GONE_${from}" AND NOT DEFINED "GONE_${to}")
    list(APPEND cycle "${from} -> ${to}")
  endif()
endforeach()
if(cycle)
  list(JOIN cycle ", " text)
  list(APPEND errors "files include each other in a cycle: ${text}")
endif()

if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "The layers are broken:\n  ${text}")
endif()
list(LENGTH nodes count)
list(LENGTH units fileCount)
message(STATUS "qdmcore is free of windows; ${count} folders in layer order, no cycle; ${fileCount} files, no cycle")
