#include "png/gif_lzw.h"

#include <array>
#include <memory>

namespace png {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kCodeLimit = 1 << kMaxCodeBits;

// The strings the table holds, each as the code of its prefix and the index that follows it,
// hashed into twice as many slots as there are codes.
class StringTable {
public:
    StringTable() { clear(); }

    void clear() { m_keys.fill(0); }

    // The slot of `key` (prefix << 8 | index): the one that holds it, or the free one where it
    // goes.
    int slotOf(std::uint32_t key) const {
        std::uint32_t slot = (key * 0x9E3779B1u) >> (32 - kSlotBits);
        while (m_keys[slot] != 0 && m_keys[slot] != key + 1) {
            slot = (slot + 1) & (kSlots - 1);
        }
        return static_cast<int>(slot);
    }
    bool holds(int slot) const { return m_keys[slot] != 0; }
    int code(int slot) const { return m_codes[slot]; }
    void put(int slot, std::uint32_t key, int code) {
        m_keys[slot] = key + 1;
        m_codes[slot] = static_cast<std::uint16_t>(code);
    }

private:
    static constexpr int kSlotBits = 13;
    static constexpr std::uint32_t kSlots = 1u << kSlotBits;
    std::array<std::uint32_t, kSlots> m_keys;  // key + 1, 0 in a free slot
    std::array<std::uint16_t, kSlots> m_codes;
};

// Packs codes into bytes, least significant bit first, and the bytes into sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(std::vector<std::uint8_t>& out) : m_out(out) { startBlock(); }

    void put(int code, int bits) {
        m_bits |= std::uint64_t(code) << m_bitCount;
        m_bitCount += bits;
        while (m_bitCount >= 8) {
            putByte(static_cast<std::uint8_t>(m_bits));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    void finish() {
        if (m_bitCount > 0) {
            putByte(static_cast<std::uint8_t>(m_bits));
        }
        if (m_blockBytes == 0) {
            m_out.pop_back();
        } else {
            m_out[m_lengthAt] = static_cast<std::uint8_t>(m_blockBytes);
        }
        m_out.push_back(0);
    }

private:
    void startBlock() {
        m_lengthAt = m_out.size();
        m_out.push_back(0);
        m_blockBytes = 0;
    }
    void putByte(std::uint8_t byte) {
        if (m_blockBytes == 255) {
            m_out[m_lengthAt] = 255;
            startBlock();
        }
        m_out.push_back(byte);
        ++m_blockBytes;
    }

    std::vector<std::uint8_t>& m_out;
    std::size_t m_lengthAt = 0;
    int m_blockBytes = 0;
    std::uint64_t m_bits = 0;
    int m_bitCount = 0;
};

}  // namespace

void appendLzwImageData(std::span<const std::uint8_t> indices, int minCodeSize,
                        std::vector<std::uint8_t>& out) {
    out.push_back(static_cast<std::uint8_t>(minCodeSize));
    CodeWriter codes(out);
    const auto table = std::make_unique<StringTable>();
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    int bits = minCodeSize + 1;
    int next = endCode + 1;
    codes.put(clearCode, bits);

    int current = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const std::uint32_t key = std::uint32_t(current) << 8 | indices[i];
        const int slot = table->slotOf(key);
        if (table->holds(slot)) {
            current = table->code(slot);
            continue;
        }
        codes.put(current, bits);
        table->put(slot, key, next);
        // The decoder adds each string one code later than we do, so it needs the wider codes
        // from the code after the one that makes the table outgrow the width.
        if (next == 1 << bits) {
            ++bits;
        }
        if (++next == kCodeLimit) {
            codes.put(clearCode, bits);
            table->clear();
            bits = minCodeSize + 1;
            next = endCode + 1;
        }
        current = indices[i];
    }
    codes.put(current, bits);
    // By the end the decoder has caught up: it reads the end code as wide as its next code.
    if (next == 1 << bits && bits < kMaxCodeBits) {
        ++bits;
    }
    codes.put(endCode, bits);
    codes.finish();
}

}  // namespace png
