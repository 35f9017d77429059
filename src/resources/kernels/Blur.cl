// Gaussian blurs of one plane, in two passes (columns, then rows); each pass
// writes its result transposed, so the second pass works along columns again
// and the output comes back upright.
//
// BlurClassicCol / BlurClassicRow: direct convolution with normalised
// weights; taps outside the image are left out and the remaining weights
// renormalised. BlurFastCol / BlurFastRow: the recursive Gaussian of order 3
// (Young and van Vliet), forwards and backwards along each column.
//
// The pixel type comes from the build options (CT_Type, CT_clamped, ...).

#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable

#define Contain(px, py, size) ((px) >= 0 && (px) < (size).x && (py) >= 0 && (py) < (size).y)
#define Contains(px, py, size) Contain(px, py, size)

#ifdef WG64
#define WG_EDGE 8
#else
#define WG_EDGE 16
#endif
#define FAST_WG 32

// Work item x: input column (relative to the work origin), y: output row.
// The result lands at row x, column y of OutData.
__kernel __attribute__((reqd_work_group_size(WG_EDGE, WG_EDGE, 1)))
void BlurClassicCol(__global const CT_Type* InData, int4 InDesc, int InPitch,
                    __global float* OutData, int4 OutDesc, int OutPitch,
                    __global const float* kern, int half_size,
                    __local CT_Type* InPreBuffer, int ch, int2 origin)
{
    __local float tile[WG_EDGE][WG_EDGE + 1];
    const int lx = get_local_id(0);
    const int ly = get_local_id(1);
    const int gx0 = get_group_id(0) * WG_EDGE;
    const int gy0 = get_group_id(1) * WG_EDGE;
    const int x = gx0 + lx;
    const int y = gy0 + ly;
    const int rowsNeeded = WG_EDGE + 2 * half_size;
    const int firstRow = gy0 + InDesc.y - half_size;
    const int column = x + InDesc.x;
    __global const CT_Type* plane = InData + (size_t)ch * (size_t)InDesc.w * (size_t)InPitch;

    for (int i = ly; i < rowsNeeded; i += WG_EDGE) {
        const int row = firstRow + i;
        CT_Type v = (CT_Type)0;
        if (Contain(column, row, InDesc.zw))
            v = plane[(size_t)row * (size_t)InPitch + (size_t)column];
        InPreBuffer[i * WG_EDGE + lx] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);

    float sum = 0.0f;
    float weight = 0.0f;
    const int centre = y + InDesc.y - half_size;
    for (int t = 0; t <= 2 * half_size; ++t) {
        const int row = centre + t;
        if (row >= 0 && row < InDesc.w) {
            sum += kern[t] * convert_float(InPreBuffer[(ly + t) * WG_EDGE + lx]);
            weight += kern[t];
        }
    }
    tile[ly][lx] = weight > 0.0f ? sum / weight : 0.0f;
    barrier(CLK_LOCAL_MEM_FENCE);

    // Transposed store: this item writes the value of item (gx0 + ly, gy0 + lx).
    const int outRow = gx0 + ly;
    const int outColumn = gy0 + lx;
    if (outRow < OutDesc.w && outColumn < OutDesc.z)
        OutData[(size_t)outRow * (size_t)OutPitch + (size_t)outColumn] = tile[lx][ly];
}

// Work item (x, y) over the output rectangle; InData is the transposed
// intermediate (its rows are the input columns).
__kernel __attribute__((reqd_work_group_size(WG_EDGE, WG_EDGE, 1)))
void BlurClassicRow(__global const float* InData, int4 InDesc, int InPitch,
                    __global CT_Type* OutData, int4 OutDesc, int OutPitch,
                    __global const float* kern, int half_size,
                    __local float* InPreBuffer, int ch, int2 origin, int clamped)
{
    InDesc.xy += origin.yx - origin.xy;
    const int lx = get_local_id(0);
    const int ly = get_local_id(1);
    const int gx0 = get_group_id(0) * WG_EDGE;
    const int gy0 = get_group_id(1) * WG_EDGE;
    const int x = gx0 + lx;
    const int y = gy0 + ly;
    const int rowsNeeded = WG_EDGE + 2 * half_size;
    const int firstRow = gx0 + InDesc.y - half_size;  // transposed rows = input columns
    const int column = gy0 + lx + InDesc.x;           // transposed columns = output rows

    for (int i = ly; i < rowsNeeded; i += WG_EDGE) {
        const int row = firstRow + i;
        float v = 0.0f;
        if (row >= 0 && row < InDesc.w && column >= 0 && column < InDesc.z)
            v = InData[(size_t)row * (size_t)InPitch + (size_t)column];
        InPreBuffer[i * WG_EDGE + lx] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);

    float sum = 0.0f;
    float weight = 0.0f;
    const int centre = x + InDesc.y - half_size;
    for (int t = 0; t <= 2 * half_size; ++t) {
        const int row = centre + t;
        if (row >= 0 && row < InDesc.w) {
            sum += kern[t] * InPreBuffer[(lx + t) * WG_EDGE + ly];
            weight += kern[t];
        }
    }
    const float value = weight > 0.0f ? sum / weight : 0.0f;
    const int ox = x + OutDesc.x;
    const int oy = y + OutDesc.y;
    if (Contain(ox, oy, OutDesc.zw)) {
        __global CT_Type* plane = OutData + (size_t)ch * (size_t)OutDesc.w * (size_t)OutPitch;
        plane[(size_t)oy * (size_t)OutPitch + (size_t)ox] = clamped ? CT_clamped(value) : (CT_Type)(value);
    }
}

