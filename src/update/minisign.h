#pragma once
// Detached signatures in the minisign format (Ed25519), checked with libsodium. A signature
// file holds an untrusted comment line, the signature line (algorithm "Ed" over the data or
// "ED" over its BLAKE2b-512 hash, key id, 64-byte signature), a trusted comment line and the
// global signature over the signature and the trusted comment. Both signatures must verify.
// The signing tool writes the file's name into the trusted comment ("file:<name>" among fields
// separated by tabs); a download is taken only under the name its signature gives it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vt::update {

struct MinisignKey {
    std::array<std::uint8_t, 8> keyId{};
    std::array<std::uint8_t, 32> publicKey{};
};

enum class SignatureVerdict {
    kValid,
    kMalformed,     // not a signature file of the format
    kOtherKey,      // made with another key
    kBadSignature,  // the data or the trusted comment do not match
    kOtherFile,     // valid, but the trusted comment names another file
};

// The key from its base64 line or a whole ".pub" file; nullopt when malformed.
std::optional<MinisignKey> ParseMinisignKey(std::string_view text);

SignatureVerdict VerifyMinisign(std::span<const std::uint8_t> data, std::string_view signatureFile,
                                const MinisignKey& key);

// VerifyMinisign, and the trusted comment's "file:" field must be exactly fileName.
SignatureVerdict VerifyMinisignFile(std::span<const std::uint8_t> data,
                                    std::string_view signatureFile, const MinisignKey& key,
                                    std::string_view fileName);

}  // namespace vt::update
