// The kernels of the enhancement modes, compiled once per pixel type with the
// ChannelTraits definitions (CT_Type, CT_maxValue, CT_clamped, ...) that the
// build options supply.
//
// Image operands are three arguments: the elements, an int4 descriptor (x, y:
// the work origin inside the operand; z, w: its width and height) and the
// pitch in elements. Element (x, y) is at y * pitch + x; planes of a
// multi-channel operand follow one another, each pitch * height long.
// Every kernel runs in 16 x 16 work groups; the global size is rounded up to
// them, so each work item outside its output writes nothing.

#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable

#ifndef M_PI
#define M_PI 3.14159265f
#endif
#define M_2PI 6.28318530f

#define WorkGroupSizeX 16
#define WorkGroupSizeY 16
#define WORK_GROUP __attribute__((reqd_work_group_size(WorkGroupSizeX, WorkGroupSizeY, 1)))

#define ColorSpace_Gray 1
#define ColorSpace_RGB 2
#define ColorSpace_CMYK 3
#define ColorSpace_LAB 4

#define Contains(px, py, size) ((px) >= 0 && (px) < (size).x && (py) >= 0 && (py) < (size).y)
#define INDEX(px, py, pitch) mad24((py), (pitch), (px))

// One colour basket's pair of amounts, as the host uploads it.
typedef struct {
    float nShadowAmount;
    float nLightAmount;
} SL_Param;

// ---- launched by the modes ---------------------------------------------------

// Tone correction: seven colour baskets (six hue sectors and grey), the tone
// curve's reach DL and the width of its flat ends.
#define HueCount 7
#define ColorCount 6
#define ColorGray 6
#define SL_DL 0.4f
#define SL_ShadowWidth 0.25f
// The hue of a colour without one.
#define SL_GreyHue -2.0f

// Every tone function evaluates its expressions as written, one rounding per
// operation, like the CPU path of the mode.

// A working value stored in the pixel type: integers rounded to nearest (ties
// to even) and saturated, NaN giving 0; floats limited to 0..1, NaN giving 0.
inline float SL_Store(float v)
{
#if CT_integralValue
    return convert_float(CT_clamped(v));
#else
    return v > 0.0f ? fmin(v, 1.0f) : 0.0f;
#endif
}

inline float pow4(float c)
{
#pragma OPENCL FP_CONTRACT OFF
    return c * c * (c * c);
}

inline float linearInterpolation(float a, float b, float f)
{
#pragma OPENCL FP_CONTRACT OFF
    return a + f * (b - a);
}

inline float SL_Luma(float3 c)
{
#pragma OPENCL FP_CONTRACT OFF
    return (0.29900f * c.x + 0.58700f * c.y) + 0.11400f * c.z;
}

inline float SL_ChromaB(float3 c)
{
#pragma OPENCL FP_CONTRACT OFF
    return 0.5f * c.z + (-0.16874f * c.x - 0.33126f * c.y);
}

inline float SL_ChromaR(float3 c)
{
#pragma OPENCL FP_CONTRACT OFF
    return -0.08131f * c.z + (0.5f * c.x - 0.41869f * c.y);
}

// The baskets' amounts at hue h (radians) moved towards grey by greyness.
SL_Param SL_Blend(__local const SL_Param* P, float h, float greyness)
{
#pragma OPENCL FP_CONTRACT OFF
    if (h == SL_GreyHue)
        return P[ColorGray];
    float s = h * 6.0f / M_2PI;
    // A NaN hue (NaN samples) stays in sector 0; a hue that rounds to 2 pi
    // ends sector 5 instead of reaching past the hue baskets.
    if (!(s >= 0.0f))
        s = 0.0f;
    const int k = min((int)s, ColorCount - 1);
    const int n = k < 5 ? k + 1 : 0;
    const float f = s - (float)k;
    SL_Param p;
    p.nShadowAmount = linearInterpolation(P[k].nShadowAmount, P[n].nShadowAmount, f);
    p.nLightAmount = linearInterpolation(P[k].nLightAmount, P[n].nLightAmount, f);
    p.nShadowAmount = p.nShadowAmount + greyness * (P[ColorGray].nShadowAmount - p.nShadowAmount);
    p.nLightAmount = p.nLightAmount + greyness * (P[ColorGray].nLightAmount - p.nLightAmount);
    return p;
}

