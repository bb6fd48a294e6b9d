// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string_view>

namespace kolvenar::cli {

/// A stream read in blocks and handed out in pieces that each end at the last white space
/// of a block, which no link crosses; what follows it opens the next piece. A text
/// without white space is handed out once kMaxCarry of it has gathered.
///
/// Each block is read into place right behind what the previous one left, at a cache line
/// boundary (the kernel copies to an address that is not one several times slower), and
/// nothing is copied but that rest.
class TextPieces {
public:
    static constexpr size_t kBlockSize = 128 << 10;
    static constexpr size_t kMaxCarry = 4 << 20;

    struct AlignedFree {
        void operator()(char* memory) const;
    };
    /// Memory pieces are read into, aligned to a cache line.
    struct Buffer {
        std::unique_ptr<char[], AlignedFree> memory;
        size_t capacity = 0;
    };

    explicit TextPieces(std::istream& in);

    /// The next piece, never empty; nothing at the end of the stream. The view is valid
    /// until the next call, or as long as the buffer takeBuffer() then hands out.
    std::optional<std::string_view> next();

    /// The buffer that holds the last piece, for the caller to keep it in without a copy;
    /// reading goes on in `spare` (one handed out before, or none).
    Buffer takeBuffer(Buffer spare);

    /// The last piece and what has been read after it: all of the stream there is to look
    /// at (a small file whole). Valid until the next call of next().
    std::string_view pieceAndAhead() const { return {m_piece, m_pieceSize + m_restSize}; }

    /// After the end: whether the stream was read to its end without an error.
    bool readWhole() const { return m_in.eof() && !m_in.bad(); }

private:
    /// Room for a block after the rest of `restSize` bytes at m_rest, moved to the start
    /// of the buffer when `moveRest` (or when the buffer has no room after it).
    char* roomForBlock(bool moveRest);

    std::istream& m_in;
    Buffer m_buffer;
    char* m_rest = nullptr; // what waits for the next piece, in m_buffer
    size_t m_restSize = 0;
    const char* m_piece = nullptr; // the last piece handed out; m_rest follows it
    size_t m_pieceSize = 0;
    bool m_carrying = false; // the rest is a block without white space, still gathering
    bool m_ended = false;
};

} // namespace kolvenar::cli
