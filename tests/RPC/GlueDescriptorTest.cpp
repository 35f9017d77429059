// The scripting descriptor: the INFO text of the parameter tree in both
// directions, and the read and write descriptor procedures over the trees.

#include "GlueTestSupport.h"

// A known false alarm of the optimiser in the property tree's translators.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using boost::property_tree::ptree;
using Zelvo::TestHost::ChannelOptions;
using Zelvo::TestHost::PeerRequest;

namespace {

// Packs four characters into a number with the first in the highest byte: "Amnt" is 0x416D6E74.
// The array type takes only literals of four characters plus the terminating zero, and the casts
// to an unsigned byte keep a negative char from spreading its sign over the higher bytes.
constexpr std::uint32_t code(const char (&c)[5]) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}

// Three items in the form the layer reads: value, name, type and flags under the key z. They cover
// a whole number, a fraction and a text whose space needs quotes. Several tests rely on the first
// value being 5 and the last "two words".
const std::string ThreeItems =
    "z\n{\n    v 5\n    n Amnt\n    t long\n    f 0\n}\n"
    "z\n{\n    v 2.5\n    n Rds_\n    t doub\n    f 0\n}\n"
    "z\n{\n    v \"two words\"\n    n Nm__\n    t TEXT\n    f 0\n}\n";

// Writes with four spaces per level, the form the layer's own output is compared with byte for
// byte.
std::string infoText(const ptree& tree) {
    std::ostringstream out;
    boost::property_tree::write_info(out, tree, boost::property_tree::info_writer_make_settings(' ', 4));
    return out.str();
}

// Reads with the library directly, so expectations do not depend on the code under test. Malformed
// text throws here.
ptree parseInfo(const std::string& text) {
    ptree tree;
    std::istringstream in(text);
    boost::property_tree::read_info(in, tree);
    return tree;
}

// Keeps the order of the children, so a comparison checks the order of the fields and that no
// further one is there.
std::vector<std::string> childKeys(const ptree& item) {
    std::vector<std::string> keys;
    for (const auto& child : item)
        keys.push_back(child.first);
    return keys;
}

// Gives each test an open channel to the peer that plays the host, a filter record that carries a
// descriptor, and the two procedure tables. The tests set the peer's text, call through the tables
// and then check the requests that arrived, the log and the peer's error text.
class GlueDescriptor : public GlueChannelTest {
protected:
    void SetUp() override {
        GlueChannelTest::SetUp();
        openChannel();
        PackedFilterRecord p = packedRecord(10, 10, 3, 3);
        // Without this flag the record has no descriptor parameters at all; one test clears it on
        // purpose to see that case.
        p.hasDescriptorParameters = 1;
        p.descriptor = 0x1111;
        initFilterRecord(p);
        read_ = glueReadDescriptorProcs();
        write_ = glueWriteDescriptorProcs();
    }

    // The list is named by the SPD_ReadedList marker and not by the host's descriptor value:
    // opening with 0x1111 ends the process, as a later test shows. Opening alone selects no item;
    // getKeyProc has to come first.
    PI::PIReadDescriptor openRead() {
        return read_->openReadDescriptorProc(glueAddressToPointer<PI::PIDescriptorHandle>(SPD_ReadedList), nullptr);
    }

    PI::ReadDescriptorProcs* read_ = nullptr;
    PI::WriteDescriptorProcs* write_ = nullptr;
};

// ---- the text in both directions --------------------------------------------------

