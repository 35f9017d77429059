// The host callbacks over the channel: every forwarded member's request and
// the decoding of its answer (checked at the specified byte offsets against
// the host peer), the handle-lock protocol, the basic suite, the members
// served in the worker and the members not implemented.

#include "GlueTestSupport.h"

#include <algorithm>
#include <thread>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using Zelvo::TestHost::ChannelOptions;
using Zelvo::TestHost::PeerRequest;

namespace {

template <class T>
T* pv(std::uint64_t value) {
    return glueAddressToPointer<T*>(value);
}

template <class P>
P hv(std::uint64_t value) {
    return glueAddressToPointer<P>(value);
}

std::uint64_t av(const void* p) {
    return gluePointerToAddress(p);
}

constexpr std::uint32_t code(const char (&c)[5]) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

// A field of a request: `width` bytes at `offset` hold `value`.
struct Field {
    std::size_t offset;
    int width;
    std::uint64_t value;
};

Field u8(std::size_t offset, std::uint8_t v) { return Field{offset, 1, v}; }
Field i16(std::size_t offset, std::int16_t v) { return Field{offset, 2, static_cast<std::uint16_t>(v)}; }
Field u32(std::size_t offset, std::uint32_t v) { return Field{offset, 4, v}; }
Field i32(std::size_t offset, std::int32_t v) { return Field{offset, 4, static_cast<std::uint32_t>(v)}; }
Field u64(std::size_t offset, std::uint64_t v) { return Field{offset, 8, v}; }
Field f64(std::size_t offset, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Field{offset, 8, bits};
}

std::uint64_t fieldAt(const std::vector<unsigned char>& bytes, const Field& f) {
    switch (f.width) {
    case 1:
        return rawAt<std::uint8_t>(bytes, f.offset);
    case 2:
        return rawAt<std::uint16_t>(bytes, f.offset);
    case 4:
        return rawAt<std::uint32_t>(bytes, f.offset);
    default:
        return rawAt<std::uint64_t>(bytes, f.offset);
    }
}

struct ForwardCase {
    const char* name;
    std::uint32_t requestId;
    std::uint32_t requestSize;  // 0: no record
    std::vector<Field> fields;
    std::uint32_t replyId;  // 0: the peer serves the request itself
    std::vector<unsigned char> reply;
    std::function<void()> callAndCheck;
};

class GlueSuites : public GlueChannelTest {
protected:
    void SetUp() override {
        GlueChannelTest::SetUp();
        openChannel();
        initFilterRecord(packedRecord(100, 100, 3, 3));
    }

    void runCase(const ForwardCase& c) {
        SCOPED_TRACE(c.name);
        peer_->clearRequests();
        if (c.replyId != 0)
            peer_->setReply(c.requestId, c.replyId, c.reply);
        c.callAndCheck();
        const std::vector<PeerRequest> requests = peer_->requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].id, c.requestId);
        EXPECT_EQ(requests[0].record.size(), c.requestSize);
        if (c.requestSize != 0) {
            EXPECT_EQ(rawAt<std::uint32_t>(requests[0].record, 0), c.requestSize);
        }
        for (const Field& f : c.fields)
            EXPECT_EQ(fieldAt(requests[0].record, f), f.value) << "at offset " << f.offset;
        EXPECT_EQ(peer_->error(), "");
    }
};

