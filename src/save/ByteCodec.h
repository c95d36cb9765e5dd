#pragma once

// Little-endian numbers and byte strings in the program's own files (the
// journals, the history). Internal to the save model.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::codec {

inline std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class Writer {
public:
    void bytes(std::span<const std::uint8_t> data) { out_.insert(out_.end(), data.begin(), data.end()); }
    void number(std::uint64_t value, int width)
    {
        for (int k = 0; k < width; ++k)
            out_.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
    // A byte string after its length, in lengthWidth bytes.
    void sized(std::span<const std::uint8_t> data, int lengthWidth = 4)
    {
        number(data.size(), lengthWidth);
        bytes(data);
    }
    void text(std::string_view text, int lengthWidth = 4) { sized(AsBytes(text), lengthWidth); }
    std::vector<std::uint8_t> take() { return std::move(out_); }
    std::span<const std::uint8_t> written() const { return out_; }

private:
    std::vector<std::uint8_t> out_;
};

// Reads what a Writer wrote; once something is missing, ok() is false and
// every further read gives zero or nothing.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in)
        : in_(in)
    {
    }
    bool ok() const { return ok_; }
    std::size_t position() const { return at_; }
    bool atEnd() const { return at_ == in_.size(); }

    std::uint64_t number(int width)
    {
        if (!take(static_cast<std::size_t>(width)))
            return 0;
        std::uint64_t value = 0;
        for (int k = 0; k < width; ++k)
            value |= std::uint64_t{in_[at_ - static_cast<std::size_t>(width) + static_cast<std::size_t>(k)]} << (8 * k);
        return value;
    }
    std::span<const std::uint8_t> bytes(std::uint64_t size)
    {
        if (size > in_.size() || !take(static_cast<std::size_t>(size)))
            return {};
        return in_.subspan(at_ - static_cast<std::size_t>(size), static_cast<std::size_t>(size));
    }
    std::vector<std::uint8_t> sized(int lengthWidth = 4)
    {
        const auto data = bytes(number(lengthWidth));
        return {data.begin(), data.end()};
    }
    std::string text(int lengthWidth = 4)
    {
        const auto data = bytes(number(lengthWidth));
        return {data.begin(), data.end()};
    }

private:
    bool take(std::size_t size)
    {
        if (!ok_ || in_.size() - at_ < size) {
            ok_ = false;
            return false;
        }
        at_ += size;
        return true;
    }

    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

} // namespace velmar::codec