TEST_F(GlueDescriptor, ThreeItemsOfTheHostBecomeThreeChildren) {
    peer_->setScriptText(ThreeItems);
    ptree tree;
    // A child and root data from before, to show that reading replaces the tree and does not add
    // to it.
    tree.put("old", 1);
    tree.data() = "stale";
    ASSERT_TRUE(read_parameters_from_host(tree));
    EXPECT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree.data(), "");
    EXPECT_EQ(tree.count("old"), 0u);
    EXPECT_EQ(tree.front().second.get<int>("v"), 5);
    EXPECT_EQ(tree.back().second.get<std::string>("v"), "two words");
    const std::vector<PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].id, S2M_ReadParameters);
    // The request carries no data of its own; the text comes back in the answer.
    EXPECT_TRUE(r[0].record.empty());
    EXPECT_NE(log_.text().find("[S]: read_parameters_from_host : serialized as " +
                               std::to_string(ThreeItems.size()) + " bytes, 3 parameters parsed\n"),
              std::string::npos);
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueDescriptor, MalformedTextGivesFalseAndTheLogLine) {
    // The closing brace is missing, so the parser's error must come back as false and a log line,
    // not as an exception.
    peer_->setScriptText("z\n{\n    v 5\n");
    ptree tree;
    EXPECT_FALSE(read_parameters_from_host(tree));
    EXPECT_NE(log_.text().find("[S]: read_parameters_from_host : ptree_error caught, "), std::string::npos);
    EXPECT_EQ(peer_->error(), "");
}

// Texts the property-tree reader would take but the host must not give: a
// directive that opens a file of this machine, and nesting so deep that the
// tree cannot even be destroyed (hundreds of thousands of "a {" lines,
// balanced or not, well within one block).
TEST_F(GlueDescriptor, DirectivesAndDeepNestingAreRefused) {
    // The process number keeps test runs at the same time from using one file.
    const std::string included =
        (std::filesystem::temp_directory_path() / ("zelvo-include-" + std::to_string(::getpid()) + ".info"))
            .string();
    {
        // The file holds valid items. If the directive were followed, the read would succeed with
        // three children, so the false expected below shows that it was not.
        std::ofstream out(included);
        out << ThreeItems;
    }
    std::string deep;
    for (int i = 0; i < 60000; ++i)
        deep += "a {\n";
    // This text is well formed, so only its depth can be the reason to refuse it. It has 60000
    // levels in 360000 bytes, while the unbalanced one reaches 200000 levels in 800000 bytes.
    std::string balanced = deep;
    for (int i = 0; i < 60000; ++i)
        balanced += "}\n";
    std::string unbalanced;
    for (int i = 0; i < 200000; ++i)
        unbalanced += "a {\n";

    // The second case puts the directive behind valid items and indents it, so a check of the
    // start of the text or of the line would not be enough.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"include", "#include \"" + included + "\"\n"},
        {"include after an item", ThreeItems + "  #include \"" + included + "\"\n"},
        {"unbalanced nesting", unbalanced},
        {"balanced nesting", balanced},
    };
    // The loop must go by reference, since the count expected below is worked out from the address
    // of the case within the vector.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        peer_->setScriptText(c.second);
        ptree tree;
        tree.put("old", 1);
        EXPECT_FALSE(read_parameters_from_host(tree));
        // The old child is gone as well: a refused text leaves an empty tree, not the previous
        // one.
        EXPECT_TRUE(tree.empty());
        // The log grows over the cases, so the line must have appeared once after the first case
        // and four times after the last. This also catches a case that logs it twice.
        EXPECT_EQ(countOf(log_.text(), "[S]: read_parameters_from_host : ptree_error caught, "),
                  static_cast<std::size_t>(&c - cases.data() + 1));
    }
    std::filesystem::remove(included);
    EXPECT_EQ(peer_->error(), "");

    // A few levels more than an item has are still read.
    peer_->setScriptText("z\n{\n    o\n    {\n        v 1\n    }\n}\n");
    ptree tree;
    EXPECT_TRUE(read_parameters_from_host(tree));
    EXPECT_EQ(tree.get<int>("z.o.v"), 1);
}

