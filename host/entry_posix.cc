/*
 * Passes the system's arguments to ProgramMain unchanged and returns its result.
 */
#include "host/entry.h"

int main(int argc, char* argv[]) { return ProgramMain(argc, argv); }

void SetUtf8OutputCodePage() {}
