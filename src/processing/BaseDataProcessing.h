#pragma once
// What the library zelvo_processing (src/processing) holds: pixel-operation
// framework: the operator interface, the apply engines (also by bands of tile
// rows on the pool), arithmetic, alpha dissolve, alpha blend, normal blend and
// three-input interpolation (all 162 type combinations; SSE2/AVX2 compositing
// and SSE2 interpolation row kernels at widths that are multiples of 16, which
// round ties to even where the scalar rows round half up) and five-input
// interpolation with their row kernels; the blend-mode operator frame; the
// work jobs and work threads the filters and the scene graph run on.
//
// The interface of every per-pixel operator, and the factory helper that the
// operator families build their factories on.
//
// An operator computes a destination channel from one to five input channels,
// one piece of a 64 by 64 tile at a time. It never runs by itself: an apply
// engine (processing/ApplyProcessing.h) walks the destination region, offers
// the operator a cheap answer for each piece through prepareN and otherwise
// runs processN on the writable destination tile.
//
// prepareN answers, per piece:
//   -2       leave the piece unchanged;
//   -1       processN runs once with size {1, 1} into a one-element scratch
//            value, and the piece is filled with that value;
//   1 to N   the piece becomes a copy of input n (converted to the
//            destination's type);
//   other    processN runs on the piece.
// Pointer i of prepareN points at the piece's first element in input i's tile
// when that tile is uniform, and is null otherwise.
//
// processN receives the piece's first element in the destination tile and in
// each input tile; rows of every buffer are 64 elements apart. size is
// {width, height}, or {64 * height, 1} when the piece spans the whole tile
// width (one contiguous run). tile is the destination tile's number.
//
// An operator serves one apply call at a time: families record a mode in
// prepareN for the processN of the same piece. Its counted pointer may be
// copied and dropped on any thread.
//
// Errors in the pixel-operation framework: outside input answers false with
// one warning line (a band apply given no input or more than three,
// "applyProcessingByBands(): %d inputs, one to three expected\n"); a cancelled
// progress record answers false without a line. An operator factory given type
// codes it has no instance for answers a null operator with one critical
// "lib.ds" line naming the codes. A broken contract ends the process through
// qFatal: a channel whose pixel type differs from the operator's ("Different
// type of argument%d ( DataChannel: %d, Function: %d )\n"), a blend whose
// backdrop colour and alpha types differ ("Assert x1 channelType same as a1
// channelType\n"), a work job context destroyed while its thread still runs.
// The framework's own lines go to Qt's default category. It throws nothing of
// its own and catches nothing: an exception of an operator passes through the
// engines to their caller.

#include "base/ChannelTraits.h"
#include "base/RefCounted.h"

#include <array>
#include <cstddef>
#include <utility>

namespace Zelvo {
namespace DataStorage {

class BaseDataProcessing : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = CountedPtr<BaseDataProcessing>;

    ~BaseDataProcessing() override;

    // Stores the caller's opacity unchanged; families that keep a derived
    // form override it.
    virtual void setOpacity(float opacity);
    // The pixel type code argument i must have (0 the destination, 1 to N the
    // inputs); 0 past the last argument.
    virtual int channelType(unsigned i) const = 0;
    // True asks the engine to call prepareN for every piece, not only where
    // an input tile is uniform; asked once per apply call.
    virtual bool wantsPrepareAlways() const;

    // -1 when every pointer is set (all inputs uniform), else 0.
    virtual int prepare1(const void* in1);
    virtual int prepare2(const void* in1, const void* in2);
    virtual int prepare3(const void* in1, const void* in2, const void* in3);
    virtual int prepare4(const void* in1, const void* in2, const void* in3, const void* in4);
    virtual int prepare5(const void* in1, const void* in2, const void* in3, const void* in4, const void* in5);

    // True where processN writes every element of its piece from the inputs
    // alone, never reading the destination: the engine then takes a shared
    // destination tile that a piece covers whole without copying it first.
    // False in the base.
    virtual bool writesWholePiece() const;

    // Nothing in the base.
    virtual void process1(void* dst, const void* in1, const int* size, unsigned tile);
    virtual void process2(void* dst, const void* in1, const void* in2, const int* size, unsigned tile);
    virtual void process3(void* dst, const void* in1, const void* in2, const void* in3, const int* size, unsigned tile);
    virtual void process4(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                          const int* size, unsigned tile);
    virtual void process5(void* dst, const void* in1, const void* in2, const void* in3, const void* in4,
                          const void* in5, const int* size, unsigned tile);

    float opacity() const { return m_opacity; }

protected:
    explicit BaseDataProcessing(float opacity = 0.0f) : m_opacity(opacity) {}

    float m_opacity;
};

// The factory helper of every operator family: Family<codes...> for the type
// codes (destination first), each -1, -2 or -3, constructed from args and
// handed over in a ptr_t (count 1). Any other combination logs
// "( %d, %d, %d ) unsupported parameters type\n" with the printed codes
// under "lib.ds" (when its critical output is on; the two-code form for
// two printed codes) and gives a null ptr_t.
//
//   template <int D, int X, int Y> class DataProcessing_mul;
//   BaseDataProcessing::ptr_t createDataProcessing_mulImpl(int d, int x, int y) {
//       return createDataProcessing<DataProcessing_mul>(std::array<int, 3>{d, x, y});
//   }
template <template <int...> class Family, class... Args>
struct DataProcessingMaker {
    template <int... Codes>
    struct Make {
        static BaseDataProcessing::ptr_t create(Args... args) {
            return BaseDataProcessing::ptr_t(new Family<Codes...>(std::forward<Args>(args)...));
        }
    };
};

// The message names the codes at the positions printed (two or three of
// them; the five-code blend modes print d, x1 and x2).
template <template <int...> class Family, class... Args, std::size_t P, std::size_t N>
BaseDataProcessing::ptr_t createDataProcessing(const Kit::PrintedCodes<P>& printed, const std::array<int, N>& codes,
                                               Args... args) {
    using Table =
        Kit::CreatorTable<N, DataProcessingMaker<Family, Args...>::template Make, BaseDataProcessing::ptr_t, Args...>;
    return Table::create(codes, printed, std::forward<Args>(args)...);
}

// The usual message: both codes of a two-code family, else the first three.
template <template <int...> class Family, class... Args, std::size_t N>
BaseDataProcessing::ptr_t createDataProcessing(const std::array<int, N>& codes, Args... args) {
    constexpr std::size_t P = N < 3 ? 2 : 3;
    Kit::PrintedCodes<P> printed{};
    for (std::size_t i = 0; i < P; ++i)
        printed[i] = i % N;
    return createDataProcessing<Family, Args...>(printed, codes, std::forward<Args>(args)...);
}

} // namespace DataStorage
} // namespace Zelvo