TEST_F(GlueDescriptor, EmptyTextGivesAnEmptyTreeAndNoKey) {
    peer_->setScriptText("");
    ptree tree;
    tree.put("x", 1);
    EXPECT_TRUE(read_parameters_from_host(tree));
    EXPECT_TRUE(tree.empty());

    const PI::PIReadDescriptor token = openRead();
    EXPECT_EQ(token, glueAddressToPointer<PI::PIReadDescriptor>(SPD_Token));
    PI::DescriptorKeyID key = 0;
    // An open list without items is a normal state: the procedure answers 0 for no key and the
    // process goes on.
    EXPECT_EQ(read_->getKeyProc(token, &key, nullptr, nullptr), 0);
    EXPECT_EQ(read_->closeReadDescriptorProc(token), 0);
    // While the host gives nothing, every open asks again.
    openRead();
    // One request from the direct read and one from each of the two opens.
    EXPECT_EQ(peer_->count(S2M_ReadParameters), 3u);
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueDescriptor, WritingAnEmptyTreeSendsLengthZeroAndOneByte) {
    ASSERT_TRUE(write_parameters_to_host(ptree()));
    const std::vector<PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].id, S2M_WriteParameters);
    // The record is two numbers of four bytes: its own size, 8, and the length of the text, 0.
    EXPECT_EQ(r[0].record.size(), 8u);
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 0), 8u);
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 4), 0u);
    // The stream still carries one zero byte although the announced length is 0.
    EXPECT_EQ(r[0].stream, std::vector<unsigned char>(1, 0));
    EXPECT_NE(log_.text().find("[S]: write_parameters_to_host : 0 parameters serialized into 0 bytes\n"),
              std::string::npos);
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueDescriptor, WrittenTextIsInfoAndTheHostsNewDescriptorIsKept) {
    // The peer hands out this value when it receives the parameters, and the layer has to remember
    // it.
    peer_->setNewDescriptor(0xFEEDull);
    const ptree tree = parseInfo(ThreeItems);
    ASSERT_TRUE(write_parameters_to_host(tree));
    const std::string text = peer_->writtenText();
    EXPECT_EQ(text, infoText(tree));
    EXPECT_NE(text.find("\n    v 5\n"), std::string::npos) << text;  // four spaces per level
    // Reading the text back gives an equal tree, so nothing is lost in quoting or in the numbers.
    EXPECT_EQ(parseInfo(text), tree);
    const std::vector<PeerRequest> r = peer_->requests();
    ASSERT_EQ(r.size(), 1u);
    // The length counts the text alone, and the stream is exactly as long: no terminating zero
    // follows a text that is not empty.
    EXPECT_EQ(rawAt<std::uint32_t>(r[0].record, 4), text.size());
    EXPECT_EQ(r[0].stream.size(), text.size());

    // Two values are kept apart: the host's own handle stays inside the layer, while the filter
    // sees the SPD_WrittenList marker in its record.
    EXPECT_EQ(hostDescriptorHandle(), 0xFEEDull);
    EXPECT_EQ(workerFilterRecord().descriptorParameters->descriptor,
              glueAddressToPointer<PI::PIDescriptorHandle>(SPD_WrittenList));
    // And it goes back in the selector's answer.
    FilterReturnMsg reply = makeRecord<FilterReturnMsg>();
    storeRecordChanges(reply);
    EXPECT_EQ(reply.changes.descriptor, 0xFEEDull);

    // Without descriptor parameters the record keeps what it had.
    initFilterRecord(packedRecord(10, 10, 3, 3));
    // The write itself works without descriptor parameters. The host's handle is still the earlier
    // one, and the record does not gain a descriptor block.
    ASSERT_TRUE(write_parameters_to_host(tree));
    EXPECT_EQ(hostDescriptorHandle(), 0xFEEDull);
    EXPECT_EQ(workerFilterRecord().descriptorParameters, nullptr);
}

// ---- read descriptor procedures ---------------------------------------------------------

