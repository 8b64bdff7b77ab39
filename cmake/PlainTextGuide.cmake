# cmake -DCMARK=... -DW3M=... -DINPUT=README.md -DOUTPUT=KVOR4.DOC -P PlainTextGuide.cmake
#
# Writes the user guide, the README up to the comment that ends it (the notes for
# developers follow), as plain text, UTF-8 with LF line ends, 78 columns:
# cmark-gfm renders it to HTML (with GitHub's tables), w3m lays the HTML out as text. Before
# w3m sees the HTML, headings are marked so that they can be underlined afterwards (w3m
# writes them as plain lines), code blocks are indented, and each picture becomes a line
# naming its file, which lies beside the guide.
include(${CMAKE_CURRENT_LIST_DIR}/GuideHtml.cmake)

string(REGEX REPLACE "<h1>([^<]*)</h1>" "<p>@@H1@@\\1</p>" html "${html}")
string(REGEX REPLACE "<h2>([^<]*)</h2>" "<p>@@H2@@\\1</p>" html "${html}")
string(REGEX REPLACE "<h3>([^<]*)</h3>" "<p>@@H3@@\\1</p>" html "${html}")
if(html MATCHES "<h[1-6]>")
  message(FATAL_ERROR "${INPUT}: a heading with markup in it; keep headings plain text")
endif()
string(REGEX REPLACE "<img src=\"([^\"]*)\" alt=\"([^\"]*)\" />" "[Picture \\1: \\2]" html
                     "${html}")
# Tables of two columns (all the guide has) become lists of terms, which read better in 78
# columns than narrow table cells; the heading row goes.
string(REGEX REPLACE "<thead>\n<tr>\n<th>[^\n]*</th>\n<th>[^\n]*</th>\n</tr>\n</thead>" "" html
                     "${html}")
string(REGEX REPLACE "<tr>\n<td>([^\n]*)</td>\n<td>([^\n]*)</td>\n</tr>" "<dt>\\1</dt><dd>\\2</dd>"
                     html "${html}")
string(REGEX REPLACE "</?tbody>" "" html "${html}")
string(REPLACE "<table>" "<dl>" html "${html}")
string(REPLACE "</table>" "</dl>" html "${html}")
if(html MATCHES "<t[dhr]>")
  message(FATAL_ERROR "${INPUT}: a table of more than two columns; the plain text has none")
endif()
# w3m would break a line at the / of a file name: names in code stay whole.
string(REPLACE "<pre><code>" "<pre>" html "${html}")
string(REPLACE "</code></pre>" "</pre>" html "${html}")
string(REPLACE "<code>" "<nobr>" html "${html}")
string(REPLACE "</code>" "</nobr>" html "${html}")
string(REPLACE "<pre>" "<blockquote><pre>" html "${html}")
string(REPLACE "</pre>" "</pre></blockquote>" html "${html}")

set(page "${OUTPUT}.html")
file(WRITE ${page} "<html><head><meta charset=\"utf-8\"></head><body>${html}</body></html>\n")
execute_process(COMMAND ${W3M} -dump -cols 78 -T text/html -I UTF-8 -O UTF-8 ${page}
                OUTPUT_VARIABLE text RESULT_VARIABLE status)
file(REMOVE ${page})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "w3m could not lay out ${INPUT}")
endif()

# Underlines: the title between lines of =, a section over a line of =, a subsection over a
# line of -. An underline is as long as its heading in characters: the bytes less the
# continuation bytes of UTF-8 (0x80 to 0xBF).
string(ASCII 128 first_continuation)
string(ASCII 191 last_continuation)
string(REGEX MATCHALL "@@H[123]@@[^\n]*" headings "${text}")
foreach(heading ${headings})
  string(REGEX REPLACE "^@@H[123]@@" "" title "${heading}")
  string(REGEX REPLACE "[${first_continuation}-${last_continuation}]" "" lead_bytes "${title}")
  string(LENGTH "${lead_bytes}" length)
  if(heading MATCHES "^@@H3@@")
    string(REPEAT "-" ${length} rule)
  else()
    string(REPEAT "=" ${length} rule)
  endif()
  if(heading MATCHES "^@@H1@@")
    string(REPLACE "${heading}" "${rule}\n${title}\n${rule}" text "${text}")
  else()
    string(REPLACE "${heading}" "${title}\n${rule}" text "${text}")
  endif()
endforeach()
string(REGEX REPLACE " +\n" "\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
