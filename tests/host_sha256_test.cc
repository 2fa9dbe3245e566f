// The host's SHA-256 against the standard's own examples, and lengths
// around a block's edges, whole and added a piece at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/sha256.h"

namespace {

// Gives two lowercase digits a byte, since the tests compare the result as text with lowercase
// literals.
std::string Hex(const Sha256Digest& digest) {
  std::string hex;
  // snprintf ends its output with a null, so two digits need three characters.
  char two[3];
  for (unsigned char byte : digest) {
    std::snprintf(two, sizeof two, "%02x", byte);
    hex += two;
  }
  return hex;
}

// The pointer leads into the string's own buffer, so it holds only while that string lives
// unchanged.
const unsigned char* Bytes(const std::string& text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

TEST(HostSha256Test, GivesTheDigestsOfKnownMessagesWholeOrInPieces) {
  const struct {
    const char* what;
    std::string message;
    const char* digest;
  } cases[] = {
      {"the empty message", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"one block", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"the length no longer fits the first block (56 bytes)",
       "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"a million bytes", std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {"exactly one block (64 bytes)", std::string(64, 'a'),
       "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {"one byte short of the length's room (55 bytes)", std::string(55, 'a'),
       "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sha256Digest whole;
    ASSERT_TRUE(ComputeSha256(Bytes(c.message), c.message.size(), &whole));
    EXPECT_EQ(Hex(whole), c.digest);
    // In pieces of 7 bytes, as a file is read a chunk at a time.
    Sha256 sha;
    // Seven does not divide 64, so in the long message pieces straddle the blocks' ends and part
    // of a piece must wait for the next. The last piece is whatever is left: for 64 bytes, nine
    // pieces reach 63 and a tenth adds 1 byte. The empty message adds nothing, and Finish alone
    // must give its digest.
    for (std::size_t at = 0; at < c.message.size(); at += 7) {
      sha.Add(Bytes(c.message) + at, std::min<std::size_t>(7, c.message.size() - at));
    }
    Sha256Digest pieces;
    ASSERT_TRUE(sha.Finish(&pieces));
    EXPECT_EQ(Hex(pieces), c.digest);
  }
}

}  // namespace