TEST_F(GlueDescriptor, ReadProceduresWalkTheItems) {
    // Longer than the 255 characters a Str255 can hold, to show how getStringProc cuts it.
    const std::string longText(300, 'L');
    ptree tree = parseInfo(ThreeItems);
    ptree flag;
    flag.put("v", 1);
    flag.put("n", "Flg_");
    flag.put("t", "bool");
    flag.put("f", 0);
    tree.add_child("z", flag);
    ptree choice;
    // An enumeration stores its value under v and its type under e, both as plain numbers.
    choice.put("v", code("ijkl"));
    choice.put("e", code("efgh"));
    // A name may also be written as a hexadecimal number; this one must come back as key 1.
    choice.put("n", "0x00000001");
    choice.put("t", "enum");
    choice.put("f", 7);
    tree.add_child("z", choice);
    ptree text;
    text.put("v", longText);
    text.put("n", "Txt_");
    text.put("t", "TEXT");
    text.put("f", 0);
    tree.add_child("z", text);
    peer_->setScriptText(infoText(tree));

    EXPECT_EQ(read_->readDescriptorProcsVersion, 0);
    EXPECT_EQ(read_->numReadDescriptorProcs, 18);
    const PI::PIReadDescriptor token = openRead();
    ASSERT_EQ(token, glueAddressToPointer<PI::PIReadDescriptor>(SPD_Token));
    PI::DescriptorKeyID key = 0;
    PI::DescType type = 0;
    std::int32_t flags = -1;

    // getKeyProc moves to the next item and describes it. The value procedures read that item
    // without moving on, so one value can be fetched several times, as the three integer calls
    // below do.
    ASSERT_EQ(read_->getKeyProc(token, &key, &type, &flags), 1);
    EXPECT_EQ(key, code("Amnt"));
    EXPECT_EQ(type, code("long"));
    EXPECT_EQ(flags, 0);
    std::int32_t i = 0;
    EXPECT_EQ(read_->getIntegerProc(token, &i), 0);
    EXPECT_EQ(i, 5);
    // The stored 5 is moved into the range asked for: 7 for 7 to 9, and 3 for 0 to 3. The result
    // code stays 0 although the value was changed.
    EXPECT_EQ(read_->getPinnedIntegerProc(token, 7, 9, &i), 0);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(read_->getPinnedIntegerProc(token, 0, 3, &i), 0);
    EXPECT_EQ(i, 3);

    // An output the caller does not want may be null, as the flags are here.
    ASSERT_EQ(read_->getKeyProc(token, &key, &type, nullptr), 1);
    EXPECT_EQ(type, code("doub"));
    double f = 0;
    EXPECT_EQ(read_->getFloatProc(token, &f), 0);
    EXPECT_EQ(f, 2.5);
    const double low = 3.0, high = 4.0;
    EXPECT_EQ(read_->getPinnedFloatProc(token, &low, &high, &f), 0);
    EXPECT_EQ(f, 3.0);
    // Null bounds mean no limit on that side, so the stored 2.5 comes back unchanged.
    EXPECT_EQ(read_->getPinnedFloatProc(token, nullptr, nullptr, &f), 0);
    EXPECT_EQ(f, 2.5);

    ASSERT_EQ(read_->getKeyProc(token, &key, &type, nullptr), 1);
    EXPECT_EQ(type, code("TEXT"));
    PI::Handle h = nullptr;
    EXPECT_EQ(read_->getTextProc(token, &h), 0);
    EXPECT_EQ(h, glueAddressToPointer<PI::Handle>(SPD_TextHandle));
    // The text is reached through the handle procedures, locally.
    PI::HandleProcs* hp = glueHandleProcs();
    // Nine characters, without a terminating zero in the count.
    EXPECT_EQ(hp->getSizeProc(h), 9);
    EXPECT_EQ(std::string(hp->lockProc(h, 0), 9), "two words");
    hp->unlockProc(h);
    // Growing keeps the text and fills the new bytes with zeros. The lengths given to the string
    // constructors below matter, because the zeros would otherwise end the comparison at nine
    // characters.
    EXPECT_EQ(hp->setSizeProc(h, 12), 0);
    EXPECT_EQ(hp->getSizeProc(h), 12);
    EXPECT_EQ(std::string(hp->lockProc(h, 0), 12), std::string("two words\0\0\0", 12));
    hp->disposeProc(h);

    ASSERT_EQ(read_->getKeyProc(token, &key, &type, nullptr), 1);
    PI::Boolean b = 0;
    EXPECT_EQ(read_->getBooleanProc(token, &b), 0);
    EXPECT_EQ(b, 1);

    ASSERT_EQ(read_->getKeyProc(token, &key, &type, &flags), 1);
    // The name was given as 0x00000001, so the key is the number and not four letters of the text.
    EXPECT_EQ(key, 1u);  // the hexadecimal form
    EXPECT_EQ(flags, 7);
    PI::DescriptorEnumID e = 0;
    EXPECT_EQ(read_->getEnumeratedProc(token, &e), 0);
    EXPECT_EQ(e, code("ijkl"));

    ASSERT_EQ(read_->getKeyProc(token, &key, &type, nullptr), 1);
    PI::Str255 s;
    // A filler that the text does not contain, so a byte the procedure failed to write would show.
    std::memset(s, '#', sizeof s);
    EXPECT_EQ(read_->getStringProc(token, &s), 0);
    // The first byte is the length and 255 characters follow, which fills all 256 bytes. Of the
    // 300 characters in the item, 45 are dropped without an error.
    EXPECT_EQ(s[0], 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s) + 1, 255), std::string(255, 'L'));

    // Asked twice: the end of the list is stable, and a further call neither starts over nor
    // fails.
    EXPECT_EQ(read_->getKeyProc(token, &key, &type, nullptr), 0);
    EXPECT_EQ(read_->getKeyProc(token, &key, &type, nullptr), 0);
    EXPECT_EQ(read_->closeReadDescriptorProc(token), 0);

    // The host was asked once; a new open starts from the first item again.
    const PI::PIReadDescriptor again = openRead();
    ASSERT_EQ(read_->getKeyProc(again, &key, nullptr, nullptr), 1);
    EXPECT_EQ(key, code("Amnt"));
    EXPECT_EQ(peer_->count(S2M_ReadParameters), 1u);
    // No handle message went out for the text handle.
    EXPECT_EQ(peer_->requests().size(), 1u);

    const std::string log = log_.text();
    // The log names the key and type by their letters. The pinned call shows the stored value in
    // brackets and then the one handed out.
    EXPECT_NE(log.find("[S]: glueGetKey( 0x44444488 ) -> Amnt, long, 0\n"), std::string::npos);
    EXPECT_NE(log.find("[S]: glueGetPinnedInteger( 0x44444488, 7, 9 ) -> [5] 7\n"), std::string::npos);
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueDescriptor, ItemWithoutAValueRaisesTheTreesError) {
    peer_->setScriptText("z\n{\n    n Amnt\n    t long\n    f 0\n}\n");
    const PI::PIReadDescriptor token = openRead();
    // Finding the key does not need a value, and all three outputs may be null at once.
    ASSERT_EQ(read_->getKeyProc(token, nullptr, nullptr, nullptr), 1);
    std::int32_t v = 0;
    // The property tree's exception reaches the caller as it is; it is not turned into a result
    // code.
    EXPECT_THROW(read_->getIntegerProc(token, &v), boost::property_tree::ptree_error);
}

