// The scripting descriptor: the master turns the host's descriptor into the
// INFO text of a property tree (one child "z" per item, with its value "v",
// key "n", type "t" and flags "f") and back. This file moves that text in
// both directions and serves the host interface's read and write descriptor
// procedures from the trees.

#include "RPC/GlueInternal.h"

// The property tree's value translators trip a known false alarm of the
// optimiser (an optional's storage "may be used uninitialized").
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include "app/ParamTree.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;
using boost::property_tree::ptree;

namespace {

// Process-wide state (none at start).
std::unique_ptr<ptree> r_parameters;
// The read position: none, or an item of the read tree (its end once the
// items are exhausted).
std::optional<ptree::iterator> r_parameters_iterator;
std::unique_ptr<std::string> cur_text;
std::unique_ptr<ptree> w_parameters;

constexpr PI::DescType TypeLong = 0x6C6F6E67;  // 'long'
constexpr PI::DescType TypeDouble = 0x646F7562;  // 'doub'
constexpr PI::DescType TypeBool = 0x626F6F6C;  // 'bool'
constexpr PI::DescType TypeText = 0x54455854;  // 'TEXT'
constexpr PI::DescType TypeEnum = 0x656E756D;  // 'enum'

template <class Pointer>
Pointer pseudo(std::uint64_t value) {
    return glueAddressToPointer<Pointer>(value);
}

} // namespace

namespace Detail {

std::unique_ptr<std::string>& curText() {
    return cur_text;
}

void resetDescriptorState() {
    releaseDescriptorCache();
}

} // namespace Detail

// ---- the text in both directions ------------------------------------------------

bool read_parameters_from_host(ptree& tree) {
    RpcSlaveBroker::send_message(S2M_ReadParameters, nullptr, 0);
    const TextLengthMsg answer = loadReply<TextLengthMsg>();
    const std::uint32_t length = answer.length;
    // The length is the master's: nothing is allocated beyond one stream.
    if (length > RpcMsgPad::MaxDataStreamSize)
        RPC::raiseHostFailure(RPC::HostFailure::DataStreamTooLarge);

    RpcSlaveBroker::send_message(S2M_NextDataBlock, nullptr, 0);
    std::vector<char> text(length, '\0');
    RpcSlaveBroker::receive_data_block(text.data(), length);
    return readParametersText(text.data(), text.size(), tree);
}

bool readParametersText(const char* text, std::size_t length, ptree& tree) {
    tree.clear();
    if (length == 0)
        return true;
    // The shared reader of scripting texts refuses directives and nesting
    // too deep for the tree.
    std::string error;
    if (!readParamText(std::string(text, length), tree, error)) {
        rpcLog("read_parameters_from_host : ptree_error caught, %s\n", error.c_str());
        return false;
    }
    rpcLog("read_parameters_from_host : serialized as %d bytes, %d parameters parsed\n", static_cast<int>(length),
           static_cast<int>(tree.size()));
    return true;
}

bool write_parameters_to_host(const ptree& tree) {
    std::string text;
    try {
        std::ostringstream out;
        boost::property_tree::write_info(out, tree, boost::property_tree::info_writer_make_settings(' ', 4));
        text = out.str();
    } catch (const boost::property_tree::ptree_error& e) {
        rpcLog("write_parameters_to_host : ptree_error caught, %s\n", e.what());
        return false;
    }
    rpcLog("write_parameters_to_host : %d parameters serialized into %d bytes\n", static_cast<int>(tree.size()),
           static_cast<int>(text.size()));

    TextLengthMsg msg = makeRecord<TextLengthMsg>();
    msg.length = static_cast<std::uint32_t>(text.size());
    RpcSlaveBroker::send_msg(S2M_WriteParameters, msg);
    if (text.empty()) {
        const char zero = '\0';
        RpcSlaveBroker::send_data_block(&zero, 1);
    } else {
        RpcSlaveBroker::send_data_block(text.data(), static_cast<std::int64_t>(text.size()));
    }
    const DescriptorReplyMsg answer = loadReply<DescriptorReplyMsg>();

    PI::FilterRecord* filterRecord = currentFilterRecord();
    if (filterRecord && filterRecord->descriptorParameters) {
        hostDescriptorHandle() = answer.descriptor;
        filterRecord->descriptorParameters->descriptor = pseudo<PI::PIDescriptorHandle>(SPD_WrittenList);
    }
    return true;
}

void releaseDescriptorCache() {
    r_parameters_iterator.reset();
    r_parameters.reset();
    cur_text.reset();
    w_parameters.reset();
}