TEST_F(GlueSuites, ForwardedMembersSendTheirRecordAndDecodeTheAnswer) {
    PI::PSActionDescriptorProcs* ad = glueActionDescriptorSuite();
    PI::PSActionReferenceProcs* ar = glueActionReferenceSuite();
    PI::PSActionControlProcs* ac = glueActionControlSuite();
    PI::HandleProcs* hp = glueHandleProcs();
    PI::ResourceProcs* rp = glueResourceProcs();
    PI::PropertyProcs* pp = gluePropertyProcs();
    PI::SPBasicSuite* basic = glueBasicSuite();

    const std::uint64_t disposeMe = peer_->addHandle({1, 2});
    const std::uint64_t disposeRegular = peer_->addHandle({3});
    const std::uint64_t sized = peer_->addHandle(std::vector<unsigned char>(12, 7));
    const PI::PIActionDescriptor d = hv<PI::PIActionDescriptor>(0x1234567890ull);
    const PI::PIActionReference ref = hv<PI::PIActionReference>(0x2222333344ull);
    const std::uint32_t key = code("Amnt");

    const std::vector<ForwardCase> cases = {
        {"TestAbort", S2M_TestAbort, 0, {}, M2S_Boolean, RawRecord(8).put<std::uint32_t>(4, 5).bytes(),
         [] { EXPECT_EQ(glueTestAbort(), 1); }},
        {"TestAbortNo", S2M_TestAbort, 0, {}, M2S_Boolean, RawRecord(8).bytes(),
         [] { EXPECT_EQ(glueTestAbort(), 0); }},
        {"Progress", S2M_Progress, 16, {i32(8, 3), i32(12, 10)}, M2S_Void, {}, [] { glueProgress(3, 10); }},
        {"GetProperty", S2M_GetProperty, 40, {u32(8, code("8BIM")), u32(12, code("titl")), i32(16, 2)},
         M2S_PropertyReply,
         RawRecord(40).put<std::int32_t>(20, -5).put<std::uint64_t>(24, 0xABCull).put<std::int16_t>(32, -3).bytes(),
         [pp] {
             std::intptr_t simple = 0;
             PI::Handle complex = nullptr;
             EXPECT_EQ(pp->getPropertyProc(code("8BIM"), code("titl"), 2, &simple, &complex), -3);
             EXPECT_EQ(simple, -5);
             EXPECT_EQ(complex, hv<PI::Handle>(0xABC));
         }},
        {"SetProperty", S2M_SetProperty, 40,
         {u32(8, code("8BIM")), u32(12, code("abcd")), i32(16, 1), u32(20, 7), u64(24, 0x99)}, M2S_Int32,
         RawRecord(8).put<std::int32_t>(4, 0x1FFFF).bytes(),
         [pp] {
             const std::intptr_t simple = static_cast<std::intptr_t>(0x100000007ll);
             EXPECT_EQ(pp->setPropertyProc(code("8BIM"), code("abcd"), 1, simple, hv<PI::Handle>(0x99)), -1);
         }},
        {"NewPIHandle", S2M_NewPIHandle, 8, {i32(4, 40)}, 0, {},
         [this, hp] {
             const PI::Handle h = hp->newProc(40);
             EXPECT_TRUE(peer_->hasHandle(av(h)));
             EXPECT_EQ(peer_->handleBytes(av(h)).size(), 40u);
         }},
        {"DisposePIHandle", S2M_DisposePIHandle, 16, {u64(8, disposeMe)}, 0, {},
         [this, hp, disposeMe] {
             hp->disposeProc(hv<PI::Handle>(disposeMe));
             EXPECT_FALSE(peer_->hasHandle(disposeMe));
         }},
        {"DisposeRegularPIHandle", S2M_DisposeRegularPIHandle, 16, {u64(8, disposeRegular)}, 0, {},
         [this, hp, disposeRegular] {
             hp->disposeRegularHandleProc(hv<PI::Handle>(disposeRegular));
             EXPECT_FALSE(peer_->hasHandle(disposeRegular));
         }},
        {"GetPIHandleSize", S2M_GetPIHandleSize, 16, {u64(8, sized)}, 0, {},
         [hp, sized] { EXPECT_EQ(hp->getSizeProc(hv<PI::Handle>(sized)), 12); }},
        {"SetPIHandleSize", S2M_SetPIHandleSize, 24, {u64(8, sized), i32(16, 20)}, 0, {},
         [this, hp, sized] {
             EXPECT_EQ(hp->setSizeProc(hv<PI::Handle>(sized), 20), 0);
             EXPECT_EQ(peer_->handleBytes(sized).size(), 20u);
         }},
        {"CountPIResources", S2M_CountPIResources, 8, {u32(4, code("8BFT"))}, M2S_Int32,
         RawRecord(8).put<std::int32_t>(4, 0x10003).bytes(), [rp] { EXPECT_EQ(rp->countProc(code("8BFT")), 3); }},
        {"GetPIResource", S2M_GetPIResource, 12, {u32(4, code("8BFT")), i32(8, 2)}, M2S_Handle,
         RawRecord(16).put<std::uint64_t>(8, 0x4242).bytes(),
         [rp] { EXPECT_EQ(rp->getProc(code("8BFT"), 2), hv<PI::Handle>(0x4242)); }},
        {"DeletePIResource", S2M_DeletePIResource, 12, {u32(4, code("8BFT")), i32(8, 1)}, M2S_Void, {},
         [rp] { rp->deleteProc(code("8BFT"), 1); }},
        {"AddPIResource", S2M_AddPIResource, 24, {u64(8, 0x77), u32(16, code("8BFT"))}, M2S_Int32,
         RawRecord(8).put<std::int32_t>(4, -108).bytes(),
         [rp] { EXPECT_EQ(rp->addProc(code("8BFT"), hv<PI::Handle>(0x77)), -108); }},
        {"AcquireSuite", S2M_AcquireOrReleaseSuite, 268, {u8(4, 1), u8(5, 'P'), u8(39, 's'), u8(40, 0), u32(264, 2)},
         M2S_AcquireOrReleaseSuiteReply, RawRecord(8).put<std::int32_t>(4, 0).bytes(),
         [basic] {
             const void* suite = nullptr;
             EXPECT_EQ(basic->AcquireSuite("Photoshop Handle Suite for Plug-ins", 2, &suite), 0);
             EXPECT_EQ(suite, glueHandleSuite());
         }},
        {"ReleaseSuite", S2M_AcquireOrReleaseSuite, 268, {u8(4, 0), u8(5, 'A'), u8(20, 'e'), u8(21, 0), u32(264, 1)},
         M2S_AcquireOrReleaseSuiteReply, RawRecord(8).put<std::int32_t>(4, 7).bytes(),
         [basic] { EXPECT_EQ(basic->ReleaseSuite("AS ZString Suite", 1), 7); }},
        {"GetPluginName", S2M_UIHooksSuite_GetPluginName, 16, {u64(8, 0x31)}, M2S_UIHooksSuite_GetPluginNameReply,
         RawRecord(24).put<std::uint64_t>(8, 0x5555).put<std::int32_t>(16, 9).bytes(),
         [] {
             PI::ASZString name = hv<PI::ASZString>(0xDEAD);
             EXPECT_EQ(glueUIHooksSuite()->GetPluginName(hv<PI::SPPluginRef>(0x31), &name), 9);
             EXPECT_EQ(name, hv<PI::ASZString>(0x5555));
         }},
        {"Release", S2M_ASZStringSuite_Release, 16, {u64(8, 0x66)}, M2S_ASZStringSuite_ReleaseReply,
         RawRecord(8).put<std::int32_t>(4, -2).bytes(),
         [] { EXPECT_EQ(glueStringSuite()->Release(hv<PI::ASZString>(0x66)), -2); }},
        {"Play", S2M_ActionControlProcs_Play, 48, {u64(8, av(d)), u32(32, code("setd")), u32(36, 3)},
         M2S_ActionControlProcs_PlayReply,
         RawRecord(24).put<std::uint64_t>(8, 0x20).put<std::int16_t>(16, -1).bytes(),
         [ac, d] {
             PI::PIActionDescriptor result = nullptr;
             EXPECT_EQ(ac->Play(&result, code("setd"), d, 3), -1);
             EXPECT_EQ(result, hv<PI::PIActionDescriptor>(0x20));
         }},
        {"Get", S2M_ActionControlProcs_Get, 16, {u64(8, av(ref))}, M2S_ActionControlProcs_GetReply,
         RawRecord(24).put<std::uint64_t>(8, 0x40).bytes(),
         [ac, ref] {
             PI::PIActionDescriptor result = nullptr;
             EXPECT_EQ(ac->Get(&result, ref), 0);
             EXPECT_EQ(result, hv<PI::PIActionDescriptor>(0x40));
         }},
        {"DescriptorMake", S2M_ActionDescriptorProcs_Make, 0, {}, M2S_ActionDescriptorProcs_MakeReply,
         RawRecord(24).put<std::uint64_t>(8, 0x50).put<std::int16_t>(16, 4).bytes(),
         [ad] {
             PI::PIActionDescriptor made = nullptr;
             EXPECT_EQ(ad->Make(&made), 4);
             EXPECT_EQ(made, hv<PI::PIActionDescriptor>(0x50));
         }},
        {"DescriptorFree", S2M_ActionDescriptorProcs_Free, 16, {u64(8, av(d))}, M2S_ActionDescriptorProcs_FreeReply,
         RawRecord(8).put<std::int16_t>(4, -2).bytes(), [ad, d] { EXPECT_EQ(ad->Free(d), -2); }},
        {"HasKey", S2M_ActionDescriptorProcs_HasKey, 24, {u64(8, av(d)), u32(16, key)},
         M2S_ActionDescriptorProcs_HasKeyReply, RawRecord(24).put<std::uint8_t>(8, 1).put<std::int16_t>(16, 0).bytes(),
         [ad, d, key] {
             PI::Boolean has = 0;
             EXPECT_EQ(ad->HasKey(d, key, &has), 0);
             EXPECT_EQ(has, 1);
         }},
        {"PutInteger", S2M_ActionDescriptorProcs_PutInteger, 48, {u64(8, av(d)), u32(16, key), i32(20, -9)},
         M2S_ActionDescriptorProcs_PutIntegerReply, RawRecord(8).put<std::int16_t>(4, 1).bytes(),
         [ad, d, key] { EXPECT_EQ(ad->PutInteger(d, key, -9), 1); }},
        {"PutFloat", S2M_ActionDescriptorProcs_PutDouble, 48, {u64(8, av(d)), u32(16, key), f64(24, 2.5)},
         M2S_ActionDescriptorProcs_PutDoubleReply, RawRecord(8).bytes(),
         [ad, d, key] { EXPECT_EQ(ad->PutFloat(d, key, 2.5), 0); }},
        {"PutUnitFloat", S2M_ActionDescriptorProcs_PutUnitDouble, 48,
         {u64(8, av(d)), u32(16, key), f64(24, 1.25), u32(32, code("#Pxl"))},
         M2S_ActionDescriptorProcs_PutUnitDoubleReply, RawRecord(8).bytes(),
         [ad, d, key] { EXPECT_EQ(ad->PutUnitFloat(d, key, code("#Pxl"), 1.25), 0); }},
        {"PutBoolean", S2M_ActionDescriptorProcs_PutBoolean, 48, {u64(8, av(d)), u32(16, key), u32(20, 1)},
         M2S_ActionDescriptorProcs_PutBooleanReply, RawRecord(8).bytes(),
         [ad, d, key] { EXPECT_EQ(ad->PutBoolean(d, key, 1), 0); }},
        {"PutEnumerated", S2M_ActionDescriptorProcs_PutEnumerated, 48,
         {u64(8, av(d)), u32(32, key), u32(36, code("valu")), u32(40, code("type"))},
         M2S_ActionDescriptorProcs_PutEnumeratedReply, RawRecord(8).bytes(),
         [ad, d, key] { EXPECT_EQ(ad->PutEnumerated(d, key, code("type"), code("valu")), 0); }},
        {"GetInteger", S2M_ActionDescriptorProcs_GetInteger, 24, {u64(8, av(d)), u32(16, key)},
         M2S_ActionDescriptorProcs_GetIntegerReply,
         RawRecord(48).put<std::int32_t>(20, -77).put<std::int16_t>(40, 2).bytes(),
         [ad, d, key] {
             std::int32_t v = 0;
             EXPECT_EQ(ad->GetInteger(d, key, &v), 2);
             EXPECT_EQ(v, -77);
         }},
        {"GetFloat", S2M_ActionDescriptorProcs_GetDouble, 24, {u64(8, av(d)), u32(16, key)},
         M2S_ActionDescriptorProcs_GetDoubleReply, RawRecord(48).put<double>(24, 3.75).bytes(),
         [ad, d, key] {
             double v = 0;
             EXPECT_EQ(ad->GetFloat(d, key, &v), 0);
             EXPECT_EQ(v, 3.75);
         }},
        {"GetStringLength", S2M_ActionDescriptorProcs_GetStringLength, 24, {u64(8, av(d)), u32(16, key)},
         M2S_ActionDescriptorProcs_GetStringLengthReply, RawRecord(48).put<std::uint32_t>(20, 12).bytes(),
         [ad, d, key] {
             std::uint32_t length = 0;
             EXPECT_EQ(ad->GetStringLength(d, key, &length), 0);
             EXPECT_EQ(length, 12u);
         }},
        {"GetEnumerated", S2M_ActionDescriptorProcs_GetEnumerated, 24, {u64(8, av(d)), u32(16, key)},
         M2S_ActionDescriptorProcs_GetEnumeratedReply,
         RawRecord(48).put<std::uint32_t>(20, code("valu")).put<std::uint32_t>(36, code("type")).bytes(),
         [ad, d, key] {
             std::uint32_t type = 0, value = 0;
             EXPECT_EQ(ad->GetEnumerated(d, key, &type, &value), 0);
             EXPECT_EQ(type, code("type"));
             EXPECT_EQ(value, code("valu"));
         }},
        {"GetZString", S2M_ActionDescriptorProcs_GetZString, 24, {u64(8, av(d)), u32(16, key)},
         M2S_ActionDescriptorProcs_GetZStringReply, RawRecord(24).put<std::uint64_t>(8, 0x88).bytes(),
         [ad, d, key] {
             PI::ASZString text = nullptr;
             EXPECT_EQ(ad->GetZString(d, key, &text), 0);
             EXPECT_EQ(text, hv<PI::ASZString>(0x88));
         }},
        {"ReferenceMake", S2M_ActionReferenceProcs_Make, 0, {}, M2S_ActionReferenceProcs_MakeReply,
         RawRecord(24).put<std::uint64_t>(8, 0x90).bytes(),
         [ar] {
             PI::PIActionReference made = nullptr;
             EXPECT_EQ(ar->Make(&made), 0);
             EXPECT_EQ(made, hv<PI::PIActionReference>(0x90));
         }},
        {"ReferenceFree", S2M_ActionReferenceProcs_Free, 16, {u64(8, av(ref))}, M2S_ActionReferenceProcs_FreeReply,
         RawRecord(8).put<std::int16_t>(4, -5).bytes(), [ar, ref] { EXPECT_EQ(ar->Free(ref), -5); }},
        {"PutIndex", S2M_ActionReferenceProcs_PutIndex, 48, {u64(8, av(ref)), u32(16, code("Lyr ")), u32(20, 4)},
         M2S_ActionReferenceProcs_PutIndexReply, RawRecord(8).bytes(),
         [ar, ref] { EXPECT_EQ(ar->PutIndex(ref, code("Lyr "), 4), 0); }},
        {"PutProperty", S2M_ActionReferenceProcs_PutProperty, 48,
         {u64(8, av(ref)), u32(16, code("Prpr")), u32(20, code("Nm  "))}, M2S_ActionReferenceProcs_PutPropertyReply,
         RawRecord(8).bytes(), [ar, ref] { EXPECT_EQ(ar->PutProperty(ref, code("Prpr"), code("Nm  ")), 0); }},
        {"ReferencePutEnumerated", S2M_ActionReferenceProcs_PutEnumerated, 48,
         {u64(8, av(ref)), u32(16, code("Dcmn")), u32(20, code("Trgt")), u32(36, code("Ordn"))},
         M2S_ActionReferenceProcs_PutEnumeratedReply, RawRecord(8).bytes(),
         [ar, ref] { EXPECT_EQ(ar->PutEnumerated(ref, code("Dcmn"), code("Ordn"), code("Trgt")), 0); }},
        {"ColorServicesConvert", S2M_ColorServices, 296,
         {i16(10, 1), i16(12, 0), i16(14, 3), i16(18, 10), i16(20, 20), i16(22, 30), i16(24, 40)},
         M2S_ColorServicesReply,
         RawRecord(296)
             .put<std::int16_t>(8, -4)
             .put<std::int16_t>(14, 5)
             .put<std::uint8_t>(16, 1)
             .put<std::uint8_t>(17, 1)
             .put<std::int16_t>(18, 11)
             .put<std::int16_t>(24, 44)
             .bytes(),
         [] {
             PI::ColorServicesInfo info{};
             info.infoSize = sizeof info;
             info.selector = 1;
             info.sourceSpace = 0;
             info.resultSpace = 3;
             const std::int16_t components[4] = {10, 20, 30, 40};
             std::memcpy(info.colorComponents, components, sizeof components);
             EXPECT_EQ(glueColorServices(&info), -4);
             EXPECT_EQ(info.resultSpace, 5);
             EXPECT_EQ(info.resultGamutValid, 1);
             EXPECT_EQ(info.resultInGamut, 1);
             EXPECT_EQ(info.colorComponents[0], 11);
             EXPECT_EQ(info.colorComponents[1], 0);
             EXPECT_EQ(info.colorComponents[3], 44);
         }},
        {"ColorServicesSamplePoint", S2M_ColorServices, 296, {i16(10, 2), i32(32, 9), i32(36, 7)},
         M2S_ColorServicesReply, RawRecord(296).bytes(),
         [] {
             PI::Point16 point{7, 9};
             PI::ColorServicesInfo info{};
             info.infoSize = sizeof info;
             info.selector = 2;
             info.selectorParameter.globalSamplePoint = &point;
             EXPECT_EQ(glueColorServices(&info), 0);
         }},
        {"ColorServicesSpecialColor", S2M_ColorServices, 296, {i16(10, 3), i32(28, 1)}, M2S_ColorServicesReply,
         RawRecord(296).bytes(),
         [] {
             PI::ColorServicesInfo info{};
             info.infoSize = sizeof info;
             info.selector = 3;
             info.selectorParameter.specialColorID = 1;
             EXPECT_EQ(glueColorServices(&info), 0);
         }},
        {"ColorServicesChoose", S2M_ColorServices, 296, {i16(10, 0), u8(40, 4), u8(41, 'P'), u8(44, 'k'), u8(45, 0)},
         M2S_ColorServicesReply, RawRecord(296).bytes(),
         [] {
             PI::Str255 prompt = {4, 'P', 'i', 'c', 'k'};
             PI::ColorServicesInfo info{};
             info.infoSize = sizeof info + 8;
             info.selector = 0;
             info.selectorParameter.pickerPrompt = &prompt;
             EXPECT_EQ(glueColorServices(&info), 0);
         }},
    };
    for (const ForwardCase& c : cases)
        runCase(c);
}

