#pragma once
// Little-endian field codec for fixed-layout records: the profile, lighting and macro records on
// disk and in device memory, and the packets on the wire.
//
// Each record lists its fields once, in byte order, in a static template
// `Fields(io, self)`. The same list reads the record (Reader), writes it (Writer) and measures it
// at compile time (SizeOf), so the byte layout and the stated size cannot drift apart. No record
// relies on the compiler's struct layout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace vt::wire {

// Reads fields from `in`, front to back. Callers hand it exactly the record's size (checked at
// compile time against SizeOf), so every read stays inside the span.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

    void Field(std::uint8_t& v) { v = in_[pos_++]; }
    void Field(std::uint16_t& v) {
        v = static_cast<std::uint16_t>(in_[pos_] | in_[pos_ + 1] << 8);
        pos_ += 2;
    }
    void Field(char16_t& v) {
        std::uint16_t u = 0;
        Field(u);
        v = static_cast<char16_t>(u);
    }
    void Field(std::uint32_t& v) {
        v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | in_[pos_ + static_cast<std::size_t>(i)];
        pos_ += 4;
    }
    void Field(std::int32_t& v) {
        std::uint32_t u = 0;
        Field(u);
        v = static_cast<std::int32_t>(u);
    }
    template <class T, std::size_t N>
    void Field(std::array<T, N>& a) {
        for (auto& e : a) Field(e);
    }
    template <class T>
    requires std::is_class_v<T>
    void Field(T& record) { T::Fields(*this, record); }

  private:
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
};

// Writes fields into `out`, front to back; same size contract as Reader.
class Writer {
  public:
    explicit Writer(std::span<std::uint8_t> out) : out_(out) {}

    void Field(const std::uint8_t& v) { out_[pos_++] = v; }
    void Field(const std::uint16_t& v) {
        out_[pos_++] = static_cast<std::uint8_t>(v);
        out_[pos_++] = static_cast<std::uint8_t>(v >> 8);
    }
    void Field(const char16_t& v) { Field(static_cast<std::uint16_t>(v)); }
    void Field(const std::uint32_t& v) {
        for (int shift = 0; shift < 32; shift += 8)
            out_[pos_++] = static_cast<std::uint8_t>(v >> shift);
    }
    void Field(const std::int32_t& v) { Field(static_cast<std::uint32_t>(v)); }
    template <class T, std::size_t N>
    void Field(const std::array<T, N>& a) {
        for (const auto& e : a) Field(e);
    }
    template <class T>
    requires std::is_class_v<T>
    void Field(const T& record) { T::Fields(*this, record); }

  private:
    std::span<std::uint8_t> out_;
    std::size_t pos_ = 0;
};

// Adds up the widths of the fields; used only in constant expressions.
class Sizer {
  public:
    constexpr void Field(const std::uint8_t&) { size += 1; }
    constexpr void Field(const std::uint16_t&) { size += 2; }
    constexpr void Field(const char16_t&) { size += 2; }
    constexpr void Field(const std::uint32_t&) { size += 4; }
    constexpr void Field(const std::int32_t&) { size += 4; }
    template <class T, std::size_t N>
    constexpr void Field(const std::array<T, N>&) {
        Sizer one;
        one.Field(T{});
        size += one.size * N;
    }
    template <class T>
    requires std::is_class_v<T>
    constexpr void Field(const T& record) { T::Fields(*this, record); }

    std::size_t size = 0;
};

// The number of bytes a record occupies on disk or on the wire.
template <class T>
constexpr std::size_t SizeOf() {
    Sizer s;
    s.Field(T{});
    return s.size;
}

template <class T>
T ReadRecord(std::span<const std::uint8_t, T::kSize> bytes) {
    T record{};
    Reader(bytes).Field(record);
    return record;
}

template <class T>
void WriteRecord(const T& record, std::span<std::uint8_t, T::kSize> out) {
    Writer(out).Field(record);
}

// An additive checksum: `start` plus every byte as an unsigned value, modulo 2^16.
constexpr std::uint16_t Sum16(std::uint16_t start, std::span<const std::uint8_t> bytes) {
    std::uint16_t sum = start;
    for (const std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
    return sum;
}

}  // namespace vt::wire
