#pragma once
// What the operator and engine tests share: a scripted operator that logs
// every prepare and process call, channels whose samples name their own
// coordinates, and channel helpers.

#include "pixel/DataChannel.h"
#include "processing/ApplyProcessing.h"
#include "processing/BaseDataProcessing.h"
#include "support/ChannelSamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace ZelvoTest {

using Zelvo::IPoint;
using Zelvo::IRect;
using Zelvo::DataStorage::BaseDataProcessing;
using Zelvo::DataStorage::ChannelType;
using Zelvo::DataStorage::DataChannel;

using Pointers = std::vector<const void*>;

// One call of the scripted operator.
struct OperatorCall {
    enum Kind { kPrepare, kProcess } kind = kPrepare;
    const void* dst = nullptr; // process only
    Pointers inputs;           // the value pointers of prepare, the element pointers of process
    int size[2] = {0, 0};
    unsigned tile = 0;
};

// An operator for every input count with the channel types given (destination
// first). prepareN answers through `answer` (the base behaviour without one),
// processN runs `body` when set; every call is logged.
class ScriptedOperator : public BaseDataProcessing {
public:
    explicit ScriptedOperator(std::vector<int> types) : m_types(std::move(types)) {}

    std::function<int(const Pointers&)> answer;
    std::function<void(void* dst, const Pointers& in, const int* size, unsigned tile)> body;
    bool always = false;
    bool wholePieces = false;
    std::vector<OperatorCall> calls;

    int channelType(unsigned i) const override { return i < m_types.size() ? m_types[i] : 0; }
    bool wantsPrepareAlways() const override { return always; }
    bool writesWholePiece() const override { return wholePieces; }

    int prepare1(const void* a) override { return prepared({a}, BaseDataProcessing::prepare1(a)); }
    int prepare2(const void* a, const void* b) override { return prepared({a, b}, BaseDataProcessing::prepare2(a, b)); }
    int prepare3(const void* a, const void* b, const void* c) override {
        return prepared({a, b, c}, BaseDataProcessing::prepare3(a, b, c));
    }
    int prepare4(const void* a, const void* b, const void* c, const void* d) override {
        return prepared({a, b, c, d}, BaseDataProcessing::prepare4(a, b, c, d));
    }
    int prepare5(const void* a, const void* b, const void* c, const void* d, const void* e) override {
        return prepared({a, b, c, d, e}, BaseDataProcessing::prepare5(a, b, c, d, e));
    }

    void process1(void* dst, const void* a, const int* size, unsigned tile) override {
        processed(dst, {a}, size, tile);
    }
    void process2(void* dst, const void* a, const void* b, const int* size, unsigned tile) override {
        processed(dst, {a, b}, size, tile);
    }
    void process3(void* dst, const void* a, const void* b, const void* c, const int* size, unsigned tile) override {
        processed(dst, {a, b, c}, size, tile);
    }
    void process4(void* dst, const void* a, const void* b, const void* c, const void* d, const int* size,
                  unsigned tile) override {
        processed(dst, {a, b, c, d}, size, tile);
    }
    void process5(void* dst, const void* a, const void* b, const void* c, const void* d, const void* e, const int* size,
                  unsigned tile) override {
        processed(dst, {a, b, c, d, e}, size, tile);
    }

    int count(OperatorCall::Kind kind) const {
        int n = 0;
        for (const OperatorCall& c : calls)
            n += c.kind == kind;
        return n;
    }

private:
    int prepared(const Pointers& v, int base) {
        OperatorCall c;
        c.kind = OperatorCall::kPrepare;
        c.inputs = v;
        calls.push_back(c);
        return answer ? answer(v) : base;
    }
    void processed(void* dst, const Pointers& e, const int* size, unsigned tile) {
        OperatorCall c;
        c.kind = OperatorCall::kProcess;
        c.dst = dst;
        c.inputs = e;
        c.size[0] = size[0];
        c.size[1] = size[1];
        c.tile = tile;
        calls.push_back(c);
        if (body)
            body(dst, e, size, tile);
    }

    std::vector<int> m_types;
};

// The width and height of a piece from the size processN received.
inline IPoint pieceSize(const int* size) {
    return size[1] == 1 && size[0] > 64 ? IPoint(64, size[0] / 64) : IPoint(size[0], size[1]);
}

// Float channels whose sample (x, y) holds y * 4096 + x (exact in single
// precision), so a pointer handed to an operator tells where it points.
inline float coordinateCode(int x, int y) {
    return float(y * 4096 + x);
}
inline IPoint decodeCoordinate(const void* p) {
    float v;
    std::memcpy(&v, p, 4);
    const int code = int(v);
    return IPoint(code % 4096, code / 4096);
}

inline void fillChannel(DataChannel& channel, const std::function<void(int x, int y, void* sample)>& value) {
    const int w = channel.width(), h = channel.height();
    const std::size_t es = channel.elementSize();
    std::vector<unsigned char> buffer(std::size_t(w) * h * es);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            value(x, y, &buffer[(std::size_t(y) * w + x) * es]);
    setData(channel, channel.rect(), buffer.data(), std::uint32_t(w * es));
}

inline DataChannel::ptr_t coordinateChannel(int width, int height) {
    DataChannel::ptr_t c(new DataChannel(width, height, Zelvo::DataStorage::kTypeF32));
    fillChannel(*c, [](int x, int y, void* s) {
        const float v = coordinateCode(x, y);
        std::memcpy(s, &v, 4);
    });
    return c;
}

} // namespace ZelvoTest
