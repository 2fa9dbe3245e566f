#include "host/status.h"

// POSIX hosts report everything through errno.
bool NativeReasonText(int /*code*/, char* /*to*/, std::size_t /*size*/) { return false; }
