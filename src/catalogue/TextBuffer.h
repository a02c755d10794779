#pragma once
// The text of a catalogue file as kept in memory. Unlike a std::string it is made without first
// being filled with zeros: for a file of tens of megabytes that filling costs as much as the
// reading, as every page is touched twice.
#include <cstddef>
#include <memory>
#include <string_view>

namespace nlw::catalogue {

class TextBuffer {
public:
    TextBuffer() = default;
    // size bytes left unset, for a reader to fill.
    explicit TextBuffer(std::size_t size) : data_(new char[size]), size_(size) {}
    explicit TextBuffer(std::string_view text) : TextBuffer(text.size())
    {
        if (!text.empty())
            std::copy(text.begin(), text.end(), data_.get());
    }

    char* data() { return data_.get(); }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

} // namespace nlw::catalogue