// ---- answers with the wrong id end the process ------------------------------------

struct WrongAnswerCase {
    const char* name;
    std::uint32_t requestId;
    const char* function;
    const char* condition;
    std::function<void()> call;
    // The master's answer instead of the expected one.
    std::uint32_t answerId = M2S_Int32;
    std::vector<unsigned char> answer = RawRecord(8).bytes();
};

TEST_F(GlueChannelTest, AnswerWithAnotherIdEndsTheProcess) {
    const std::vector<WrongAnswerCase> cases = {
        {"GetInteger", S2M_ActionDescriptorProcs_GetInteger, "glueGetInteger",
         "message_code() == M2S_ActionDescriptorProcs_GetIntegerReply",
         [] {
             std::int32_t v;
             glueActionDescriptorSuite()->GetInteger(nullptr, 1, &v);
         }},
        {"TestAbort", S2M_TestAbort, "glueTestAbort", "message_code() == M2S_Boolean", [] { glueTestAbort(); }},
        {"NewPIHandle", S2M_NewPIHandle, "glueNewPIHandle", "message_code() == M2S_Handle",
         [] { glueNewPIHandle(4); }},
        {"ColorServices", S2M_ColorServices, "glueColorServices", "message_code() == M2S_ColorServicesReply",
         [] {
             PI::ColorServicesInfo info{};
             info.infoSize = sizeof info;
             info.selector = 1;
             glueColorServices(&info);
         }},
        // The id is checked before the answer is loaded: an answer without a
        // record must give the contract line, not a failed load.
        {"PutString", S2M_ActionDescriptorProcs_PutString, "gluePutString",
         "message_code() == M2S_ActionDescriptorProcs_PutStringReply",
         [] { glueActionDescriptorSuite()->PutString(nullptr, 1, nullptr); }, M2S_Void, {}},
        {"StringIDToTypeID", S2M_ActionControlProcs_StringIDToTypeID, "glueStringIDToTypeID",
         "message_code() == M2S_Void",
         [] {
             PI::DescriptorTypeID type;
             glueActionControlSuite()->StringIDToTypeID("layerID", &type);
         }},
    };
    for (const WrongAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        openChannel(ChannelOptions(), false);
        peer_->answerInstead(c.requestId, c.answerId, c.answer);
        EXPECT_TRUE(abortedWith(runWorkerChild(c.call)));
        EXPECT_TRUE(logHasAssertion(c.function, c.condition)) << log_.text();
        closeChannel();
    }
}

