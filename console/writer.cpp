// The writer's buffer: made once, emptied into the sink when full and when flushed.
#include "console/writer.hpp"

#include <algorithm>

namespace console {

// The buffer holds at least the longest integer, which is never split.
Writer::Writer(Sink sink, std::size_t capacity)
    : sink_(std::move(sink)), capacity_(std::max(capacity, min_capacity)), buf_(new char[capacity_])
{
}

void Writer::put_long(std::string_view s)
{
    if (s.size() > capacity_ - used_)
        flush();
    if (s.size() > capacity_)
        return sink_(s.data(), s.size());
    put(s);
}

void Writer::flush()
{
    if (used_ == 0)
        return;
    // Emptied first: a sink that ends the program must not meet it again.
    const std::size_t n = used_;
    used_ = 0;
    sink_(buf_.get(), n);
}

} // namespace console
