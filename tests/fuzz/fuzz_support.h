#pragma once
// What the fuzz targets share: a check that stops the run with a message
// (libFuzzer then keeps the input that broke it), and a reader that takes
// the input apart as it is consumed.
#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// Takes bytes off the front of the input; past its end every take is 0 or
// empty.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(qsizetype(size))
    {
    }

    bool empty() const { return at_ >= size_; }
    qsizetype left() const { return size_ - at_; }

    std::uint8_t byte()
    {
        return at_ < size_ ? static_cast<std::uint8_t>(data_[at_++]) : 0;
    }
    // Up to `n` bytes (fewer at the end of the input).
    QByteArray bytes(qsizetype n)
    {
        const qsizetype k = n < left() ? n : left();
        QByteArray out(data_ + at_, k > 0 ? k : 0);
        at_ += out.size();
        return out;
    }
    QByteArray rest() { return bytes(left()); }

private:
    const char* data_;
    qsizetype size_;
    qsizetype at_ = 0;
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
