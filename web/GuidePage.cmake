# cmake -DCMARK=... -DINPUT=README.md -DOUTPUT=guide.html -P GuidePage.cmake
#
# Writes the user guide, the README up to the comment that ends it (the notes for developers
# follow), as the web page's guide.html: cmark-gfm renders it with GitHub's tables, and the
# page around it has the site's colours. Its pictures are the site's docs/ folder.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/GuideHtml.cmake)
file(WRITE ${OUTPUT} "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>KVOR — the user guide (KVOR4.DOC)</title>
<link rel=\"icon\" type=\"image/png\" sizes=\"32x32\" href=\"kvor-32.png\">
<style>
  body { margin: 0 auto; max-width: 46em; padding: 1em; background: #202020; color: #d8d8d8;
         font: 16px/1.5 system-ui, sans-serif; }
  a { color: #55ffff; }
  code, pre { font-family: ui-monospace, monospace; }
  pre { overflow-x: auto; background: #282828; padding: 0.5em; }
  img { image-rendering: pixelated; max-width: 100%; }
  table { border-collapse: collapse; }
  td, th { border: 1px solid #444; padding: 0.2em 0.5em; vertical-align: top; }
</style>
</head>
<body>
<p><a href=\"index.html\">Back to KVOR</a></p>
${html}</body>
</html>
")
