# Included by the scripts that write the user guide (PlainTextGuide.cmake, the web page's
# GuidePage.cmake), with CMARK, INPUT (the README) and OUTPUT set: sets `html` to the guide,
# the README up to the comment that ends it (the notes for developers follow), rendered by
# cmark-gfm with GitHub's tables. A scratch file beside OUTPUT holds the part meanwhile.
file(READ ${INPUT} markdown)
string(FIND "${markdown}" "<!-- The user guide ends here" end)
if(end EQUAL -1)
  message(FATAL_ERROR "${INPUT} has no comment \"<!-- The user guide ends here\"")
endif()
string(SUBSTRING "${markdown}" 0 ${end} markdown)
set(guide "${OUTPUT}.md")
file(WRITE ${guide} "${markdown}")
execute_process(COMMAND ${CMARK} --extension table ${guide}
                OUTPUT_VARIABLE html RESULT_VARIABLE status)
file(REMOVE ${guide})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark-gfm could not read ${INPUT}")
endif()
