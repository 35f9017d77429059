#pragma once
// What pixel tests share: buffers placed at a chosen distance from a 64-byte
// boundary with rows 64 bytes apart, capture of log messages, a runner for
// tables of cases, and a differential runner that compares a kernel with its
// scalar model at every SIMD level this machine can run.

#include "base/CpuFeatures.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ZelvoTest {

// Bytes whose data starts `offset` bytes after a 64-byte boundary, filled
// with a guard value; rows of a 2-D use are `pitch` bytes apart, a multiple
// of 64 by default.
class PitchBuffer {
public:
    PitchBuffer(std::size_t rowBytes, std::size_t rows, std::size_t offset = 0, unsigned char guard = 0xCD)
        : m_pitch((rowBytes + 63) / 64 * 64 + (rowBytes == 0 ? 64 : 0)),
          m_rows(rows),
          m_storage(m_pitch * rows + offset + 128, guard) {
        const auto base = reinterpret_cast<std::uintptr_t>(m_storage.data());
        m_data = m_storage.data() + ((64 - base % 64) % 64) + offset;
    }
    // One run of bytes.
    explicit PitchBuffer(std::size_t bytes) : PitchBuffer(bytes, 1) {}

    unsigned char* data() { return m_data; }
    const unsigned char* data() const { return m_data; }
    unsigned char* row(std::size_t y) { return m_data + y * m_pitch; }
    std::size_t pitch() const { return m_pitch; }
    std::size_t rows() const { return m_rows; }
    template <class T>
    T* as() { return reinterpret_cast<T*>(m_data); }
    // Bytes of the whole area (rows times pitch).
    std::vector<unsigned char> bytes() const { return std::vector<unsigned char>(m_data, m_data + m_pitch * m_rows); }

private:
    std::size_t m_pitch;
    std::size_t m_rows;
    std::vector<unsigned char> m_storage;
    unsigned char* m_data;
};

// Runs check(row) for every row of a table, each under a trace naming the
// row's position (and its `name` member when it has one).
template <class Row, class Check>
void runCases(const std::vector<Row>& table, Check&& check) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        check(table[i]);
    }
}

// The SIMD levels this machine can run, scalar first.
inline std::vector<Zelvo::DataStorage::Kit::SimdMax> runnableSimdLevels() {
    using namespace Zelvo::DataStorage::Kit;
    std::vector<SimdMax> levels{SimdMax::Scalar};
    const std::uint32_t have = activeFeatures();
    for (SimdMax l : {SimdMax::Sse2, SimdMax::Ssse3, SimdMax::Sse41, SimdMax::Avx2}) {
        const std::uint32_t bit = 1u << (static_cast<int>(l) - 1);
        if (have & bit)
            levels.push_back(l);
    }
    return levels;
}

inline const char* simdLevelName(Zelvo::DataStorage::Kit::SimdMax l) {
    static const char* const kNames[] = {"scalar", "sse2", "ssse3", "sse41", "avx2"};
    return kNames[static_cast<int>(l)];
}

// Runs body() once at every runnable SIMD level, the features capped to it.
template <class Body>
void atEverySimdLevel(Body&& body) {
    for (auto level : runnableSimdLevels()) {
        SCOPED_TRACE(std::string("SIMD level ") + simdLevelName(level));
        Zelvo::DataStorage::Kit::Testing::ScopedSimdMax cap(level);
        body();
    }
}

// The differential runner: at every runnable SIMD level, run(output) fills
// an output that must equal the one model(output) writes (the scalar model,
// run once at the scalar level). Out is default-constructible and comparable.
template <class Out, class Run, class Model>
void expectSameAsModel(Run&& run, Model&& model) {
    Out expected{};
    {
        Zelvo::DataStorage::Kit::Testing::ScopedSimdMax cap(Zelvo::DataStorage::Kit::SimdMax::Scalar);
        model(expected);
    }
    atEverySimdLevel([&] {
        Out actual{};
        run(actual);
        EXPECT_TRUE(actual == expected);
    });
}

// A sample of a type named by its runtime code (-1 u8, -2 u16, -3 f32) at p:
// stored by a plain conversion (the caller keeps v in range), read as a double.
inline void storeSample(int code, double v, unsigned char* p) {
    if (code == -1) {
        *p = static_cast<std::uint8_t>(v);
    } else if (code == -2) {
        const auto s = static_cast<std::uint16_t>(v);
        std::memcpy(p, &s, 2);
    } else {
        const auto s = static_cast<float>(v);
        std::memcpy(p, &s, 4);
    }
}
inline double loadSample(int code, const unsigned char* p) {
    if (code == -1)
        return *p;
    if (code == -2) {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    float s;
    std::memcpy(&s, p, 4);
    return s;
}

} // namespace ZelvoTest
