// d88cut: cuts PROG, DATA and MUS00 to MUS03 out of a 2D or 2DD D88 image.
#include "image/d88_image.h"
#include "tool/run.h"
#include "tool/stop_requests.h"

// The reader lives for the whole process; its destructor closes the image
// at exit.
static D88Image image;

#if defined(_WIN32)
// Platform-specific: the Windows entry takes the command line as UTF-16.
#include <string>
#include <vector>

#include "tool/utf8_arguments.h"

int wmain(int argc, wchar_t* argv[]) {
  InstallStopHandlers();
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  pointers.push_back(nullptr);
  return RunD88Cut(image, argc, pointers.data());
}
#else
int main(int argc, char* argv[]) {
  InstallStopHandlers();
  return RunD88Cut(image, argc, argv);
}
#endif
