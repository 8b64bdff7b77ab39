// strip_pictures: writes the pictures of the four layouts' keyboard strips that the user
// guide shows, keyboard-a.png to keyboard-d.png, into a folder (docs/ for `make
// docs-pictures`). A build step, not installed.
#include <cstdio>
#include <string>

#include "host/output_file.h"
#include "strip_pictures/strip_pictures.h"

int main(int argc, char** argv) {
  // A file-size limit refuses the write that passes it, reported as any failed write; the
  // file of that name stays as it was.
  TakeFileSizeLimitAsWriteError();
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs("Usage: strip_pictures FOLDER\n", stderr);
    return 64;
  }
  const std::string folder = argv[1];
  for (const char layout : std::string(StripLayouts)) {
    IndexedImage picture;
    std::string error;
    const std::string path = folder + "/" + StripPictureName(layout);
    if (!DrawStripPicture(layout, picture, error) || !WritePng(path, picture, error)) {
      std::fprintf(stderr, "strip_pictures: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
