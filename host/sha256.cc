/*
 * Feeds the host's Sha256 from one block of memory, or from a stream in chunks of up to 16 KiB.
 */
#include "host/sha256.h"

#include <cerrno>

#include "host/input_file.h"

bool ComputeSha256(const unsigned char* data, std::size_t size, Sha256Digest* digest) {
  Sha256 sha;
  sha.Add(data, size);
  return sha.Finish(digest);
}

StreamSha256 Sha256OfStream(std::FILE* stream, std::int64_t limit) {
  StreamSha256 result;
  // Cleared first, so that a failure that sets no errno is reported as EIO and not as an older
  // error.
  errno = 0;
  if (SeekFile(stream, 0) != SeekResult::kDone) {
    result.status = ErrnoFailure(Failed::kRead, errno != 0 ? errno : EIO);
    return result;
  }
  Sha256 sha;
  unsigned char chunk[16 * 1024];
  std::int64_t left = limit;
  while (true) {
    // One byte past the limit tells a file of exactly limit bytes from a larger one.
    const std::size_t wanted = left >= static_cast<std::int64_t>(sizeof chunk)
                                   ? sizeof chunk
                                   : static_cast<std::size_t>(left + 1);
    const std::size_t got = std::fread(chunk, 1, wanted, stream);
    // With a limit of 10, 11 bytes are asked for: 11 mean too large, while 10 are a short read,
    // which ends the loop.
    if (static_cast<std::int64_t>(got) > left) {
      result.tooLarge = true;
      return result;
    }
    sha.Add(chunk, got);
    left -= static_cast<std::int64_t>(got);
    if (got < wanted) break;
  }
  if (std::ferror(stream)) {
    result.status = ErrnoFailure(Failed::kRead, errno != 0 ? errno : EIO);
    // The stream is the caller's: a flag left set would make a later ferror report this failure
    // again.
    std::clearerr(stream);
    return result;
  }
  result.made = sha.Finish(&result.digest);
  return result;
}