// The amounts of an RGB colour (0..1 each).
SL_Param calcParamRGB(__local const SL_Param* P, float r, float g, float b)
{
#pragma OPENCL FP_CONTRACT OFF
    const float d = 2.0f * (((r - g) * (r - g) + (r - b) * (r - b)) + (g - b) * (g - b));
    float h = SL_GreyHue;
    float greyness = 0.0f;
    if (d != 0.0f) {
        const float theta = acos(clamp((r + r - g - b) / sqrt(d), -1.0f, 1.0f));
        h = b > g ? M_2PI - theta : theta;
        const float i = (r + b + g) / 3.0f;
        const float m = min(b, min(g, r));
        const float s = m > 0.0f ? 1.0f - m / i : 1.0f;
        greyness = pow4(1.0f - s);
    }
    return SL_Blend(P, h, greyness);
}

// The amounts of a Lab A, B pair; the sectors start 45 degrees from +a.
SL_Param calcParamLAB(__local const SL_Param* P, float a, float b)
{
#pragma OPENCL FP_CONTRACT OFF
    const float mid = (float)CT_maxValue / 2.0f;
    const float da = a - mid;
    const float db = b - mid;
    if (da == 0.0f && db == 0.0f)
        return P[ColorGray];
    const float c = fmax(fabs(da), fabs(db));
    const float greyness = pow4(1.0f - c / mid);
    float h = atan2(db, da) - 0.7853982f;
    if (h < 0.0f)
        h += M_2PI;
    return SL_Blend(P, h, greyness);
}

// Brightness change (pixel units) for the local mean avg.
float deltaY(float avg, SL_Param p)
{
#pragma OPENCL FP_CONTRACT OFF
    const float fs = (float)CT_maxValue;
    const float y0 = (avg < 0.0f ? 0.0f : fmin(fs, avg)) / fs;
    float delta = 0.0f;
    if (p.nShadowAmount > 0.0f) {
        float ds = SL_DL * p.nShadowAmount;
        if (y0 > SL_ShadowWidth) {
            const float q = (1.0f - y0) / (1.0f - SL_ShadowWidth);
            ds = SL_DL * p.nShadowAmount * ((q * -4.0f + 5.0f) * (q * q * (q * q)));
        }
        delta = ds;
    }
    if (p.nLightAmount > 0.0f) {
        float dl = SL_DL * p.nLightAmount;
        if (y0 < 1.0f - SL_ShadowWidth) {
            const float q = y0 / (1.0f - SL_ShadowWidth);
            dl = SL_DL * p.nLightAmount * ((q * -4.0f + 5.0f) * (q * q * (q * q)));
        }
        delta = delta - dl;
    }
    return delta * fs;
}

inline float ChangeGray(float p, float d)
{
#pragma OPENCL FP_CONTRACT OFF
    return SL_Store(sqrt(p / (float)CT_maxValue) * d + p);
}

float3 ChangeRGB(float3 c, float d)
{
#pragma OPENCL FP_CONTRACT OFF
    const float fs = (float)CT_maxValue;
    const float y = SL_Luma(c);
    const float cb = SL_ChromaB(c);
    const float cr = SL_ChromaR(c);
    const float a = (c.x + c.y + c.z) / (3.0f * fs);
    float y2 = sqrt(a) * d + y;
    y2 = y2 < 0.0f ? 0.0f : fmin(fs, y2);
    return (float3)(SL_Store(1.402f * cr + y2), SL_Store(-0.71414f * cr + (-0.34414f * cb + y2)),
                    SL_Store(1.772f * cb + y2));
}

// The stretch between the untruncated points; the host passes no clip for a
// flat image, so rd is above 0 here.
inline float ClipMono(float v, float bottom, float top)
{
#pragma OPENCL FP_CONTRACT OFF
    const float rd = top - bottom;
    if (v <= bottom)
        return (float)CT_minValue;
    if (v >= top)
        return (float)CT_maxValue;
    return SL_Store((float)CT_maxValue * (v - bottom) / rd);
}