// ---- handles ------------------------------------------------------------------------

TEST_F(GlueSuites, LockingTwiceSendsOneLockAndTheSecondUnlockSendsTheBytes) {
    const std::uint64_t h = peer_->addHandle({'a', 'b', 'c', 'd', 'e'});
    PI::HandleProcs* hp = glueHandleProcs();
    const PI::Handle handle = hv<PI::Handle>(h);

    char* first = hp->lockProc(handle, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first, 5), "abcde");
    char* second = hp->lockProc(handle, 1);
    EXPECT_EQ(second, first);
    ASSERT_EQ(lockedHandles().size(), 1u);
    EXPECT_EQ(lockedHandles()[0].lockCount, 2);
    EXPECT_EQ(lockedHandles()[0].size, 5u);

    first[0] = 'X';
    first[4] = 'Y';
    hp->unlockProc(handle);
    EXPECT_EQ(peer_->count(S2M_UnlockPIHandle), 0u);
    EXPECT_EQ(peer_->handleBytes(h), std::vector<unsigned char>({'a', 'b', 'c', 'd', 'e'}));
    hp->unlockProc(handle);

    const std::vector<std::uint32_t> wanted = {S2M_GetPIHandleSize, S2M_LockPIHandle, S2M_UnlockPIHandle};
    EXPECT_EQ(peer_->ids(), wanted);
    const std::vector<PeerRequest> r = peer_->requests();
    EXPECT_EQ(rawAt<std::uint64_t>(r[1].record, 8), h);
    EXPECT_EQ(r[1].record.size(), 16u);
    EXPECT_EQ(rawAt<std::uint64_t>(r[2].record, 8), h);
    EXPECT_EQ(r[2].stream, std::vector<unsigned char>({'X', 'b', 'c', 'd', 'Y'}));
    EXPECT_EQ(peer_->handleBytes(h), std::vector<unsigned char>({'X', 'b', 'c', 'd', 'Y'}));
    EXPECT_TRUE(lockedHandles().empty());
    EXPECT_EQ(peer_->error(), "");

    const std::string text = log_.text();
    EXPECT_NE(text.find("[S]: glueLockPIHandle -- LoadHandleMemory done\n"), std::string::npos);
    EXPECT_NE(text.find("[S]: glueUnlockPIHandle -- StoreHandleMemory done\n"), std::string::npos);
    EXPECT_NE(text.find("addToLockedList( "), std::string::npos);
    EXPECT_NE(text.find("dropFromLockedList( "), std::string::npos);
}

TEST_F(GlueSuites, LockedListIsNewestFirstAndTwoHandlesKeepTheirCopies) {
    const std::uint64_t a = peer_->addHandle({1, 1});
    const std::uint64_t b = peer_->addHandle({2, 2, 2});
    char* pa = glueLockPIHandle(hv<PI::Handle>(a), 0);
    char* pb = glueLockPIHandle(hv<PI::Handle>(b), 0);
    ASSERT_EQ(lockedHandles().size(), 2u);
    EXPECT_EQ(lockedHandles()[0].handle, b);
    EXPECT_EQ(lockedHandles()[1].handle, a);
    pa[1] = 9;
    pb[2] = 8;
    glueUnlockPIHandle(hv<PI::Handle>(a));
    glueUnlockPIHandle(hv<PI::Handle>(b));
    EXPECT_EQ(peer_->handleBytes(a), std::vector<unsigned char>({1, 9}));
    EXPECT_EQ(peer_->handleBytes(b), std::vector<unsigned char>({2, 2, 8}));
}

