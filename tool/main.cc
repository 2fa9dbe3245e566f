// d88cut: cuts PROG, DATA and MUS00 to MUS03 out of a 2D or 2DD D88 image.
#include "image/d88_image.h"
#include "tool/run.h"
#include "tool/stop_requests.h"

// The reader lives for the whole process; its destructor closes the image
// at exit.
static D88Image image;

#if defined(_WIN32)
// Platform-specific: Windows hands over the command line as UTF-16, so a
// path in any script opens whatever the system code page. The reader takes
// UTF-8 and turns it back into UTF-16 to open the file.
#include <windows.h>

#include <string>
#include <vector>

static std::string ToUtf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], length, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(length) - 1);
  return utf8;
}

int wmain(int argc, wchar_t* argv[]) {
  InstallStopHandlers();
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(ToUtf8(argv[i]));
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
