// The letters of an array of words: stored behind their lengths, read back as views.
#include "console/array.hpp"

#include "console/bytes.hpp"

#include <cstring>

namespace console {

namespace detail {

namespace {

// Uninitialised: every letter is written before it is used (a short word's
// fixed-size copy takes bytes past it too, and drops them). Emscripten's
// libc++ has no make_unique_for_overwrite.
std::unique_ptr<char[]> uninitialised(std::size_t size)
{
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<char[]>(size);
#else
    return std::unique_ptr<char[]>(new char[size]);
#endif
}

} // namespace

const char* Letters::store(const Piece& word)
{
    const std::string_view w = word.text;
    // The length goes in front of the letters, seven bits a byte, lowest
    // first: one byte for a word of up to 127 letters.
    char length[10];
    std::size_t k = 0;
    std::size_t n = w.size();
    for (; n >= 0x80; n >>= 7)
        length[k++] = static_cast<char>((n & 0x7F) | 0x80);
    length[k++] = static_cast<char>(n);
    const std::size_t need = k + w.size();
    char* at = nullptr;
    if (need <= room_) {
        at = free_;
        free_ += need;
        room_ -= need;
    } else if (need > block / 4) {
        // A long word gets a block of its own; what is left of the last block stays in use.
        blocks_.push_back(uninitialised(need + readable));
        at = blocks_.back().get();
    } else {
        blocks_.push_back(uninitialised(block + readable));
        at = blocks_.back().get();
        free_ = at + need;
        room_ = block - need;
    }
    std::memcpy(at, length, k);
    // A short word that can be read on goes as one fixed block, with no
    // branch on its length; the block has room for it past the letters.
    if (w.size() <= readable && word.readable >= readable)
        std::memcpy(at + k, w.data(), readable);
    else
        copy_bytes(at + k, w.data(), w.size());
    return at;
}

std::string_view Letters::word_at(const char* p)
{
    std::size_t n = 0;
    for (unsigned shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        if (b < 0x80)
            break;
    }
    return {p, n};
}

} // namespace detail

std::string_view InputArray<std::string>::Element::view() const
{
    const char* p = array_->words_[i_];
    return p ? detail::Letters::word_at(p) : std::string_view{};
}

void InputArray<std::string>::Element::read(Reader& in) const
{
    // The place is taken before the read: the read may meet the end of input,
    // after which no place is made.
    const char*& place = array_->words_[i_];
    Piece w{};
    // At the end of input the view is empty, as the element must then be.
    (void)in.word(w, array_->spill_);
    place = w.text.empty() ? nullptr : array_->letters_.store(w);
}

} // namespace console
