#include "host/held_stream_web.h"
#include "host/memory_stream.h"

// The page's stream over bytes keeps no buffer of its own: each read copies
// straight from the bytes, and a seek keeps them (host/held_stream_web.h).
std::FILE* OpenBytesForReading(const unsigned char* bytes, std::size_t size, char*, std::size_t) {
  return OpenHeldBytes(bytes, size);
}