// One column of the input per work item: the forward pass into wY, the
// backward pass into a 32 by 32 local tile whose rows are stored transposed.
#define FAST_BODY(LOAD, STORE)                                                              \
    const int lx = get_local_id(0);                                                         \
    const int gx0 = get_group_id(0) * FAST_WG;                                              \
    const int x = gx0 + lx;                                                                 \
    const int width = InRect.z - InRect.x;                                                  \
    const int S = InRect.w - InRect.y;                                                      \
    const int outRows = OutRect.w - OutRect.y;                                              \
    const int outColumns = OutRect.z - OutRect.x;                                           \
    const bool active = x < width;                                                          \
    const float bSum3 = b.y + b.z + b.w;                                                    \
    const float bSum2 = b.z + b.w;                                                          \
    if (active) {                                                                           \
        float y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;                                              \
        for (int n = 0; n < S; ++n) {                                                       \
            const float s = LOAD(n);                                                        \
            float v;                                                                        \
            if (n == 0) v = s;                                                              \
            else if (n == 1) v = b.x * s + bSum3 * y1;                                      \
            else if (n == 2) v = b.x * s + b.y * y1 + bSum2 * y2;                           \
            else v = b.x * s + b.y * y1 + b.z * y2 + b.w * y3;                              \
            wY[(size_t)n * (size_t)width + (size_t)x] = v;                                  \
            y3 = y2; y2 = y1; y1 = v;                                                       \
        }                                                                                   \
    }                                                                                       \
    if (x < outRows)                                                                        \
        STORE(x, 0, 0.0f);                                                                  \
    barrier(CLK_GLOBAL_MEM_FENCE | CLK_LOCAL_MEM_FENCE);                                    \
    const int off = OutRect.x - InRect.y;                                                   \
    float z1 = 0.0f, z2 = 0.0f, z3 = 0.0f;                                                  \
    for (int n = S - 1; n >= 0 && n - off >= 0; --n) {                                      \
        float v = 0.0f;                                                                     \
        if (active) {                                                                       \
            const float yn = wY[(size_t)n * (size_t)width + (size_t)x];                     \
            if (n == S - 1) v = yn;                                                         \
            else if (n == S - 2) v = b.x * yn + bSum3 * z1;                                 \
            else if (n == S - 3) v = b.x * yn + b.y * z1 + bSum2 * z2;                      \
            else v = b.x * yn + b.y * z1 + b.z * z2 + b.w * z3;                             \
            z3 = z2; z2 = z1; z1 = v;                                                       \
        }                                                                                   \
        const int r = n - off;                                                              \
        if (r < outColumns) {                                                               \
            tile[r % FAST_WG][lx] = v;                                                      \
            if (r % FAST_WG == 0) {                                                         \
                barrier(CLK_LOCAL_MEM_FENCE | CLK_GLOBAL_MEM_FENCE);                        \
                for (int i = 0; i < FAST_WG; ++i) {                                         \
                    const int row = gx0 + i;                                                \
                    const int col = r + lx;                                                 \
                    if (row < outRows && col < outColumns)                                  \
                        STORE(row, col, tile[lx][i]);                                       \
                }                                                                           \
                barrier(CLK_LOCAL_MEM_FENCE | CLK_GLOBAL_MEM_FENCE);                        \
            }                                                                               \
        }                                                                                   \
    }

__kernel __attribute__((reqd_work_group_size(FAST_WG, 1, 1)))
void BlurFastCol(__global const CT_Type* InData, int4 InRect, int InPitch,
                 __global float* OutData, int4 OutRect, int OutPitch,
                 __global float* wY, float4 b, int ch)
{
    __local float tile[FAST_WG][FAST_WG + 1];
    const int S0 = InRect.w - InRect.y;
    __global const CT_Type* plane = InData + (size_t)ch * (size_t)S0 * (size_t)InPitch;
#define FAST_COL_LOAD(n) convert_float(plane[(size_t)(n) * (size_t)InPitch + (size_t)x])
#define FAST_COL_STORE(row, col, value) OutData[(size_t)(row) * (size_t)OutPitch + (size_t)(col)] = (value)
    FAST_BODY(FAST_COL_LOAD, FAST_COL_STORE)
#undef FAST_COL_LOAD
#undef FAST_COL_STORE
}

__kernel __attribute__((reqd_work_group_size(FAST_WG, 1, 1)))
void BlurFastRow(__global const float* InData, int4 InRect, int InPitch,
                 __global CT_Type* OutData, int4 OutRect, int OutPitch,
                 __global float* wY, float4 b, int ch, int clamped)
{
    __local float tile[FAST_WG][FAST_WG + 1];
    __global CT_Type* plane = OutData + (size_t)ch * (size_t)(OutRect.w - OutRect.y) * (size_t)OutPitch;
#define FAST_ROW_LOAD(n) InData[(size_t)(n) * (size_t)InPitch + (size_t)x]
#define FAST_ROW_STORE(row, col, value) \
    plane[(size_t)(row) * (size_t)OutPitch + (size_t)(col)] = clamped ? CT_clamped(value) : (CT_Type)(value)
    FAST_BODY(FAST_ROW_LOAD, FAST_ROW_STORE)
#undef FAST_ROW_LOAD
#undef FAST_ROW_STORE
}