TEST_F(GlueSuites, HandleWithoutBytesLocksWithoutAStream) {
    const std::uint64_t h = peer_->addHandle({});
    char* p = glueLockPIHandle(hv<PI::Handle>(h), 0);
    EXPECT_NE(p, nullptr);
    glueUnlockPIHandle(hv<PI::Handle>(h));
    const std::vector<std::uint32_t> wanted = {S2M_GetPIHandleSize, S2M_LockPIHandle, S2M_UnlockPIHandle};
    EXPECT_EQ(peer_->ids(), wanted);
    EXPECT_TRUE(peer_->requests()[2].stream.empty());
    EXPECT_TRUE(lockedHandles().empty());
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueSuites, HandleSuiteSetLockReportsTheOldLock) {
    const std::uint64_t h = peer_->addHandle({5, 6, 7});
    PI::PSHandleSuite2* suite = glueHandleSuite();
    PI::Ptr address = nullptr;
    PI::Boolean oldLock = 7;
    suite->SetLock(hv<PI::Handle>(h), 1, &address, &oldLock);
    EXPECT_EQ(oldLock, 0);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address[2], 7);
    address[2] = 70;
    suite->SetLock(hv<PI::Handle>(h), 1, &address, &oldLock);
    EXPECT_EQ(oldLock, 1);
    suite->SetLock(hv<PI::Handle>(h), 0, nullptr, &oldLock);
    EXPECT_EQ(oldLock, 1);
    EXPECT_EQ(peer_->count(S2M_UnlockPIHandle), 0u);
    suite->SetLock(hv<PI::Handle>(h), 0, nullptr, nullptr);
    EXPECT_EQ(peer_->handleBytes(h), std::vector<unsigned char>({5, 6, 70}));
    EXPECT_EQ(suite->GetSize(hv<PI::Handle>(h)), 3);
    EXPECT_NE(log_.text().find("[S]: > glueLockPiHandle2 h:"), std::string::npos);
}

TEST_F(GlueSuites, PseudoHandlesAreNeverSent) {
    for (std::uint64_t pseudo : {SPD_TextHandle, SPD_WrittenList, SPD_ReadedList})
        glueDisposePIHandle(hv<PI::Handle>(pseudo));
    EXPECT_TRUE(peer_->requests().empty());
    EXPECT_NE(log_.text().find("[S]: glueDisposePIHandle : skip 0x44000000\n"), std::string::npos);
}

TEST_F(GlueSuites, UnlockingAHandleNotLockedEndsTheProcess) {
    closeChannel();
    openChannel(ChannelOptions(), false);
    EXPECT_TRUE(abortedWith(runWorkerChild([] { glueUnlockPIHandle(hv<PI::Handle>(0x1234)); })));
    EXPECT_TRUE(logHasAssertion("glueUnlockPIHandle", "lh")) << log_.text();
}

// ---- the multi-step members ------------------------------------------------------------

TEST_F(GlueSuites, PutStringSendsTheTextAsAStream) {
    peer_->setReply(S2M_ActionDescriptorProcs_PutString, M2S_ActionDescriptorProcs_PutStringReply,
                    RawRecord(8).put<std::int16_t>(4, 3).bytes());
    const PI::PIActionDescriptor d = hv<PI::PIActionDescriptor>(0xD0);
    EXPECT_EQ(glueActionDescriptorSuite()->PutString(d, code("Nm  "), "hello"), 3);
    std::vector<PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].record.size(), 48u);
    EXPECT_EQ(rawAt<std::uint64_t>(r[0].record, 8), 0xD0u);
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 32), code("Nm  "));
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 36), 5u);
    EXPECT_EQ(std::string(r[0].stream.begin(), r[0].stream.end()), "hello");

    // A null text: length 0, no stream.
    peer_->clearRequests();
    EXPECT_EQ(glueActionDescriptorSuite()->PutString(d, code("Nm  "), nullptr), 3);
    r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 36), 0u);
    EXPECT_TRUE(r[0].stream.empty());
    EXPECT_EQ(peer_->error(), "");
}

struct GetStringCase {
    const char* name;
    std::string text;
    std::int16_t error;
    std::uint32_t maxLength;
    std::string expected;  // what the buffer holds afterwards (from the start)
};

TEST_F(GlueSuites, GetStringNeverWritesPastTheBuffer) {
    const std::string longText(300, 'q');
    const std::vector<GetStringCase> cases = {
        {"Fits", std::string("abc\0", 4), 0, 16, std::string("abc\0", 4)},
        {"Exactly", "abcdefgh", 0, 8, "abcdefgh"},
        {"Longer", longText, 0, 10, std::string(9, 'q') + std::string(1, '\0')},
        {"Error", "zzz", -25, 16, std::string(16, '#')},
        {"Empty", "", 0, 16, std::string(16, '#')},
    };
    for (const GetStringCase& c : cases) {
        SCOPED_TRACE(c.name);
        peer_->clearRequests();
        peer_->setStringValue(c.text, c.error);
        std::vector<char> buffer(c.maxLength + 16, '#');
        EXPECT_EQ(glueActionDescriptorSuite()->GetString(hv<PI::PIActionDescriptor>(0xD1), code("Nm  "),
                                                         buffer.data(), c.maxLength),
                  c.error);
        EXPECT_EQ(std::string(buffer.data(), c.expected.size()), c.expected);
        // Nothing past the caller's buffer.
        EXPECT_TRUE(std::all_of(buffer.begin() + c.maxLength, buffer.end(), [](char x) { return x == '#'; }));
        const std::vector<PeerRequest> r = peer_->requests();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].record.size(), 48u);
        EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 16), code("Nm  "));
        EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 20), c.maxLength);
        EXPECT_EQ(peer_->error(), "");
    }
    // The second GetString message went out each time.
    const std::vector<std::uint32_t>& received = master_->received();
    EXPECT_EQ(std::count(received.begin(), received.end(), S2M_ActionDescriptorProcs_GetString), 10);
}

