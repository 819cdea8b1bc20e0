/*
 * Parses keys and signature files and decides whether given bytes were signed with a given key.
 * Both public checks go through Verify, which tests format, key id, data signature, trusted
 * comment and, for VerifyMinisignFile, the file name, in that order; the first failure is the
 * verdict.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <string>
#include <vector>

namespace vt::update {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";
constexpr std::size_t kKeyBytes = 2 + 8 + 32;
constexpr std::size_t kSignatureBytes = 2 + 8 + 64;

bool SodiumReady() {
    // sodium_init returns 1 when the library was already initialised, so only a negative value is
    // a failure. The static makes the call happen once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into text, which must outlive them. A final line break adds no empty line,
    // but blank lines between others are kept and shift the fixed positions Verify reads.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    }
    return lines;
}

// Decodes standard base64 of exactly `size` bytes.
std::optional<std::vector<std::uint8_t>> Base64(std::string_view text, std::size_t size) {
    std::vector<std::uint8_t> out(size + 1);
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at the first foreign character and still succeeds,
    // so end is compared to catch trailing text. The spare output byte lets a text one byte too
    // long reach the length test.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length != size)
        return std::nullopt;
    out.resize(size);
    return out;
}

// The value of the trusted comment's "file:" field; nullopt when there is none.
std::optional<std::string_view> SignedFileName(std::string_view comment) {
    constexpr std::string_view kFile = "file:";
    // Fields timestamp:1, file:a.bin and hashed, separated by tabs, give a.bin. The first file:
    // field wins.
    while (true) {
        const auto tab = comment.find('\t');
        const std::string_view field = comment.substr(0, tab);
        if (field.starts_with(kFile)) return field.substr(kFile.size());
        if (tab == std::string_view::npos) return std::nullopt;
        comment.remove_prefix(tab + 1);
    }
}

}  // namespace

std::optional<MinisignKey> ParseMinisignKey(std::string_view text) {
    if (!SodiumReady()) return std::nullopt;
    std::string_view line;
    // Only the first line that is neither empty nor an untrusted comment is tried. When there is
    // none, line stays empty and fails the length test in Base64.
    for (const std::string_view l : Lines(text))
        if (!l.empty() && !l.starts_with(kUntrusted)) {
            line = l;
            break;
        }
    const auto bytes = Base64(line, kKeyBytes);
    if (!bytes || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
    MinisignKey key;
    std::copy(bytes->begin() + 2, bytes->begin() + 10, key.keyId.begin());
    std::copy(bytes->begin() + 10, bytes->end(), key.publicKey.begin());
    return key;
}

namespace {

// fileName null: any name (or none) in the trusted comment.
SignatureVerdict Verify(std::span<const std::uint8_t> data, std::string_view signatureFile,
                        const MinisignKey& key, const std::string_view* fileName) {
    if (!SodiumReady()) return SignatureVerdict::kMalformed;
    const auto lines = Lines(signatureFile);
    if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
        return SignatureVerdict::kMalformed;
    const auto sig = Base64(lines[1], kSignatureBytes);
    const auto global = Base64(lines[3], crypto_sign_BYTES);
    if (!sig || !global || (*sig)[0] != 'E') return SignatureVerdict::kMalformed;
    const bool hashed = (*sig)[1] == 'D';
    if (!hashed && (*sig)[1] != 'd') return SignatureVerdict::kMalformed;
    // The id only tells a different key from changed data; the signature checks below decide
    // validity.
    if (!std::equal(key.keyId.begin(), key.keyId.end(), sig->begin() + 2))
        return SignatureVerdict::kOtherKey;

    const std::uint8_t* signature = sig->data() + 10;
    int bad = 0;
    if (hashed) {
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
        bad =
            crypto_sign_verify_detached(signature, hash.data(), hash.size(), key.publicKey.data());
    } else {
        bad =
            crypto_sign_verify_detached(signature, data.data(), data.size(), key.publicKey.data());
    }
    if (bad != 0) return SignatureVerdict::kBadSignature;

    // The trusted comment is signed together with the signature.
    const std::string_view comment = lines[2].substr(kTrusted.size());
    // The global signature covers the 64 signature bytes followed by the comment without its
    // prefix, so a genuine comment cannot be moved to another signature.
    std::vector<std::uint8_t> signedComment(signature, signature + crypto_sign_BYTES);
    signedComment.insert(signedComment.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(global->data(), signedComment.data(), signedComment.size(),
                                    key.publicKey.data()) != 0)
        return SignatureVerdict::kBadSignature;
    // Read only once the comment is verified. A comment with no file: field yields nullopt, which
    // differs from every name and so gives kOtherFile.
    if (fileName != nullptr && SignedFileName(comment) != *fileName)
        return SignatureVerdict::kOtherFile;
    return SignatureVerdict::kValid;
}

}  // namespace

SignatureVerdict VerifyMinisign(std::span<const std::uint8_t> data, std::string_view signatureFile,
                                const MinisignKey& key) {
    return Verify(data, signatureFile, key, nullptr);
}

SignatureVerdict VerifyMinisignFile(std::span<const std::uint8_t> data,
                                    std::string_view signatureFile, const MinisignKey& key,
                                    std::string_view fileName) {
    return Verify(data, signatureFile, key, &fileName);
}

}  // namespace vt::update