float3 ClipRGB(float3 c, float bottom, float top)
{
#pragma OPENCL FP_CONTRACT OFF
    const float rd = top - bottom;
    const float cb = SL_ChromaB(c);
    const float cr = SL_ChromaR(c);
    const float y = (float)CT_maxValue * (clamp(SL_Luma(c), bottom, top) - bottom) / rd;
    return (float3)(SL_Store(y + 1.402f * cr), SL_Store((y - 0.34414f * cb) - 0.71414f * cr),
                    SL_Store(y + 1.772f * cb));
}

// Tone correction of one tile in place: Gray with the grey basket, RGB and Lab
// (L only) with pair 0 or, isCustomParams, per basket; with clip the
// brightness is then stretched from bottom..top to the full range.
__kernel WORK_GROUP
void ProcessPlain(__global CT_Type* InData, int4 InDesc, int InPitch,
                  __global const float* Avg, int4 AvgDesc, int AvgPitch,
                  __global const SL_Param* arr, int ColorSpace, int isCustomParams, int clip,
                  float bottom, float top)
{
    __local SL_Param params[HueCount];
    const int item = get_local_id(0) + get_local_id(1) * get_local_size(0);
    if (item < HueCount)
        params[item] = arr[item];
    barrier(CLK_LOCAL_MEM_FENCE);

    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, InDesc.zw))
        return;
    // Both buffers share the pitch, so one index serves the mean too.
    const int idx = INDEX(x, y, InPitch);
    const int plane = InPitch * InDesc.w;
    const float avg = Avg[idx];

    if (ColorSpace == ColorSpace_Gray) {
        float v = ChangeGray(convert_float(InData[idx]), deltaY(avg, params[ColorGray]));
        if (clip)
            v = ClipMono(v, bottom, top);
        InData[idx] = CT_clamped(v);
    } else if (ColorSpace == ColorSpace_LAB) {
        const SL_Param p = isCustomParams ? calcParamLAB(params, convert_float(InData[idx + plane]),
                                                         convert_float(InData[idx + 2 * plane]))
                                          : params[0];
        float v = ChangeGray(convert_float(InData[idx]), deltaY(avg, p));
        if (clip)
            v = ClipMono(v, bottom, top);
        InData[idx] = CT_clamped(v);
    } else if (ColorSpace == ColorSpace_RGB) {
        float3 c = (float3)(convert_float(InData[idx]), convert_float(InData[idx + plane]),
                            convert_float(InData[idx + 2 * plane]));
        const float fs = (float)CT_maxValue;
        const SL_Param p = isCustomParams ? calcParamRGB(params, c.x / fs, c.y / fs, c.z / fs) : params[0];
        c = ChangeRGB(c, deltaY(avg, p));
        if (clip)
            c = ClipRGB(c, bottom, top);
        InData[idx] = CT_clamped(c.x);
        InData[idx + plane] = CT_clamped(c.y);
        InData[idx + 2 * plane] = CT_clamped(c.z);
    }
}

// One half of the prepress tone curve at x (0 to 0.5 of the tone scale). c
// holds q1, q2, c3..c6, b7..b10, d and the correction flag: a quadratic piece
// up to the join at 0.5 + d, a cubic one beyond, plus the correction quartic.
float FastVxlCurveHalf(float x, __global const float* c)
{
    const float xx = 2.0f * x;
    float r;
    if (xx < 0.5f + c[10])
        r = (c[0] * xx + c[1]) * xx;
    else
        r = ((c[2] * xx + c[3]) * xx + c[4]) * xx + c[5];
    if (c[11] != 0.0f)
        r += (((c[6] * xx + c[7]) * xx + c[8]) * xx + c[9]) * xx;
    return r / 2.0f;
}

// The two-sided curve: the lower half (floats 0 to 11) below middle grey, the
// upper half (floats 12 to 23) mirrored above it.
float FastVxlCurve(float v, __global const float* curve)
{
    if (v <= 0.5f)
        return FastVxlCurveHalf(v, curve);
    return 1.0f - FastVxlCurveHalf(1.0f - v, curve + 12);
}

// The band-pass (b1 - b2) scaled by coef, blended over g like hard light.
float overlay_highpass(float b1, float b2, float g, float coef)
{
    const float highpass = (b1 - b2) * coef + 0.5f;
    if (highpass < 0.5f)
        return 2.0f * highpass * g;
    return 1.0f - 2.0f * (1.0f - highpass) * (1.0f - g);
}

