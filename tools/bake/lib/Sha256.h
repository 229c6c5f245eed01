// SHA-256 of a byte string, so the baker can pin the exact font file it was tuned for without
// pulling in a crypto library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::bake {

class Sha256 {
public:
    Sha256();
    void update(const void* data, size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    // 64 lowercase hex digits. The object is spent afterwards; make a new one for the next hash.
    std::string finishHex();

    static std::string hex(std::string_view bytes);
    // The hash of a whole file; "" when it cannot be read.
    static std::string fileHex(const std::string& path);

private:
    void compress(const uint8_t* block);

    uint32_t state_[8];
    uint8_t buffer_[64];
    size_t buffered_ = 0;
    uint64_t totalBytes_ = 0;
};

}  // namespace eng::bake
