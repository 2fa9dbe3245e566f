// d88cut: cuts PROG, DATA and MUS00 to MUS03 out of a 2D or 2DD D88 image.
#include "host/entry.h"
#include "host/stop_requests.h"
#include "image/d88_image.h"
#include "tool/run.h"

// The reader lives for the whole process; its destructor closes the image
// at exit.
static D88Image image;

int ProgramMain(int argc, const char* const argv[]) {
  InstallStopHandlers();
  return RunD88Cut(image, argc, argv);
}