const ptree* pendingWriteParameters() {
    return w_parameters.get();
}

void glue_add_prm(PI::DescriptorKeyID key, PI::DescType type, ptree& item) {
    ZELVO_RPC_ASSERT(Unit, w_parameters);
    item.put("n", fourCCToText(key));
    item.put("t", fourCCToText(type));
    item.put("f", 0);
    w_parameters->add_child("z", item);
}

void glueAddTextParam(PI::DescriptorKeyID key, const std::string& text) {
    ptree item;
    item.put("v", text);
    glue_add_prm(key, TypeText, item);
}

// ---- read descriptor procedures -------------------------------------------------

namespace Scripting {
namespace {

using namespace PI;

#define ZELVO_CHECK_READ_TOKEN(d) \
    ZELVO_RPC_ASSERT_TEXT(Unit, (d) == pseudo<PIReadDescriptor>(SPD_Token), "d == PIReadDescriptor( SPD_Token )")
#define ZELVO_CHECK_WRITE_TOKEN(d) \
    ZELVO_RPC_ASSERT_TEXT(Unit, (d) == pseudo<PIWriteDescriptor>(SPD_Token), "d == PIWriteDescriptor( SPD_Token )")

// The current item of the read tree; its absence ends the process.
ptree& currentItem(PIReadDescriptor d) {
    ZELVO_CHECK_READ_TOKEN(d);
    ZELVO_RPC_ASSERT(Unit, r_parameters);
    const bool positioned = r_parameters_iterator && *r_parameters_iterator != r_parameters->end();
    ZELVO_RPC_ASSERT_TEXT(Unit, positioned, "r_parameters_iterator");
    return (*r_parameters_iterator)->second;
}

[[noreturn]] void notImplemented(const char* name, int line) {
    rpcAssertFailed(Unit, line, name, "false");
}

PIReadDescriptor glueOpenReadDescriptor(PIDescriptorHandle d, DescriptorKeyIDArray) {
    ZELVO_RPC_ASSERT_TEXT(Unit, d == pseudo<PIDescriptorHandle>(SPD_ReadedList),
                          "d == PIDescriptorHandle( SPD_ReadedList )");
    if (!r_parameters)
        r_parameters = std::make_unique<ptree>();
    // The host is asked once per run, unless it gave nothing.
    if (r_parameters->empty())
        read_parameters_from_host(*r_parameters);
    r_parameters_iterator.reset();
    return pseudo<PIReadDescriptor>(SPD_Token);
}

OSErr glueCloseReadDescriptor(PIReadDescriptor d) {
    ZELVO_CHECK_READ_TOKEN(d);
    r_parameters_iterator.reset();
    return NoError;
}

Boolean glueGetKey(PIReadDescriptor d, DescriptorKeyID* key, DescType* type, std::int32_t* flags) {
    ZELVO_CHECK_READ_TOKEN(d);
    ZELVO_RPC_ASSERT(Unit, r_parameters);
    if (!r_parameters_iterator)
        r_parameters_iterator = r_parameters->begin();
    else if (*r_parameters_iterator != r_parameters->end())
        ++*r_parameters_iterator;
    if (*r_parameters_iterator == r_parameters->end())
        return 0;

    const ptree& item = (*r_parameters_iterator)->second;
    const std::string n = item.get<std::string>("n");
    const std::string t = item.get<std::string>("t");
    const std::int32_t f = item.get<std::int32_t>("f");
    if (key)
        *key = code_from_string(n);
    if (type)
        *type = code_from_string(t);
    if (flags)
        *flags = f;
    rpcLog("glueGetKey( %p ) -> %s, %s, %d\n", static_cast<void*>(d), n.c_str(), t.c_str(), f);
    return 1;
}

OSErr glueGetInteger(PIReadDescriptor d, std::int32_t* value) {
    const std::int32_t v = currentItem(d).get<std::int32_t>("v");
    if (value)
        *value = v;
    return NoError;
}

OSErr glueGetFloat(PIReadDescriptor d, double* value) {
    const double v = currentItem(d).get<double>("v");
    if (value)
        *value = v;
    return NoError;
}

OSErr glueGetBoolean(PIReadDescriptor d, Boolean* value) {
    const int v = currentItem(d).get<int>("v");
    if (value)
        *value = static_cast<Boolean>(v);
    return NoError;
}

OSErr glueGetEnumerated(PIReadDescriptor d, DescriptorEnumID* value) {
    const DescriptorEnumID v = currentItem(d).get<DescriptorEnumID>("v");
    if (value)
        *value = v;
    return NoError;
}

OSErr glueGetText(PIReadDescriptor d, Handle* text) {
    const std::string v = currentItem(d).get<std::string>("v");
    if (text)
        *text = pseudo<Handle>(SPD_TextHandle);
    if (!cur_text)
        cur_text = std::make_unique<std::string>();
    *cur_text = v;
    return NoError;
}

OSErr glueGetString(PIReadDescriptor d, Str255* text) {
    const std::string v = currentItem(d).get<std::string>("v");
    if (text) {
        const std::size_t length = std::min<std::size_t>(v.size(), 255);
        (*text)[0] = static_cast<unsigned char>(length);
        std::memcpy(*text + 1, v.data(), length);
    }
    return NoError;
}

OSErr glueGetPinnedInteger(PIReadDescriptor d, std::int32_t minimum, std::int32_t maximum, std::int32_t* value) {
    const std::int32_t read = currentItem(d).get<std::int32_t>("v");
    std::int32_t v = read;
    if (v < minimum)
        v = minimum;
    if (v > maximum)
        v = maximum;
    if (value)
        *value = v;
    rpcLog("glueGetPinnedInteger( %p, %d, %d ) -> [%d] %d\n", static_cast<void*>(d), minimum, maximum, read, v);
    return NoError;
}

OSErr glueGetPinnedFloat(PIReadDescriptor d, const double* minimum, const double* maximum, double* value) {
    const double read = currentItem(d).get<double>("v");
    double v = read;
    if (minimum && v < *minimum)
        v = *minimum;
    if (maximum && v > *maximum)
        v = *maximum;
    if (value)
        *value = v;
    rpcLog("glueGetPinnedFloat( %p ) -> [%g] %g\n", static_cast<void*>(d), read, v);
    return NoError;
}

OSErr glueGetUnitFloat(PIReadDescriptor, DescriptorUnitID*, double*) {
    notImplemented("glueGetUnitFloat", __LINE__);
}
// The pinned unit float is served as the unit float: not at all.
OSErr glueGetPinnedUnitFloat(PIReadDescriptor, const double*, const double*, DescriptorUnitID*, double*) {
    notImplemented("glueGetUnitFloat", __LINE__);
}
OSErr glueGetAlias(PIReadDescriptor, Handle*) {
    notImplemented("glueGetAlias", __LINE__);
}
OSErr glueGetClass(PIReadDescriptor, DescType*) {
    notImplemented("glueGetClass", __LINE__);
}
OSErr glueGetSimpleReference(PIReadDescriptor, PIDescriptorSimpleReference*) {
    notImplemented("glueGetSimpleReference", __LINE__);
}
OSErr glueGetObject(PIReadDescriptor, DescType*, PIDescriptorHandle*) {
    notImplemented("glueGetObject", __LINE__);
}
OSErr glueGetCount(PIReadDescriptor, std::uint32_t*) {
    notImplemented("glueGetCount", __LINE__);
}

ReadDescriptorProcs readDescriptorProcs = {
    ReadDescriptorProcs::Version,
    ReadDescriptorProcs::Count,
    glueOpenReadDescriptor,
    glueCloseReadDescriptor,
    glueGetKey,
    glueGetInteger,
    glueGetFloat,
    glueGetUnitFloat,
    glueGetBoolean,
    glueGetText,
    glueGetAlias,
    glueGetEnumerated,
    glueGetClass,
    glueGetSimpleReference,
    glueGetObject,
    glueGetCount,
    glueGetString,
    glueGetPinnedInteger,
    glueGetPinnedFloat,
    glueGetPinnedUnitFloat,
};

// ---- write descriptor procedures ------------------------------------------------

void checkWrite(PIWriteDescriptor d) {
    ZELVO_CHECK_WRITE_TOKEN(d);
    ZELVO_RPC_ASSERT(Unit, w_parameters);
}

PIWriteDescriptor glueOpenWriteDescriptor() {
    w_parameters = std::make_unique<ptree>();
    return pseudo<PIWriteDescriptor>(SPD_Token);
}

OSErr glueCloseWriteDescriptor(PIWriteDescriptor d, PIDescriptorHandle* descriptor) {
    checkWrite(d);
    if (descriptor)
        *descriptor = pseudo<PIDescriptorHandle>(SPD_WrittenList);
    return NoError;
}

OSErr gluePutInteger(PIWriteDescriptor d, DescriptorKeyID key, std::int32_t value) {
    checkWrite(d);
    ptree item;
    item.put("v", value);
    glue_add_prm(key, TypeLong, item);
    return NoError;
}

OSErr gluePutFloat(PIWriteDescriptor d, DescriptorKeyID key, const double* value) {
    checkWrite(d);
    ptree item;
    item.put("v", *value);
    glue_add_prm(key, TypeDouble, item);
    return NoError;
}

OSErr gluePutBoolean(PIWriteDescriptor d, DescriptorKeyID key, Boolean value) {
    checkWrite(d);
    ptree item;
    item.put("v", static_cast<int>(static_cast<std::uint8_t>(value)));
    glue_add_prm(key, TypeBool, item);
    return NoError;
}

OSErr gluePutEnumerated(PIWriteDescriptor, DescriptorKeyID key, DescType type, DescriptorEnumID value) {
    ptree item;
    item.put("v", value);
    item.put("e", type);
    glue_add_prm(key, TypeEnum, item);
    return NoError;
}

// The bytes a lock of `handle` gave access to: the host's size of a handle
// the filter already holds locked may have changed since its copy was made.
std::size_t lockedBytes(Handle handle) {
    const std::uint64_t value = gluePointerToAddress(handle);
    if (value == SPD_TextHandle)
        return cur_text ? cur_text->size() : 0;
    for (const LockedHandleInfo& entry : lockedHandles()) {
        if (entry.handle == value)
            return entry.size;
    }
    return 0;
}

OSErr gluePutText(PIWriteDescriptor d, DescriptorKeyID key, Handle text) {
    checkWrite(d);
    const std::int32_t size = glueGetPIHandleSize(text);
    const char* bytes = glueLockPIHandle(text, 0);
    const std::size_t length =
        std::min(static_cast<std::size_t>(std::max<std::int32_t>(size, 0)), lockedBytes(text));
    glueAddTextParam(key, std::string(bytes, length));
    glueUnlockPIHandle(text);
    return NoError;
}

OSErr gluePutString(PIWriteDescriptor d, DescriptorKeyID key, const unsigned char* text) {
    checkWrite(d);
    glueAddTextParam(key, std::string(reinterpret_cast<const char*>(text) + 1, text[0]));
    return NoError;
}

OSErr gluePutUnitFloat(PIWriteDescriptor, DescriptorKeyID, DescriptorUnitID, const double*) {
    notImplemented("gluePutUnitFloat", __LINE__);
}
OSErr gluePutAlias(PIWriteDescriptor, DescriptorKeyID, Handle) {
    notImplemented("gluePutAlias", __LINE__);
}
OSErr gluePutClass(PIWriteDescriptor, DescriptorKeyID, DescType) {
    notImplemented("gluePutClass", __LINE__);
}
OSErr gluePutSimpleReference(PIWriteDescriptor, DescriptorKeyID, const PIDescriptorSimpleReference*) {
    notImplemented("gluePutSimpleReference", __LINE__);
}
OSErr gluePutObject(PIWriteDescriptor, DescriptorKeyID, DescType, PIDescriptorHandle) {
    notImplemented("gluePutObject", __LINE__);
}
OSErr gluePutCount(PIWriteDescriptor, DescriptorKeyID, std::uint32_t) {
    notImplemented("gluePutCount", __LINE__);
}
OSErr gluePutScopedClass(PIWriteDescriptor, DescriptorKeyID, DescType) {
    notImplemented("gluePutScopedClass", __LINE__);
}
OSErr gluePutScopedObject(PIWriteDescriptor, DescriptorKeyID, DescType, PIDescriptorHandle) {
    notImplemented("gluePutScopedObject", __LINE__);
}

#undef ZELVO_CHECK_READ_TOKEN
#undef ZELVO_CHECK_WRITE_TOKEN

WriteDescriptorProcs writeDescriptorProcs = {
    WriteDescriptorProcs::Version,
    WriteDescriptorProcs::Count,
    glueOpenWriteDescriptor,
    glueCloseWriteDescriptor,
    gluePutInteger,
    gluePutFloat,
    gluePutUnitFloat,
    gluePutBoolean,
    gluePutText,
    gluePutAlias,
    gluePutEnumerated,
    gluePutClass,
    gluePutSimpleReference,
    gluePutObject,
    gluePutCount,
    gluePutString,
    gluePutScopedClass,
    gluePutScopedObject,
};

} // namespace
} // namespace Scripting

PI::ReadDescriptorProcs* glueReadDescriptorProcs() {
    return &Scripting::readDescriptorProcs;
}

PI::WriteDescriptorProcs* glueWriteDescriptorProcs() {
    return &Scripting::writeDescriptorProcs;
}

} // namespace Glue
} // namespace Zelvo
