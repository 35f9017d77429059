// Box means of one plane in two passes: BoxCol averages each column over
// rows -Reg to +Reg into a float intermediate, BoxRow averages that along each
// row over columns -Reg to +Reg and stores the pixel type. Neighbours outside
// the image are left out; the integer variants sum in CT_IntermediateType and
// divide as integers. A work group reads up to three 16-wide segments of the
// neighbourhood into local memory.

#pragma OPENCL EXTENSION cl_khr_byte_addressable_store : enable

#define Contain(px, py, size) ((px) >= 0 && (px) < (size).x && (py) >= 0 && (py) < (size).y)
#define Contains(px, py, size) Contain(px, py, size)

#define BOX_EDGE 16

__kernel __attribute__((reqd_work_group_size(BOX_EDGE, BOX_EDGE, 1)))
void BoxCol(__global const CT_Type* InData, int4 InDesc, int InPitch,
            __global float* OutData, int4 OutDesc, int OutPitch,
            int Reg, __local float* localInData, int ch)
{
    const int lx = get_local_id(0);
    const int ly = get_local_id(1);
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    const int gy0 = get_group_id(1) * BOX_EDGE;
    const int ix = x + InDesc.x;
    const int firstRow = gy0 + InDesc.y - Reg;
    const int rowsNeeded = BOX_EDGE + 2 * Reg;

    for (int i = ly; i < rowsNeeded; i += BOX_EDGE) {
        const int row = firstRow + i;
        float v = 0.0f;
        if (Contain(ix, row, InDesc.zw))
            v = convert_float(InData[(size_t)row * (size_t)InPitch + (size_t)ix]);
        localInData[i * BOX_EDGE + lx] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);

    const int iy = y + InDesc.y;
    const int first = max(iy - Reg, 0);
    const int last = min(iy + Reg, InDesc.w - 1);
    CT_IntermediateType sum = (CT_IntermediateType)0;
    for (int row = first; row <= last; ++row)
        sum += (CT_IntermediateType)localInData[(row - firstRow) * BOX_EDGE + lx];
    const int count = last - first + 1;
    const int ox = x + OutDesc.x;
    const int oy = y + OutDesc.y;
    if (count > 0 && Contain(ox, oy, OutDesc.zw))
        OutData[(size_t)oy * (size_t)OutPitch + (size_t)ox] = convert_float(sum / (CT_IntermediateType)count);
}

__kernel __attribute__((reqd_work_group_size(BOX_EDGE, BOX_EDGE, 1)))
void BoxRow(__global const float* InData, int4 InDesc, int InPitch,
            __global CT_Type* OutData, int4 OutDesc, int OutPitch,
            int Reg, __local float* localInData, int ch)
{
    const int lx = get_local_id(0);
    const int ly = get_local_id(1);
    const int x = get_global_id(0);
    const int y = get_global_id(1);
    const int gx0 = get_group_id(0) * BOX_EDGE;
    const int iy = y + InDesc.y;
    const int firstColumn = gx0 + InDesc.x - Reg;
    const int columnsNeeded = BOX_EDGE + 2 * Reg;

    // Row ly of the group, columns side by side: element (ly, i) at ly * columnsNeeded + i.
    for (int i = lx; i < columnsNeeded; i += BOX_EDGE) {
        const int column = firstColumn + i;
        float v = 0.0f;
        if (Contain(column, iy, InDesc.zw))
            v = InData[(size_t)iy * (size_t)InPitch + (size_t)column];
        localInData[ly * columnsNeeded + i] = v;
    }
    barrier(CLK_LOCAL_MEM_FENCE);

    const int ix = x + InDesc.x;
    const int first = max(ix - Reg, 0);
    const int last = min(ix + Reg, InDesc.z - 1);
    CT_IntermediateType sum = (CT_IntermediateType)0;
    for (int column = first; column <= last; ++column)
        sum += (CT_IntermediateType)localInData[ly * columnsNeeded + (column - firstColumn)];
    const int count = last - first + 1;
    const int ox = x + OutDesc.x;
    const int oy = y + OutDesc.y;
    if (count > 0 && Contain(ox, oy, OutDesc.zw))
        OutData[(size_t)oy * (size_t)OutPitch + (size_t)ox] = CT_clamped(sum / (CT_IntermediateType)count);
}
