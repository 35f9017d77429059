#pragma once
// The public names of a family's row kernels: every kernel has an entry
// name(size, args...) and a body nameImpl(size, step, args...) (the column
// step, always 16, after the size). The rows behind both are one visible
// function template of the family, Entries::rows<codes...>(body, size,
// args...), body false for the entry and true for nameImpl (families whose
// entry and body run different levels tell them apart by it). The macro only
// names: each of the two names is written out at its use and becomes a
// one-line forwarder,
//
//   ZELVO_ROW_ENTRIES(alphaBlendRows, alphaBlendRowsImpl, Blend::AlphaBlendEntries<Blend::AlphaFamily::Full>)
//
// declares alphaBlendRows<D, A1, A2>(size, dst, a1, a2) and
// alphaBlendRowsImpl<D, A1, A2>(size, step, dst, a1, a2). The arguments
// after the size reach Entries::rows as given, which converts them to its
// parameters.

#define ZELVO_ROW_ENTRIES(name, nameImpl, ...)                                                                         \
    template <int... C, class... P>                                                                                    \
    inline decltype(auto) name(const int* size, P&&... p) {                                                            \
        return __VA_ARGS__::template rows<C...>(false, size, static_cast<P&&>(p)...);                                  \
    }                                                                                                                  \
    template <int... C, class... P>                                                                                    \
    inline decltype(auto) nameImpl(const int* size, int, P&&... p) {                                                   \
        return __VA_ARGS__::template rows<C...>(true, size, static_cast<P&&>(p)...);                                   \
    }