// ---- write descriptor procedures ----------------------------------------------------------

TEST_F(GlueDescriptor, PutTextTakesNoMoreThanTheLockedCopyHolds) {
    // The filter holds the handle locked (a copy of 4 bytes) and then has the
    // host grow it: the size the host now reports is not what the copy holds.
    const std::uint64_t value = peer_->addHandle({'a', 'b', 'c', 'd'});
    const PI::Handle handle = glueAddressToPointer<PI::Handle>(value);
    // Locking makes the local copy of four bytes. The resize below reaches the host only, so from
    // then on the two sizes differ.
    ASSERT_NE(glueLockPIHandle(handle, 0), nullptr);
    ASSERT_EQ(glueSetPIHandleSize(handle, 4096), 0);
    ASSERT_EQ(glueGetPIHandleSize(handle), 4096);

    const PI::PIWriteDescriptor token = write_->openWriteDescriptorProc();
    // Taking the host's 4096 as the length would read far past the four bytes of the copy, so the
    // text must end where the copy does.
    EXPECT_EQ(write_->putTextProc(token, code("Txt_"), handle), 0);
    const ptree* written = pendingWriteParameters();
    ASSERT_NE(written, nullptr);
    ASSERT_EQ(written->size(), 1u);
    EXPECT_EQ(written->front().second.get<std::string>("v"), "abcd");
    // The filter's own lock remains.
    ASSERT_EQ(lockedHandles().size(), 1u);
    // putTextProc has given back whatever lock it took; one too few here would take the memory
    // away from the filter while it still uses it.
    EXPECT_EQ(lockedHandles()[0].lockCount, 1);
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueDescriptor, WriteProceduresCollectItemsThatReadBack) {
    EXPECT_EQ(write_->writeDescriptorProcsVersion, 0);
    EXPECT_EQ(write_->numWriteDescriptorProcs, 16);
    const std::uint64_t textHandle = peer_->addHandle({'h', 'o', 's', 't', ' ', 't', 'x', 't'});

    const PI::PIWriteDescriptor token = write_->openWriteDescriptorProc();
    ASSERT_EQ(token, glueAddressToPointer<PI::PIWriteDescriptor>(SPD_Token));
    const double real = -0.125;
    // A Pascal string: the first byte is the length 3, and no terminating zero follows.
    const unsigned char pascal[] = {3, 'a', 'b', 'c'};
    EXPECT_EQ(write_->putIntegerProc(token, code("Amnt"), -42), 0);
    EXPECT_EQ(write_->putFloatProc(token, code("Rds_"), &real), 0);
    EXPECT_EQ(write_->putBooleanProc(token, code("Flg_"), 1), 0);
    // The arguments are key, type and value in this order; they end up under n, e and v.
    EXPECT_EQ(write_->putEnumeratedProc(token, code("abcd"), code("efgh"), code("ijkl")), 0);
    EXPECT_EQ(write_->putTextProc(token, code("Txt_"), glueAddressToPointer<PI::Handle>(textHandle)), 0);
    EXPECT_EQ(write_->putStringProc(token, code("Str_"), pascal), 0);
    PI::PIDescriptorHandle closed = nullptr;
    EXPECT_EQ(write_->closeWriteDescriptorProc(token, &closed), 0);
    EXPECT_EQ(closed, glueAddressToPointer<PI::PIDescriptorHandle>(SPD_WrittenList));
    // Disposing of it sends nothing; the text's handle was locked and
    // unlocked through the host.
    peer_->clearRequests();
    glueDisposePIHandle(closed);
    EXPECT_TRUE(peer_->requests().empty());

    // Closing the list does not discard it: the tree stays pending until it is sent or the cache
    // is released.
    const ptree* written = pendingWriteParameters();
    ASSERT_NE(written, nullptr);
    ASSERT_EQ(written->size(), 6u);
    for (const auto& child : *written)
        EXPECT_EQ(child.first, "z");
    auto it = written->begin();
    // The order is part of what is checked, since the text sent to the host lists the fields in
    // it.
    EXPECT_EQ(childKeys(it->second), std::vector<std::string>({"v", "n", "t", "f"}));
    EXPECT_EQ(it->second.get<std::string>("v"), "-42");
    EXPECT_EQ(it->second.get<std::string>("n"), "Amnt");
    EXPECT_EQ(it->second.get<std::string>("t"), "long");
    EXPECT_EQ(it->second.get<std::string>("f"), "0");
    ++it;
    // This fraction has an exact binary form, so it can be compared for equality after passing
    // through text.
    EXPECT_EQ(it->second.get<double>("v"), -0.125);
    EXPECT_EQ(it->second.get<std::string>("t"), "doub");
    ++it;
    EXPECT_EQ(it->second.get<std::string>("v"), "1");
    EXPECT_EQ(it->second.get<std::string>("t"), "bool");
    ++it;
    EXPECT_EQ(childKeys(it->second), std::vector<std::string>({"v", "e", "n", "t", "f"}));
    // Codes used as values are stored in decimal: "ijkl" is 0x696A6B6C, so v holds 1768581996. The
    // key, in contrast, is stored as its letters.
    EXPECT_EQ(it->second.get<std::string>("v"), std::to_string(code("ijkl")));
    EXPECT_EQ(it->second.get<std::string>("e"), std::to_string(code("efgh")));
    EXPECT_EQ(it->second.get<std::string>("n"), "abcd");
    EXPECT_EQ(it->second.get<std::string>("t"), "enum");
    ++it;
    EXPECT_EQ(it->second.get<std::string>("v"), "host txt");
    EXPECT_EQ(it->second.get<std::string>("t"), "TEXT");
    ++it;
    EXPECT_EQ(it->second.get<std::string>("v"), "abc");
    EXPECT_EQ(it->second.get<std::string>("n"), "Str_");

    // What the host receives reads back through the read procedures.
    ASSERT_TRUE(write_parameters_to_host(*written));
    peer_->setScriptText(peer_->writtenText());
    // Drops the lists held on this side, so the open below has to fetch the text from the peer and
    // cannot answer from memory.
    releaseDescriptorCache();
    EXPECT_EQ(pendingWriteParameters(), nullptr);
    initFilterRecord([] {
        PackedFilterRecord p = packedRecord(10, 10, 3, 3);
        p.hasDescriptorParameters = 1;
        p.descriptor = 0x2222;
        return p;
    }());
    const PI::PIReadDescriptor read = openRead();
    PI::DescriptorKeyID key = 0;
    std::int32_t i = 0;
    ASSERT_EQ(read_->getKeyProc(read, &key, nullptr, nullptr), 1);
    EXPECT_EQ(read_->getIntegerProc(read, &i), 0);
    EXPECT_EQ(i, -42);
    double f = 0;
    ASSERT_EQ(read_->getKeyProc(read, &key, nullptr, nullptr), 1);
    EXPECT_EQ(read_->getFloatProc(read, &f), 0);
    EXPECT_EQ(f, -0.125);
    PI::Boolean b = 0;
    ASSERT_EQ(read_->getKeyProc(read, &key, nullptr, nullptr), 1);
    EXPECT_EQ(read_->getBooleanProc(read, &b), 0);
    EXPECT_EQ(b, 1);
    PI::DescriptorEnumID e = 0;
    // The keys come back in the order in which they were put, so the fourth is the enumeration.
    ASSERT_EQ(read_->getKeyProc(read, &key, nullptr, nullptr), 1);
    EXPECT_EQ(key, code("abcd"));
    EXPECT_EQ(read_->getEnumeratedProc(read, &e), 0);
    EXPECT_EQ(e, code("ijkl"));
    EXPECT_EQ(peer_->error(), "");
}