TEST_F(GlueSuites, StringIDToTypeIDSendsTheTextWithItsZero) {
    peer_->setReply(S2M_ActionControlProcs_StringIDToTypeID, M2S_ActionControlProcs_StringIDToTypeIDReply,
                    RawRecord(24).put<std::uint32_t>(8, 0xABCD1234u).put<std::int16_t>(16, 0).bytes());
    PI::DescriptorTypeID type = 0;
    EXPECT_EQ(glueActionControlSuite()->StringIDToTypeID("layerID", &type), 0);
    EXPECT_EQ(type, 0xABCD1234u);
    const std::vector<PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].record.size(), 8u);
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 4), 8u);
    EXPECT_EQ(std::string(r[0].stream.begin(), r[0].stream.end()), std::string("layerID\0", 8));
    EXPECT_EQ(peer_->error(), "");

    // A null id goes as the empty text.
    peer_->clearRequests();
    EXPECT_EQ(glueActionControlSuite()->StringIDToTypeID(nullptr, &type), 0);
    const std::vector<PeerRequest> empty = peer_->requests();
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(rawAt<std::uint32_t>(empty[0].record, 4), 1u);
    EXPECT_EQ(std::string(empty[0].stream.begin(), empty[0].stream.end()), std::string("\0", 1));
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueSuites, SuspendHistoryRunsTheCallbackWhenTheHostDoes) {
    peer_->setReply(S2M_ActionControlProcs_SuspendHistory, M2S_ActionControlProcs_SuspendHistoryReply,
                    RawRecord(8).put<std::int16_t>(4, -6).bytes());
    int calls = 0;
    auto callback = [](void* data) -> PI::SPErr {
        ++*static_cast<int*>(data);
        return 41;
    };
    PI::PSActionControlProcs* ac = glueActionControlSuite();
    EXPECT_EQ(ac->SuspendHistory(hv<PI::PIActionReference>(0xAA), callback, &calls, hv<PI::ASZString>(0xBB)), -6);
    EXPECT_EQ(calls, 1);
    std::vector<PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].id, S2M_ActionControlProcs_SuspendHistory);
    EXPECT_EQ(r[0].record.size(), 24u);
    EXPECT_EQ(rawAt<std::uint64_t>(r[0].record, 8), 0xAAu);
    EXPECT_EQ(rawAt<std::uint64_t>(r[0].record, 16), 0xBBu);
    EXPECT_EQ(r[1].id, S2M_ActionControlProcs_SuspendHistoryCallbackReturn);
    EXPECT_EQ(r[1].record.size(), 8u);
    EXPECT_EQ(rawAt<std::int32_t>(r[1].record, 4), 41);
    const std::string text = log_.text();
    EXPECT_NE(text.find("[S]: glueSuspendHistory: step (1) message: 48\n"), std::string::npos);
    EXPECT_NE(text.find("[S]: glueSuspendHistory: step (2) message: 47\n"), std::string::npos);

    // A host that does not run it.
    peer_->clearRequests();
    peer_->setRunSuspendCallback(false);
    EXPECT_EQ(ac->SuspendHistory(hv<PI::PIActionReference>(0xAA), callback, &calls, nullptr), -6);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(peer_->requests().size(), 1u);
    EXPECT_EQ(peer_->error(), "");
}

// ---- the basic suite --------------------------------------------------------------------

TEST_F(GlueSuites, AcquireSuiteHandsOutTheSixSuitesAndTellsTheMaster) {
    struct Entry {
        const char* name;
        std::int32_t version;
        const void* table;
    };
    const Entry entries[] = {
        {"df135115-c769-11d0-8079-00c04fd7ec47", 2, glueActionDescriptorSuite()},
        {"bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee", 2, glueActionControlSuite()},
        {"df135117-c769-11d0-8079-00c04fd7ec47", 2, glueActionReferenceSuite()},
        {"Photoshop Handle Suite for Plug-ins", 2, glueHandleSuite()},
        {"Photoshop UIHooks Suite for Plug-ins", 1, glueUIHooksSuite()},
        {"AS ZString Suite", 1, glueStringSuite()},
    };
    peer_->setReply(S2M_AcquireOrReleaseSuite, M2S_AcquireOrReleaseSuiteReply, RawRecord(8).bytes());
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        peer_->clearRequests();
        const void* suite = nullptr;
        EXPECT_EQ(glueSPAcquireSuite(e.name, e.version, &suite), 0);
        EXPECT_EQ(suite, e.table);
        const std::vector<PeerRequest> r = peer_->requests();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0].record[5])), e.name);
        EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 264), static_cast<std::uint32_t>(e.version));
    }

    // Another version or name: not found, nothing sent.
    peer_->clearRequests();
    const void* suite = &suite;
    EXPECT_EQ(glueSPAcquireSuite("AS ZString Suite", 2, &suite), 0x53214664);
    EXPECT_EQ(glueSPAcquireSuite("Photoshop Handle Suite for Plug-ins", 1, &suite), 0x53214664);
    EXPECT_EQ(glueSPAcquireSuite("Some Other Suite", 1, &suite), 0x53214664);
    EXPECT_EQ(glueSPAcquireSuite(nullptr, 1, &suite), 0x53214664);
    EXPECT_EQ(suite, &suite);
    EXPECT_TRUE(peer_->requests().empty());
    EXPECT_NE(log_.text().find("[S]: glueSPAcquireSuite. name:AS ZString Suite version:2\n"), std::string::npos);

    // Release always tells the master; a name of 256 characters or more
    // fills the field without a terminating zero.
    const std::string longName(300, 'n');
    EXPECT_EQ(glueSPReleaseSuite(longName.c_str(), 3), 0);
    const std::vector<PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(rawAt<std::uint8_t>(r[0].record, 4), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[0].record[5]), 256), std::string(256, 'n'));
    EXPECT_EQ(rawAt<std::uint8_t>(r[0].record, 261), 0);
    EXPECT_NE(log_.text().find("[S]: glueSPAcquireRelease. name:"), std::string::npos);
}

