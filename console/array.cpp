// The letters of an array of words: stored behind their lengths, read back as views.
#include "console/array.hpp"

#include "console/bytes.hpp"
#include "console/system.hpp"

#include <cstring>

namespace console {

namespace detail {

namespace {

// Uninitialised: every letter is written before it is used (a short word's
// fixed-size copy takes bytes past it too, and drops them). Emscripten's
// libc++ has no make_unique_for_overwrite. A block that will be filled
// soon has its pages made at once.
std::unique_ptr<char[]> uninitialised(std::size_t size, bool filled_soon)
{
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    auto block = std::make_unique_for_overwrite<char[]>(size);
#else
    auto block = std::unique_ptr<char[]>(new char[size]);
#endif
    if (filled_soon)
        system::prepare_memory(block.get(), size);
    return block;
}

} // namespace

Letters::Place Letters::store_on(const Piece& word)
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
    std::size_t number = 0;
    std::size_t offset = 0;
    if (need <= room_) {
        at = free_;
        number = current_;
        offset = block - room_;
        free_ += need;
        room_ -= need;
    } else if (need > block / 4) {
        // A long word gets a block of its own, filled now; what is left of the
        // last block stays in use.
        blocks_.push_back(uninitialised(need + readable, true));
        at = blocks_.back().get();
        number = blocks_.size();
    } else {
        // Words that have filled a block go on to fill the next; the first
        // block of a few words makes only the pages they reach.
        blocks_.push_back(uninitialised(block + readable, !blocks_.empty()));
        at = blocks_.back().get();
        current_ = number = blocks_.size();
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
    last_ = at;
    return number <= numbered_ ? static_cast<Place>(number << 16 | offset) : far;
}

std::string_view Letters::word_from(const char* p)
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
    const detail::Letters::Place p = array_->places_[i_];
    if (p == detail::Letters::none)
        return {};
    if (p == detail::Letters::far)
        return detail::Letters::word_from(array_->far_[i_]);
    return array_->letters_.word_at(p);
}

void InputArray<std::string>::Element::read(Reader& in) const
{
    // The place is taken before the read: the read may meet the end of input,
    // after which no place is made.
    detail::Letters::Place& place = array_->places_[i_];
    Piece w{};
    // At the end of input the view is empty, as the element must then be.
    (void)in.word(w, array_->spill_);
    place = w.text.empty() ? detail::Letters::none : array_->letters_.store(w);
    if (place == detail::Letters::far)
        array_->far_.kept(i_) = array_->letters_.last();
}

} // namespace console
