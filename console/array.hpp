// Arrays with a size read at run time, filled from one input. Their storage
// is made a block at a time as elements are reached while input still
// arrives, so a large count followed by few values, or by the end of input,
// costs only what came.
#pragma once

#include "console/reader.hpp"

#include <cstddef>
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

    int size() const { return size_; }

  private:
    static constexpr std::size_t block = 4096;

    // Out of line, so that the common case above stays small enough to inline.
    CONSOLE_NOINLINE T& make(std::size_t k)
    {
        const auto b = k / block;
        if (b < blocks_.size() && blocks_[b])
            return blocks_[b][k % block];
        if (input_->ended()) {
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

// Letters kept one after another in blocks that are made as letters arrive,
// each word behind its length.
class Letters
{
  public:
    // Copies the word in and returns where it lies.
    const char* store(const Piece& w);
    static std::string_view word_at(const char* p);

    // Bytes that can be read from the start of any word's letters, within
    // its block, whatever the word's length: each block has them spare at its end.
    static constexpr std::size_t readable = 16;

  private:
    static constexpr std::size_t block = std::size_t{1} << 16;

    std::vector<std::unique_ptr<char[]>> blocks_;
    char* free_ = nullptr;
    std::size_t room_ = 0;
};

} // namespace detail

// An array of words holds each word's letters once, in Letters, and one
// pointer to them; where the program uses an element, it is a string again.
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
            // holds from its start, and cut to its own: a copy with no call.
            // One string is made and returned, so it is not moved.
            constexpr std::size_t fixed = detail::Letters::readable - 1;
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

    InputArray(int size, const Reader& input) : words_(size, input) {}

    Element operator[](int i) { return {*this, i}; }
    int size() const { return words_.size(); }

  private:
    // nullptr for an empty word.
    InputArray<const char*> words_;
    detail::Letters letters_;
    std::string spill_;
};

} // namespace console
