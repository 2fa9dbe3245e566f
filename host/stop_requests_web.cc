// A page has no signals and no console to close: a run ends only when its
// call returns, so no stop request ever comes between a temporary file's
// creation and its rename. Under node, where the same build runs from a
// prompt, Ctrl-C ends the process as any other.
#include "host/stop_requests.h"

void InstallStopHandlers() {}

StopRequestsHeld::StopRequestsHeld() {}

StopRequestsHeld::~StopRequestsHeld() {}