// High-pass overlay with the tone curve. b1 (light blur), b2 (wide blur) and
// the output share one layout over the tile; the input covers the tile with
// the blurs' margin, its descriptor placing the tile inside it. zz 1: no curve.
__kernel WORK_GROUP
void FastVxl(__global const float* InData, int4 InDesc, int InPitch,
             __global const float* b1Data, int4 b1Desc, int b1Pitch,
             __global const float* b2Data, int4 b2Desc, int b2Pitch,
             __global float* OutData, int4 OutDesc, int OutPitch,
             float coef_, __global const float* curve, int zz)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const int idx = INDEX(x, y, OutPitch);
    const float g = InData[INDEX(x + InDesc.x, y + InDesc.y, InPitch)];
    float res = overlay_highpass(b1Data[idx], b2Data[idx], g, coef_);
    // Driven out of range: clamped, without the curve.
    if (res >= 0.0f && res <= 1.0f && zz == 0)
        res = FastVxlCurve(res, curve);
    OutData[idx] = clamp(res, 0.0f, 1.0f);
}

// One pass of the prepress core's extended box blur, with the CPU core's
// arithmetic: along each line a running sum, started from the taps around
// element -1 and moved on by the outer taps (weight w2) and the inner ones
// (w1) that enter and leave; the ends of a line repeated outward. Line j's
// element i is In[inBase + j * inLine + i * inStep]; elements first to end - 1
// are stored, element i at Out[outBase + j * outLine + (i - first) * outStep],
// limited to 0..1 (NaN 0) when clampOut is set. Work item j is
// get_global_id(1) * get_global_size(0) + get_global_id(0).
__kernel WORK_GROUP
void FastVxlBoxPass(__global const float* In, int inBase, int inStep, int inLine,
                    __global float* Out, int outBase, int outStep, int outLine,
                    int lines, int length, int first, int end, int h,
                    float w1, float w2, float wc, int clampOut)
{
#pragma OPENCL FP_CONTRACT OFF
    const int j = get_global_id(1) * get_global_size(0) + get_global_id(0);
    if (j >= lines || length <= 0)
        return;
    __global const float* in = In + inBase + j * inLine;
    __global float* out = Out + outBase + j * outLine;
    const int last = length - 1;
#define FVB_AT(k) in[min(max((k), 0), last) * inStep]
    float s = w2 * FVB_AT(-1 - h);
    for (int k = -(h - 1); k <= h - 1; ++k)
        s = s + wc * FVB_AT(-1 + k);
    s = s + w2 * FVB_AT(-1 + h);
    for (int y = 0; y < end; ++y) {
        const float outer = FVB_AT(y + h) - FVB_AT(y - h - 1);
        const float inner = FVB_AT(y + h - 1) - FVB_AT(y - h);
        s = s + w2 * outer + w1 * inner;
        if (y >= first) {
            float v = s;
            if (clampOut)
                v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
            out[(y - first) * outStep] = v;
        }
    }
#undef FVB_AT
}

// ---- compiled, not launched ----------------------------------------------------

// Colour channels rebuilt from an old and a new luminance: c * new / old.
__kernel WORK_GROUP
void ImageVxlSyntheses(__global CT_Type* ImgData, int4 ImgDesc, int ImgPitch,
                       __global const float* OldData, int4 OldDesc, int OldPitch,
                       __global const float* NewData, int4 NewDesc, int NewPitch, int channels)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, ImgDesc.zw))
        return;
    const float ratio = NewData[INDEX(x, y, NewPitch)] / (OldData[INDEX(x, y, OldPitch)] + 0.01f);
    for (int c = 0; c < channels; ++c) {
        const int i = c * ImgPitch * ImgDesc.w + INDEX(x, y, ImgPitch);
        ImgData[i] = CT_clamped(convert_float(ImgData[i]) * ratio);
    }
}

// An image plane rebuilt from an old and a new luminance, with a saturation exponent.
__kernel WORK_GROUP
void ImageFLSyntheses(__global CT_Type* ImgData, int4 ImgDesc, int ImgPitch,
                      __global const float* OldData, int4 OldDesc, int OldPitch,
                      __global const float* NewData, int4 NewDesc, int NewPitch, float s)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, ImgDesc.zw))
        return;
    const int i = INDEX(x, y, ImgPitch);
    const float lum = OldData[INDEX(x, y, OldPitch)] + 0.01f;
    const float p = pow(convert_float(ImgData[i]) / (float)CT_maxValue / lum, s);
    ImgData[i] = CT_clamped(p * NewData[INDEX(x, y, NewPitch)] * (float)CT_maxValue);
}

