// A report on its way to standard output (d88info's): held in a buffer and
// written in pieces of up to 64 KiB, on a console as to a file or a pipe.
// A report is made of many small pieces, and a Windows console takes each
// write as a redraw of its own: written piece by piece, a listing that
// reaches a file in a twentieth of a second took seconds on a console.
// What the buffer holds is written out before any line on standard error,
// so that the report and the messages keep their order on a terminal that
// shows both, and when the report is finished.
//
// d88cut does not use it: its lines go straight to their descriptors
// through host/console.h, each as it is made.
#ifndef D88CUT_HOST_REPORT_STREAM_H_
#define D88CUT_HOST_REPORT_STREAM_H_

#include <cstddef>

#include "host/status.h"

// Hands bytes to standard output, after those handed before. Returns the
// failure of kStandardOutput, if any; once standard output has failed,
// every later call returns that failure and writes nothing.
Status WriteReport(const char* bytes, std::size_t size);

// Writes out what the report holds, then all of bytes to standard error.
// A failure of standard output is kept for FinishReport to return.
void SayOnStandardError(const char* bytes, std::size_t size);

// Writes out what the report holds and closes standard output, since a
// close can be where a write is found lost (on a network file system, say).
// Returns the failure of kStandardOutput, if any, the first one there was.
Status FinishReport();

#endif  // D88CUT_HOST_REPORT_STREAM_H_
