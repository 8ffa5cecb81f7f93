// SHA-256 against the published test vectors of FIPS 180-4's examples, fed whole and in
// pieces that cross the 64-byte blocks and the padding's edges.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/sha256.h"

namespace {

struct Vector {
    std::string message;
    // 64 lowercase hex digits, the form that sha256Hex, hexDigest and fileSha256 are compared in.
    const char* digest;
};

// The order matters: the file test takes its content and digest from entry 4, the million letters.
const Vector vectors[] = {
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, GivesThePublishedDigestsWholeAndInPieces)
{
    for (const Vector& v : vectors) {
        // Cut to 20 characters so that a failure does not print a million letters.
        const std::string name = v.message.substr(0, 20) + " (" + std::to_string(v.message.size()) + " bytes)";
        EXPECT_EQ(sha256Hex(v.message.data(), v.message.size()), v.digest) << name;
        // 55 bytes are the most that share a 64-byte block with the padding's marker byte and
        // 8-byte length; 63, 64 and 65 lie around a block's end, and 1000 spans several.
        for (size_t piece : {1, 55, 63, 64, 65, 1000}) {
            Sha256 sha;
            // The last piece is shortened to what is left: 56 bytes in pieces of 55 go in as 55
            // and 1. The empty message gets no update at all.
            for (size_t at = 0; at < v.message.size(); at += piece)
                sha.update(v.message.data() + at, std::min(piece, v.message.size() - at));
            EXPECT_EQ(sha.hexDigest(), v.digest) << name << " in pieces of " << piece;
        }
    }
}

TEST(Sha256, AFileIsDigestedWholeOrSaysWhyNot)
{
    // HOME may name a folder that does not exist yet; one that does is left as it is.
    std::filesystem::create_directories(getenv("HOME"));
    const std::string path = std::string(getenv("HOME")) + "/sha-test.bin";
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string& big = vectors[4].message;
    fwrite(big.data(), 1, big.size(), file);
    fclose(file);
    std::string error;
    EXPECT_EQ(fileSha256(path, error), vectors[4].digest);
    EXPECT_EQ(error, "");
    // Failure shows as an empty digest, with the reason in error.
    EXPECT_EQ(fileSha256(path + ".missing", error), "");
    EXPECT_EQ(error, "No such file or directory");
    remove(path.c_str());
}

}  // namespace