TEST_F(GlueSuites, MembersServedInTheWorker) {
    PI::SPBasicSuite* basic = glueBasicSuite();
    EXPECT_EQ(basic->IsEqual("abc", "abc"), 1);
    EXPECT_EQ(basic->IsEqual("abc", "abd"), 0);
    void* block = nullptr;
    ASSERT_EQ(basic->AllocateBlock(16, &block), 0);
    ASSERT_NE(block, nullptr);
    std::memset(block, 3, 16);
    void* grown = nullptr;
    ASSERT_EQ(basic->ReallocateBlock(block, 64, &grown), 0);
    EXPECT_EQ(static_cast<unsigned char*>(grown)[15], 3);
    EXPECT_EQ(basic->FreeBlock(grown), 0);

    PI::BufferProcs* buffers = glueBufferProcs();
    EXPECT_EQ(buffers->bufferProcsVersion, 2);
    EXPECT_EQ(buffers->numBufferProcs, 5);
    PI::BufferID id = nullptr;
    ASSERT_EQ(buffers->allocateProc(100, &id), 0);
    EXPECT_EQ(buffers->lockProc(id, 1), reinterpret_cast<char*>(id));
    buffers->unlockProc(id);
    buffers->freeProc(id);
    PI::BufferID untouched = hv<PI::BufferID>(0x99);
    EXPECT_EQ(buffers->allocateProc(-1, &untouched), -108);
    EXPECT_EQ(untouched, hv<PI::BufferID>(0x99));
    ASSERT_EQ(buffers->allocateProc64(std::int64_t(1) << 10, &id), 0);
    buffers->freeProc(id);
    EXPECT_EQ(buffers->spaceProc(), 268435456);
    EXPECT_EQ(buffers->spaceProc64(), 268435456);

    PI::HandleProcs* hp = glueHandleProcs();
    EXPECT_EQ(hp->handleProcsVersion, 1);
    EXPECT_EQ(hp->numHandleProcs, 8);
    hp->recoverSpaceProc(100);
    EXPECT_EQ(glueResourceProcs()->resourceProcsVersion, 3);
    EXPECT_EQ(glueResourceProcs()->numResourceProcs, 4);
    EXPECT_EQ(glueImageServicesProcs()->imageServicesProcsVersion, 1);
    EXPECT_EQ(glueImageServicesProcs()->numImageServicesProcs, 6);
    EXPECT_EQ(gluePropertyProcs()->propertyProcsVersion, 1);
    EXPECT_EQ(gluePropertyProcs()->numPropertyProcs, 2);
    EXPECT_EQ(glueChannelPortProcs()->channelPortProcsVersion, 1);
    EXPECT_EQ(glueChannelPortProcs()->numChannelPortProcs, 3);

    // Only the served entries of the UI hooks and string suites are set.
    for (PI::UnsetProc p : glueUIHooksSuite()->entries1to7)
        EXPECT_EQ(p, nullptr);
    EXPECT_NE(glueUIHooksSuite()->GetPluginName, nullptr);
    for (PI::UnsetProc p : glueStringSuite()->entries1to13)
        EXPECT_EQ(p, nullptr);
    EXPECT_NE(glueStringSuite()->Release, nullptr);

    // The spare entries of the action suites answer -1.
    for (PI::UnsupportedProc p : glueActionDescriptorSuite()->unsupported)
        EXPECT_EQ(p(), -1);
    for (PI::UnsupportedProc p : glueActionControlSuite()->unsupported)
        EXPECT_EQ(p(), -1);

    // The host procedure does nothing.
    workerFilterRecord().hostProc(1, nullptr);
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(GlueSuites, ColorServicesRefusesBadArgumentsWithoutSending) {
    EXPECT_EQ(glueColorServices(nullptr), -50);
    PI::ColorServicesInfo info{};
    info.infoSize = sizeof info;
    for (std::int16_t selector : {std::int16_t(4), std::int16_t(-1), std::int16_t(100)}) {
        info.selector = selector;
        EXPECT_EQ(glueColorServices(&info), -50);
    }
    EXPECT_TRUE(peer_->requests().empty());
}

TEST_F(GlueSuites, ColorServicesWithASmallRecordEndsTheProcess) {
    closeChannel();
    openChannel(ChannelOptions(), false);
    EXPECT_TRUE(abortedWith(runWorkerChild([] {
        PI::ColorServicesInfo info{};
        info.infoSize = 55;
        glueColorServices(&info);
    })));
    EXPECT_TRUE(logHasAssertion("glueColorServices", "info->infoSize >= (int)sizeof( ColorServicesInfo )"))
        << log_.text();
}

TEST_F(GlueSuites, ChoosingAColourMayWaitLongerThanTheTimeOut) {
    // With no time at all, only the colour picker may wait for its answer.
    RpcSlaveBroker::setTimeoutSeconds(0);
    peer_->setReplyDelay(std::chrono::milliseconds(100));
    peer_->setReply(S2M_ColorServices, M2S_ColorServicesReply, RawRecord(296).bytes());
    PI::ColorServicesInfo info{};
    info.infoSize = sizeof info;
    info.selector = 0;
    EXPECT_EQ(glueColorServices(&info), 0);
    EXPECT_NE(log_.text().find("[S]: ... ignoring timeout ...\n"), std::string::npos);

    info.selector = 1;
    std::string error;
    try {
        glueColorServices(&info);
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "RpcSlaveBroker: Timeout");
    // The late answer is still taken by the peer's thread; give it back its
    // time before the channel closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// ---- members not implemented ------------------------------------------------------------

enum class Family { Suite, Control, HandleSuite };

struct EndingCase {
    const char* name;
    Family family;
    std::function<void()> call;
};

TEST_F(GlueChannelTest, MembersNotImplementedEndTheProcessWithTheirLine) {
    using namespace PI;
    PSActionDescriptorProcs* ad = glueActionDescriptorSuite();
    PSActionReferenceProcs* ar = glueActionReferenceSuite();
    PSActionControlProcs* ac = glueActionControlSuite();
    const PIActionDescriptor d = nullptr;
    const PIActionReference r = nullptr;
    const std::vector<EndingCase> cases = {
        {"glueGetType", Family::Suite, [=] { ad->GetType(d, 0, nullptr); }},
        {"glueGetKey", Family::Suite, [=] { ad->GetKey(d, 0, nullptr); }},
        {"glueGetCount", Family::Suite, [=] { ad->GetCount(d, nullptr); }},
        {"glueIsEqual", Family::Suite, [=] { ad->IsEqual(d, d, nullptr); }},
        {"glueErase", Family::Suite, [=] { ad->Erase(d, 0); }},
        {"glueClear", Family::Suite, [=] { ad->Clear(d); }},
        {"gluePutList", Family::Suite, [=] { ad->PutList(d, 0, nullptr); }},
        {"gluePutObject", Family::Suite, [=] { ad->PutObject(d, 0, 0, d); }},
        {"gluePutGlobalObject", Family::Suite, [=] { ad->PutGlobalObject(d, 0, 0, d); }},
        {"gluePutReference", Family::Suite, [=] { ad->PutReference(d, 0, r); }},
        {"gluePutClass", Family::Suite, [=] { ad->PutClass(d, 0, 0); }},
        {"gluePutGlobalClass", Family::Suite, [=] { ad->PutGlobalClass(d, 0, 0); }},
        {"gluePutAlias", Family::Suite, [=] { ad->PutAlias(d, 0, nullptr); }},
        {"glueGetUnitFloat", Family::Suite, [=] { ad->GetUnitFloat(d, 0, nullptr, nullptr); }},
        {"glueGetBoolean", Family::Suite, [=] { ad->GetBoolean(d, 0, nullptr); }},
        {"glueGetList", Family::Suite, [=] { ad->GetList(d, 0, nullptr); }},
        {"glueGetObject", Family::Suite, [=] { ad->GetObject(d, 0, nullptr, nullptr); }},
        {"glueGetGlobalObject", Family::Suite, [=] { ad->GetGlobalObject(d, 0, nullptr, nullptr); }},
        {"glueGetReference", Family::Suite, [=] { ad->GetReference(d, 0, nullptr); }},
        {"glueGetClass", Family::Suite, [=] { ad->GetClass(d, 0, nullptr); }},
        {"glueGetGlobalClass", Family::Suite, [=] { ad->GetGlobalClass(d, 0, nullptr); }},
        {"glueGetAlias", Family::Suite, [=] { ad->GetAlias(d, 0, nullptr); }},
        {"glueHasKeys", Family::Suite, [=] { ad->HasKeys(d, nullptr, nullptr); }},
        {"gluePutIntegers", Family::Suite, [=] { ad->PutIntegers(d, 0, 0, nullptr); }},
        {"glueGetIntegers", Family::Suite, [=] { ad->GetIntegers(d, 0, 0, nullptr); }},
        {"glueAsHandle", Family::Suite, [=] { ad->AsHandle(d, nullptr); }},
        {"glueHandleToDescriptor", Family::Suite, [=] { ad->HandleToDescriptor(nullptr, nullptr); }},
        {"gluePutZString", Family::Suite, [=] { ad->PutZString(d, 0, nullptr); }},
        {"gluePutData", Family::Suite, [=] { ad->PutData(d, 0, 0, nullptr); }},
        {"glueGetDataLength", Family::Suite, [=] { ad->GetDataLength(d, 0, nullptr); }},
        {"glueGetData", Family::Suite, [=] { ad->GetData(d, 0, nullptr); }},
        {"gluePutInteger64", Family::Suite, [=] { ad->PutInteger64(d, 0, 0); }},
        {"glueGetInteger64", Family::Suite, [=] { ad->GetInteger64(d, 0, nullptr); }},
        {"glueMakeWithClass", Family::Suite, [=] { ad->MakeWithClass(0, nullptr); }},
        {"glueGetDescriptorClass", Family::Suite, [=] { ad->GetDescriptorClass(d, nullptr); }},
        {"glueGetForm", Family::Suite, [=] { ar->GetForm(r, nullptr); }},
        {"glueGetDesiredClass", Family::Suite, [=] { ar->GetDesiredClass(r, nullptr); }},
        {"gluePutName", Family::Suite, [=] { ar->PutName(r, 0, nullptr); }},
        {"gluePutIdentifier", Family::Suite, [=] { ar->PutIdentifier(r, 0, 0); }},
        {"gluePutOffset", Family::Suite, [=] { ar->PutOffset(r, 0, 0); }},
        {"gluePutClass", Family::Suite, [=] { ar->PutClass(r, 0); }},
        {"glueGetNameLength", Family::Suite, [=] { ar->GetNameLength(r, nullptr); }},
        {"glueGetName", Family::Suite, [=] { ar->GetName(r, nullptr, 0); }},
        {"glueGetIndex", Family::Suite, [=] { ar->GetIndex(r, nullptr); }},
        {"glueGetIdentifier", Family::Suite, [=] { ar->GetIdentifier(r, nullptr); }},
        {"glueGetOffset", Family::Suite, [=] { ar->GetOffset(r, nullptr); }},
        {"glueGetEnumerated", Family::Suite, [=] { ar->GetEnumerated(r, nullptr, nullptr); }},
        {"glueGetProperty", Family::Suite, [=] { ar->GetProperty(r, nullptr); }},
        {"glueGetContainer", Family::Suite, [=] { ar->GetContainer(r, nullptr); }},
        {"gluePutNameZString", Family::Suite, [=] { ar->PutNameZString(r, 0, nullptr); }},
        {"glueGetNameZString", Family::Suite, [=] { ar->GetNameZString(r, nullptr); }},
        {"glueTypeIDToStringID", Family::Control, [=] { ac->TypeIDToStringID(0, nullptr, 0); }},
        {"glueAddNotify", Family::Control, [=] { ac->AddNotify(nullptr, 0, nullptr, nullptr); }},
        {"glueRemoveNotify", Family::Control, [=] { ac->RemoveNotify(nullptr, 0); }},
        {"glueMakeStringAlias", Family::Control, [=] { ac->MakeStringAlias(nullptr, nullptr); }},
        {"glueRecoverSpace2", Family::HandleSuite, [] { glueHandleSuite()->RecoverSpace(10); }},
    };
    ASSERT_EQ(cases.size(), 56u);
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = log_.text().size();
        EXPECT_TRUE(abortedWith(runInChild(c.call)));
        const std::string added = log_.text().substr(before);
        const std::string name = c.name;
        switch (c.family) {
        case Family::Suite:
            EXPECT_EQ(added.rfind("[S]: RPC/GlueAPI,", 0), 0u) << added;
            EXPECT_NE(added.find(": " + name + " - NOT IMPLEMENTED!!!\n"), std::string::npos) << added;
            break;
        case Family::Control:
            EXPECT_EQ(added.rfind("[S]: > " + name + ", ", 0), 0u) << added;
            EXPECT_NE(added.find(" -- NOT IMPLEMENTED!! \n"), std::string::npos) << added;
            break;
        case Family::HandleSuite:
            EXPECT_EQ(added.rfind("[S]:  *** [PSHandleSuite2] glueRecoverSpace2 - NOT IMPLEMENTED YET ***\n", 0), 0u)
                << added;
            break;
        }
        EXPECT_NE(added.find("[S]: ASSERTION FAILED: RPC/GlueAPI:"), std::string::npos) << added;
        EXPECT_NE(added.find(assertionLine(name, "false")), std::string::npos) << added;
    }
}

TEST_F(GlueChannelTest, MembersNotImplementedThrowAfterTheirAlert) {
    using namespace PI;
    openChannel();
    initFilterRecord(packedRecord(10, 10, 3, 3));
    PackedFilterRecord p = packedRecord(10, 10, 3, 3);
    p.hasImageServices = p.hasChannelPorts = 1;
    initFilterRecord(p);
    FilterRecord& fr = workerFilterRecord();
    ImageServicesProcs* is = fr.imageServicesProcs;
    ChannelPortProcs* cp = fr.channelPortProcs;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"glueProcessEvent", [&] { fr.processEvent(nullptr); }},
        {"glueDisplayPixels", [&] { fr.displayPixels(nullptr, nullptr, 0, 0, nullptr); }},
        {"glueSPUndefined", [] { glueBasicSuite()->Undefined(); }},
        {"glueReserveSpaceProc", [&] { fr.bufferProcs->reserveProc(10); }},
        {"glueInterpolate1D", [=] { is->interpolate1DProc(nullptr, nullptr, nullptr, nullptr, 0); }},
        {"glueInterpolate2D", [=] { is->interpolate2DProc(nullptr, nullptr, nullptr, nullptr, 0); }},
        {"glueInterpolate1DMulti", [=] { is->interpolate1DMultiProc(nullptr, nullptr, nullptr, nullptr, 0); }},
        {"glueInterpolate2DMulti", [=] { is->interpolate2DMultiProc(nullptr, nullptr, nullptr, nullptr, 0); }},
        {"glueInterpolate1DMulti32", [=] { is->interpolate1DMulti32Proc(nullptr, nullptr, nullptr, nullptr, 0); }},
        {"glueInterpolate2DMulti32", [=] { is->interpolate2DMulti32Proc(nullptr, nullptr, nullptr, nullptr, 0); }},
        {"glueReadPixels", [=] { cp->readPixelsProc(nullptr, nullptr, nullptr, nullptr, nullptr); }},
        {"glueWriteBasePixels", [=] { cp->writeBasePixelsProc(nullptr, nullptr, nullptr); }},
        {"glueReadPortForWritePort", [=] { cp->readPortForWritePortProc(nullptr, nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::string what;
        try {
            c.second();
        } catch (const not_implemented& e) {
            what = e.what();
        }
        EXPECT_EQ(what, c.first);
        EXPECT_NE(log_.text().find(std::string("Not implemented: ") + c.first + "\n"), std::string::npos);
    }
    EXPECT_TRUE(peer_->requests().empty());
}

} // namespace