// Residual r = f - A u of a Poisson equation (five-point Laplacian).
__kernel WORK_GROUP
void CalcResidual(__global const float* U, int4 UDesc, int UPitch,
                  __global const float* F, int4 FDesc, int FPitch,
                  __global float* R, int4 RDesc, int RPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, RDesc.zw))
        return;
    const int xl = max(x - 1, 0), xr = min(x + 1, UDesc.z - 1);
    const int yu = max(y - 1, 0), yd = min(y + 1, UDesc.w - 1);
    const float lap = U[INDEX(xl, y, UPitch)] + U[INDEX(xr, y, UPitch)] + U[INDEX(x, yu, UPitch)] +
                      U[INDEX(x, yd, UPitch)] - 4.0f * U[INDEX(x, y, UPitch)];
    R[INDEX(x, y, RPitch)] = F[INDEX(x, y, FPitch)] - lap;
}

// Damped Jacobi step of a Poisson equation.
__kernel WORK_GROUP
void PoissonSmoother(__global const float* U, int4 UDesc, int UPitch,
                     __global const float* F, int4 FDesc, int FPitch,
                     __global float* Out, int4 OutDesc, int OutPitch, float omega)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const int xl = max(x - 1, 0), xr = min(x + 1, UDesc.z - 1);
    const int yu = max(y - 1, 0), yd = min(y + 1, UDesc.w - 1);
    const float sum = U[INDEX(xl, y, UPitch)] + U[INDEX(xr, y, UPitch)] + U[INDEX(x, yu, UPitch)] +
                      U[INDEX(x, yd, UPitch)];
    const float u = U[INDEX(x, y, UPitch)];
    Out[INDEX(x, y, OutPitch)] = u + omega * ((sum - F[INDEX(x, y, FPitch)]) * 0.25f - u);
}

// Mean of the 2 x 2 block of In under coarse pixel (x, y); the last row and
// column repeat where In has an odd size.
float Mean2x2(__global const float* In, int4 InDesc, int InPitch, int x, int y)
{
    const int x0 = min(2 * x, InDesc.z - 1), x1 = min(2 * x + 1, InDesc.z - 1);
    const int y0 = min(2 * y, InDesc.w - 1), y1 = min(2 * y + 1, InDesc.w - 1);
    return 0.25f * (In[INDEX(x0, y0, InPitch)] + In[INDEX(x1, y0, InPitch)] +
                    In[INDEX(x0, y1, InPitch)] + In[INDEX(x1, y1, InPitch)]);
}

// Restriction of a residual to the coarser grid (mean of 2 x 2).
__kernel WORK_GROUP
void ShrinkResidual(__global const float* In, int4 InDesc, int InPitch,
                    __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    Out[INDEX(x, y, OutPitch)] = Mean2x2(In, InDesc, InPitch, x, y);
}

// Prolongation of a correction to the finer grid, added in place.
__kernel WORK_GROUP
void ExpandError(__global const float* In, int4 InDesc, int InPitch,
                 __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const int sx = min(x / 2, InDesc.z - 1), sy = min(y / 2, InDesc.w - 1);
    Out[INDEX(x, y, OutPitch)] += In[INDEX(sx, sy, InPitch)];
}

// Restriction of values to the coarser grid (mean of 2 x 2).
__kernel WORK_GROUP
void ValuesRestriction(__global const float* In, int4 InDesc, int InPitch,
                       __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    Out[INDEX(x, y, OutPitch)] = Mean2x2(In, InDesc, InPitch, x, y);
}

// Gradient magnitude by central differences.
__kernel WORK_GROUP
void CalculationGradient(__global const float* In, int4 InDesc, int InPitch,
                         __global float* Out, int4 OutDesc, int OutPitch, float scale)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const int xl = max(x - 1, 0), xr = min(x + 1, InDesc.z - 1);
    const int yu = max(y - 1, 0), yd = min(y + 1, InDesc.w - 1);
    const float gx = In[INDEX(xr, y, InPitch)] - In[INDEX(xl, y, InPitch)];
    const float gy = In[INDEX(x, yd, InPitch)] - In[INDEX(x, yu, InPitch)];
    Out[INDEX(x, y, OutPitch)] = sqrt(gx * gx + gy * gy) * scale;
}

