// Arrays with a size read at run time, filled from one input. Their storage
// is made a block at a time as elements are reached while input still
// arrives, so a large count followed by few values, or by the end of input,
// costs only what came.
#pragma once

#include "console/reader.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace console {

template <class T> class InputArray
{
  public:
    // The array watches its input: once that has ended, no element can be
    // given a value any more, so no storage is made for one.
    InputArray(int size, const Reader& input) : size_(size), input_(&input) {}

    // An element not made before the input ended is one scratch element,
    // shared by every such index and reset to T{} at each call: read it at
    // once, and keep no reference to it across another call.
    T& operator[](int i)
    {
        const auto k = static_cast<std::size_t>(i);
        if (k < made_)
            return blocks_[k / block][k % block];
        return make(k);
    }

    // The element, made even where the input has ended: for a value that
    // was read as it ended.
    T& kept(int i)
    {
        const auto k = static_cast<std::size_t>(i);
        if (k < made_)
            return blocks_[k / block][k % block];
        return make(k, true);
    }

    int size() const { return size_; }

  private:
    static constexpr std::size_t block = 4096;

    // Out of line, so that the common case above stays small enough to inline.
    CONSOLE_NOINLINE T& make(std::size_t k, bool kept = false)
    {
        const auto b = k / block;
        if (b < blocks_.size() && blocks_[b])
            return blocks_[b][k % block];
        if (!kept && input_->ended()) {
            scratch_ = T{};
            return scratch_;
        }
        if (b >= blocks_.size())
            blocks_.resize(b + 1);
        blocks_[b] = std::make_unique<T[]>(block);
        while (made_ / block < blocks_.size() && blocks_[made_ / block])
            made_ += block;
        return blocks_[b][k % block];
    }

    int size_;
    const Reader* input_;
    std::vector<std::unique_ptr<T[]>> blocks_;
    // Elements below this index lie in blocks already made.
    std::size_t made_ = 0;
    T scratch_{};
};

namespace detail {

// The most letters a string holds in itself, with no memory of its own:
// libc++ keeps a byte of its size for the length and one for the end,
// libstdc++ and Microsoft's library have 15. A wrong figure would cost time,
// never a wrong word.
#if defined(_LIBCPP_VERSION)
inline constexpr std::size_t short_string = sizeof(std::string) - 2;
#else
inline constexpr std::size_t short_string = 15;
#endif

// Letters kept one after another in blocks that are made as letters arrive,
// each word behind its length.
class Letters
{
  public:
    // Where a word lies, in half a pointer's size: its block's number, from 1,
    // above its offset in that block. 0 is no word. Past the blocks that can
    // be numbered (4 GiB of letters), a word's place is far, and only the
    // pointer to it says where it lies.
    using Place = std::uint32_t;
    static constexpr Place none = 0;
    static constexpr Place far = ~Place{0};
    static constexpr std::size_t most_numbered = 0xFFFE;

    explicit Letters(std::size_t numbered = most_numbered) : numbered_(numbered) {}

    // Copies the word in and returns its place.
    Place store(const Piece& w)
    {
        // A short word in the block in use, as nearly every one goes, costs no
        // call: its length is one byte, its letters one fixed block.
        const std::size_t n = w.text.size();
        if (n <= readable && n < room_ && w.readable >= readable && current_ <= numbered_) {
            char* const at = free_;
            const auto place = static_cast<Place>(current_ << 16 | (block - room_));
            at[0] = static_cast<char>(n);
            // The block has room for the fixed block past the letters.
            std::memcpy(at + 1, w.text.data(), readable);
            free_ += n + 1;
            room_ -= n + 1;
            last_ = at;
            return place;
        }
        return store_on(w);
    }
    // Where the word last stored lies, said also for one whose place is far.
    const char* last() const { return last_; }

    std::string_view word_at(Place p) const
    {
        return word_from(blocks_[(p >> 16) - 1].get() + (p & 0xFFFF));
    }
    static std::string_view word_from(const char* p);

    // Bytes that can be read from the start of any word's letters, within
    // its block, whatever the word's length: each block has them spare at its end.
    static constexpr std::size_t readable = 16;

  private:
    static constexpr std::size_t block = std::size_t{1} << 16;

    CONSOLE_NOINLINE Place store_on(const Piece& w);

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
    std::size_t current_ = 0; // the number of the block that free_ lies in
    std::size_t numbered_;
    const char* last_ = nullptr;
};

} // namespace detail

// An array of words holds each word's letters once, in Letters, and their
// place; where the program uses an element, it is a string again.
template <> class InputArray<std::string>
{
  public:
    class Element
    {
      public:
        operator std::string() const
        {
            const std::string_view w = view();
            // A short word is copied as a fixed length, which its block
            // holds from its start and the string within itself, and cut to
            // its own: a copy with no call. One string is made and returned,
            // so it is not moved.
            constexpr std::size_t fixed =
                std::min(detail::Letters::readable - 1, detail::short_string);
            std::string s = w.size() - 1 < fixed ? std::string(w.data(), fixed) : std::string(w);
            s.resize(w.size());
            return s;
        }
        std::string_view view() const;
        // The next word from in; at the end of input the element is empty.
        void read(Reader& in) const;

      private:
        friend class InputArray;
        Element(InputArray& a, int i) : array_(&a), i_(i) {}

        InputArray* array_;
        int i_;
    };

    // numbered: how many blocks of letters are numbered (a test numbers few).
    InputArray(int size, const Reader& input, std::size_t numbered = detail::Letters::most_numbered)
        : places_(size, input), far_(size, input), letters_(numbered)
    {
    }

    Element operator[](int i) { return {*this, i}; }
    int size() const { return places_.size(); }

  private:
    InputArray<detail::Letters::Place> places_;
    // The pointers to the words whose places are far; made only for them.
    InputArray<const char*> far_;
    detail::Letters letters_;
    std::string spill_;
};

} // namespace console
