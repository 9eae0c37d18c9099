// The reader's rules, written as plainly as possible over the whole input:
// the model the fuzz targets compare the reader, and the programs, with.
#pragma once

#include "console/reader.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

struct Outcome
{
    console::Got got;
    long long value;  // integer or character
    std::string text; // word or line
    bool operator==(const Outcome&) const = default;
};

class Model
{
  public:
    // Thrown by a read that looks past the input when reading fails there.
    struct Unreadable
    {
    };

    // With fails_at_end, the input's end is where reading fails, not where
    // it ends: a read that looks past the last byte throws Unreadable.
    explicit Model(std::string text, bool fails_at_end = false)
        : s_(std::move(text)), fails_at_end_(fails_at_end)
    {
    }

    Outcome integer()
    {
        if (!skip())
            return {console::Got::end, 0, {}};
        std::size_t j = i_;
        const bool negative = s_[j] == '-';
        if (s_[j] == '-' || s_[j] == '+')
            ++j;
        std::size_t k = j;
        while (has(k) && s_[k] >= '0' && s_[k] <= '9')
            ++k;
        std::string digits = s_.substr(j, k - j);
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        long long value = digits.size() <= 10 && k > j ? std::stoll("0" + digits) : -1;
        if (negative)
            value = -value;
        const bool fits =
            k > j && digits.size() <= 10 && value >= -2147483648LL && value <= 2147483647LL;
        if (!fits) {
            while (has(i_) && !console::is_whitespace(s_[i_]))
                ++i_;
            return {console::Got::unreadable, 0, {}};
        }
        i_ = k;
        return {console::Got::value, value, {}};
    }

    Outcome word()
    {
        if (!skip())
            return {console::Got::end, 0, {}};
        const std::size_t start = i_;
        while (has(i_) && !console::is_whitespace(s_[i_]))
            ++i_;
        return {console::Got::value, 0, s_.substr(start, i_ - start)};
    }

    Outcome character()
    {
        if (!skip())
            return {console::Got::end, 0, {}};
        return {console::Got::value, static_cast<unsigned char>(s_[i_++]), {}};
    }

    Outcome line()
    {
        if (!has(i_))
            return {console::Got::end, 0, {}};
        const std::size_t nl = s_.find('\n', i_);
        if (nl == std::string::npos)
            (void)has(s_.size());
        const std::size_t stop = std::min(nl, s_.size());
        std::string text = s_.substr(i_, stop - i_);
        i_ = std::min(stop + 1, s_.size());
        return {console::Got::value, 0, text};
    }

    bool at_end() const { return i_ == s_.size(); }
    std::size_t used() const { return i_; }

  private:
    // Whether there is a byte at k; looking for one past the end is where
    // a failing input fails.
    bool has(std::size_t k) const
    {
        if (k < s_.size())
            return true;
        if (fails_at_end_)
            throw Unreadable{};
        return false;
    }

    bool skip()
    {
        while (has(i_) && console::is_whitespace(s_[i_]))
            ++i_;
        return i_ < s_.size();
    }

    std::string s_;
    bool fails_at_end_;
    std::size_t i_ = 0;
};