// Gradient attenuation factor (alpha / g) * (g / alpha)^beta.
__kernel WORK_GROUP
void Calculation_phi(__global const float* G, int4 GDesc, int GPitch,
                     __global float* Phi, int4 PhiDesc, int PhiPitch, float alpha, float beta)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, PhiDesc.zw))
        return;
    const float g = max(G[INDEX(x, y, GPitch)], 1e-6f);
    Phi[INDEX(x, y, PhiPitch)] = (alpha / g) * pow(g / alpha, beta);
}

// Divergence of the attenuated gradient.
__kernel WORK_GROUP
void Calculation_f(__global const float* In, int4 InDesc, int InPitch,
                   __global const float* Phi, int4 PhiDesc, int PhiPitch,
                   __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const int xl = max(x - 1, 0), xr = min(x + 1, InDesc.z - 1);
    const int yu = max(y - 1, 0), yd = min(y + 1, InDesc.w - 1);
    const float gx = (In[INDEX(xr, y, InPitch)] - In[INDEX(x, y, InPitch)]) * Phi[INDEX(x, y, PhiPitch)];
    const float gxl = (In[INDEX(x, y, InPitch)] - In[INDEX(xl, y, InPitch)]) * Phi[INDEX(xl, y, PhiPitch)];
    const float gy = (In[INDEX(x, yd, InPitch)] - In[INDEX(x, y, InPitch)]) * Phi[INDEX(x, y, PhiPitch)];
    const float gyu = (In[INDEX(x, y, InPitch)] - In[INDEX(x, yu, InPitch)]) * Phi[INDEX(x, yu, PhiPitch)];
    Out[INDEX(x, y, OutPitch)] = gx - gxl + gy - gyu;
}

// Maximum of each work group, one value per group.
__kernel WORK_GROUP
void MaxReduction(__global const float* In, int4 InDesc, int InPitch,
                  __global float* Out, __local float* scratch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    const int l = get_local_id(1) * WorkGroupSizeX + get_local_id(0);
    scratch[l] = Contains(x, y, InDesc.zw) ? In[INDEX(x, y, InPitch)] : -INFINITY;
    barrier(CLK_LOCAL_MEM_FENCE);
    for (int n = WorkGroupSizeX * WorkGroupSizeY / 2; n > 0; n >>= 1) {
        if (l < n)
            scratch[l] = max(scratch[l], scratch[l + n]);
        barrier(CLK_LOCAL_MEM_FENCE);
    }
    if (l == 0)
        Out[get_group_id(1) * get_num_groups(0) + get_group_id(0)] = scratch[0];
}

// Fills a plane with one value.
__kernel WORK_GROUP
void FillWith(__global float* Out, int4 OutDesc, int OutPitch, float value)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    Out[INDEX(x, y, OutPitch)] = value;
}

// Quantises a plane 0 to 1 into level indices 0 to levels - 1.
__kernel WORK_GROUP
void MakeIndices(__global const float* In, int4 InDesc, int InPitch,
                 __global ushort* Out, int4 OutDesc, int OutPitch, int levels)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const float v = clamp(In[INDEX(x, y, InPitch)], 0.0f, 1.0f);
    Out[INDEX(x, y, OutPitch)] = convert_ushort_sat_rte(v * (float)(levels - 1));
}

// Vertical [1 4 6 4 1] blur with 2:1 reduction, written transposed.
__kernel WORK_GROUP
void BlurAndShrink(__global const float* In, int4 InDesc, int InPitch,
                   __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw) || y >= InDesc.z)
        return;
    const int cy = 2 * x;
    float sum = 0.0f;
    const float w[5] = {1.0f, 4.0f, 6.0f, 4.0f, 1.0f};
    for (int k = -2; k <= 2; ++k)
        sum += w[k + 2] * In[INDEX(y, clamp(cy + k, 0, InDesc.w - 1), InPitch)];
    Out[INDEX(x, y, OutPitch)] = sum / 16.0f;
}

