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

// Tone correction of one tile in place.
__kernel WORK_GROUP
void ProcessPlain(__global CT_Type* InData, int4 InDesc, int InPitch,
                  __global const float* Avg, int4 AvgDesc, int AvgPitch,
                  __global const SL_Param* arr, int ColorSpace, int isCustomParams, int clip,
                  float bottom, float top)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, InDesc.zw))
        return;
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

// Restriction of a residual to the coarser grid (mean of 2 x 2).
__kernel WORK_GROUP
void ShrinkResidual(__global const float* In, int4 InDesc, int InPitch,
                    __global float* Out, int4 OutDesc, int OutPitch)
{
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    if (!Contains(x, y, OutDesc.zw))
        return;
    const int x0 = min(2 * x, InDesc.z - 1), x1 = min(2 * x + 1, InDesc.z - 1);
    const int y0 = min(2 * y, InDesc.w - 1), y1 = min(2 * y + 1, InDesc.w - 1);
    Out[INDEX(x, y, OutPitch)] = 0.25f * (In[INDEX(x0, y0, InPitch)] + In[INDEX(x1, y0, InPitch)] +
                                          In[INDEX(x0, y1, InPitch)] + In[INDEX(x1, y1, InPitch)]);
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
    const int x0 = min(2 * x, InDesc.z - 1), x1 = min(2 * x + 1, InDesc.z - 1);
    const int y0 = min(2 * y, InDesc.w - 1), y1 = min(2 * y + 1, InDesc.w - 1);
    Out[INDEX(x, y, OutPitch)] = 0.25f * (In[INDEX(x0, y0, InPitch)] + In[INDEX(x1, y0, InPitch)] +
                                          In[INDEX(x0, y1, InPitch)] + In[INDEX(x1, y1, InPitch)]);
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