TEST_F(GlueDescriptor, OpeningAnotherWriteDescriptorDropsTheFirstTree) {
    PI::PIWriteDescriptor token = write_->openWriteDescriptorProc();
    write_->putIntegerProc(token, code("Amnt"), 1);
    // The first list was not closed. Opening again starts an empty one, so the integer put before
    // is gone.
    token = write_->openWriteDescriptorProc();
    ASSERT_NE(pendingWriteParameters(), nullptr);
    EXPECT_TRUE(pendingWriteParameters()->empty());
    // This helper takes no token; it adds straight to the pending tree, which must therefore
    // exist.
    glueAddTextParam(code("Nm__"), "x");
    EXPECT_EQ(pendingWriteParameters()->size(), 1u);
    releaseDescriptorCache();
    EXPECT_EQ(pendingWriteParameters(), nullptr);
}

// ---- broken contracts end the process -----------------------------------------------------

struct DescriptorAssertCase {
    const char* name;
    // The function and condition as the assertion writes them to the log, spaces included.
    // Renaming either in the layer means changing it here.
    const char* function;
    const char* condition;
    std::function<void()> call;
};

TEST_F(GlueDescriptor, WrongTokensAndMissingTreesEndTheProcess) {
    peer_->stop();  // children are forked while no other thread runs
    PI::ReadDescriptorProcs* rd = read_;
    PI::WriteDescriptorProcs* wd = write_;
    const PI::PIReadDescriptor readToken = glueAddressToPointer<PI::PIReadDescriptor>(SPD_Token);
    const PI::PIWriteDescriptor writeToken = glueAddressToPointer<PI::PIWriteDescriptor>(SPD_Token);
    // Any value but the real token would do; it is not used as an address in these cases.
    const PI::PIReadDescriptor wrongRead = glueAddressToPointer<PI::PIReadDescriptor>(0x1234);
    const PI::PIWriteDescriptor wrongWrite = glueAddressToPointer<PI::PIWriteDescriptor>(0x1234);
    // No list is opened in this test, so the cases with the right token get past the token check
    // and fail on the missing tree. putEnumeratedProc is given a wrong token and still reports the
    // tree, so no token check comes before it. The pinned unit float reports glueGetUnitFloat, the
    // function that does the work for both.
    const std::vector<DescriptorAssertCase> cases = {
        {"OpenOtherDescriptor", "glueOpenReadDescriptor", "d == PIDescriptorHandle( SPD_ReadedList )",
         [rd] { rd->openReadDescriptorProc(glueAddressToPointer<PI::PIDescriptorHandle>(0x1111), nullptr); }},
        {"CloseWrongToken", "glueCloseReadDescriptor", "d == PIReadDescriptor( SPD_Token )",
         [rd, wrongRead] { rd->closeReadDescriptorProc(wrongRead); }},
        {"GetKeyWithoutTree", "glueGetKey", "r_parameters",
         [rd, readToken] { rd->getKeyProc(readToken, nullptr, nullptr, nullptr); }},
        {"GetIntegerWrongToken", "currentItem", "d == PIReadDescriptor( SPD_Token )",
         [rd, wrongRead] { rd->getIntegerProc(wrongRead, nullptr); }},
        {"GetUnitFloat", "glueGetUnitFloat", "false",
         [rd, readToken] { rd->getUnitFloatProc(readToken, nullptr, nullptr); }},
        {"GetPinnedUnitFloat", "glueGetUnitFloat", "false",
         [rd, readToken] { rd->getPinnedUnitFloatProc(readToken, nullptr, nullptr, nullptr, nullptr); }},
        {"GetCount", "glueGetCount", "false", [rd, readToken] { rd->getCountProc(readToken, nullptr); }},
        {"PutIntegerWithoutTree", "checkWrite", "w_parameters",
         [wd, writeToken] { wd->putIntegerProc(writeToken, 1, 1); }},
        {"PutIntegerWrongToken", "checkWrite", "d == PIWriteDescriptor( SPD_Token )",
         [wd, wrongWrite] { wd->putIntegerProc(wrongWrite, 1, 1); }},
        {"PutEnumeratedWithoutTree", "glue_add_prm", "w_parameters",
         [wd, wrongWrite] { wd->putEnumeratedProc(wrongWrite, 1, 2, 3); }},
        {"PutCount", "gluePutCount", "false", [wd, writeToken] { wd->putCountProc(writeToken, 1, 2); }},
        {"PutScopedObject", "gluePutScopedObject", "false",
         [wd, writeToken] { wd->putScopedObjectProc(writeToken, 1, 2, nullptr); }},
    };
    for (const DescriptorAssertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only what this case adds is searched, so a line left by an earlier case cannot make it
        // pass.
        const std::size_t before = log_.text().size();
        // The call runs in a forked child, so the abort leaves the test alive and the parent's
        // state as it was for the next case.
        EXPECT_TRUE(abortedWith(runInChild(c.call)));
        const std::string added = log_.text().substr(before);
        EXPECT_NE(added.find("[S]: ASSERTION FAILED: RPC/GlueAPI:"), std::string::npos) << added;
        EXPECT_NE(added.find(assertionLine(c.function, c.condition)), std::string::npos) << added;
    }
}

TEST_F(GlueDescriptor, ValueBeforeTheFirstKeyEndsTheProcess) {
    peer_->setScriptText(ThreeItems);
    // Opened while the peer still answers. The child inherits the tree that was read, so the
    // failure comes from the missing position and not from a missing tree.
    const PI::PIReadDescriptor token = openRead();
    peer_->stop();  // nothing more goes to the host
    const std::size_t before = log_.text().size();
    EXPECT_TRUE(abortedWith(runInChild([this, token] {
        std::int32_t v;
        read_->getIntegerProc(token, &v);
    })));
    // No getKeyProc came before, so there is no current item yet, and the assertion names the
    // iterator.
    EXPECT_NE(log_.text().substr(before).find(assertionLine("currentItem", "r_parameters_iterator")),
              std::string::npos);
}

} // namespace