// Vertical blur with 1:2 enlargement, written transposed.
__kernel WORK_GROUP
void BlurAndExpand(__global const float* In, int4 InDesc, int InPitch,
                   __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw) || y >= InDesc.z)
        return;
    const int s0 = clamp(x / 2, 0, InDesc.w - 1);
    const int s1 = clamp((x + 1) / 2, 0, InDesc.w - 1);
    Out[INDEX(x, y, OutPitch)] = 0.5f * (In[INDEX(y, s0, InPitch)] + In[INDEX(y, s1, InPitch)]);
}

// 1:2 enlargement by repetition.
__kernel WORK_GROUP
void ExpandValues(__global const float* In, int4 InDesc, int InPitch,
                  __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    Out[INDEX(x, y, OutPitch)] = In[INDEX(min(x / 2, InDesc.z - 1), min(y / 2, InDesc.w - 1), InPitch)];
}

// Difference of two planes.
__kernel WORK_GROUP
void Substract(__global const float* A, int4 ADesc, int APitch,
               __global const float* B, int4 BDesc, int BPitch,
               __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    Out[INDEX(x, y, OutPitch)] = A[INDEX(x, y, APitch)] - B[INDEX(x, y, BPitch)];
}

// Table lookup through level indices.
__kernel WORK_GROUP
void Remap(__global const ushort* Idx, int4 IdxDesc, int IdxPitch,
           __global const float* Table, int tableSize,
           __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const int i = min((int)Idx[INDEX(x, y, IdxPitch)], tableSize - 1);
    Out[INDEX(x, y, OutPitch)] = Table[i];
}

// Accumulates a level weighted by a triangular window around `level`.
__kernel WORK_GROUP
void CycleFunction(__global const float* Img, int4 ImgDesc, int ImgPitch,
                   __global const float* Level, int4 LevelDesc, int LevelPitch,
                   __global float* Out, int4 OutDesc, int OutPitch, float level, float step)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const float d = fabs(Img[INDEX(x, y, ImgPitch)] - level);
    const float w = max(0.0f, 1.0f - d / step);
    Out[INDEX(x, y, OutPitch)] += w * Level[INDEX(x, y, LevelPitch)];
}

// Sum of two planes.
__kernel WORK_GROUP
void Sum(__global const float* A, int4 ADesc, int APitch,
         __global const float* B, int4 BDesc, int BPitch,
         __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    Out[INDEX(x, y, OutPitch)] = A[INDEX(x, y, APitch)] + B[INDEX(x, y, BPitch)];
}

// Squares a plane.
__kernel WORK_GROUP
void Square(__global const float* In, int4 InDesc, int InPitch,
            __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const float v = In[INDEX(x, y, InPitch)];
    Out[INDEX(x, y, OutPitch)] = v * v;
}

// Guided-filter coefficients a, b from the local means of I, p, I*I and I*p.
__kernel WORK_GROUP
void GuidedBlurStep12(__global const float* MeanI, int4 MIDesc, int MIPitch,
                      __global const float* MeanP, int4 MPDesc, int MPPitch,
                      __global const float* MeanII, int4 MIIDesc, int MIIPitch,
                      __global const float* MeanIP, int4 MIPDesc, int MIPPitch,
                      __global float* A, int4 ADesc, int APitch,
                      __global float* B, int4 BDesc, int BPitch, float eps)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, ADesc.zw))
        return;
    const float mi = MeanI[INDEX(x, y, MIPitch)];
    const float mp = MeanP[INDEX(x, y, MPPitch)];
    const float var = MeanII[INDEX(x, y, MIIPitch)] - mi * mi;
    const float cov = MeanIP[INDEX(x, y, MIPPitch)] - mi * mp;
    const float a = cov / (var + eps);
    A[INDEX(x, y, APitch)] = a;
    B[INDEX(x, y, BPitch)] = mp - a * mi;
}

// Guided-filter output q = mean(a) * I + mean(b).
__kernel WORK_GROUP
void GuidedBlurStep3(__global const float* MeanA, int4 MADesc, int MAPitch,
                     __global const float* MeanB, int4 MBDesc, int MBPitch,
                     __global const float* I, int4 IDesc, int IPitch,
                     __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    Out[INDEX(x, y, OutPitch)] =
        MeanA[INDEX(x, y, MAPitch)] * I[INDEX(x, y, IPitch)] + MeanB[INDEX(x, y, MBPitch)];
}
