/*
 * Drives the XML settings store through real files in a temporary folder. One object sets values
 * and writes them in sync() or when it ends, and a second one, constructed with true as its second
 * argument, loads the file, after which keys, value types and status are compared. Writers
 * therefore sit in inner blocks, so that the file is complete before it is read. The text from
 * lastError() belongs to the thread and is replaced by the next load there, so a test reads it
 * before loading another file.
 */
#include "app/SettingsXML.h"
#include "support/SmallDisk.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using Zelvo::SettingsXML;

namespace {

class SettingsXmlTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    QString writeFile(const QString& name, const QByteArray& content) const {
        const QString p = path(name);
        QFile f(p);
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that
        // returns void. The file is closed when f ends, so the caller gets the path of a complete
        // file.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return p;
    }

    static QByteArray readFile(const QString& p) {
        QFile f(p);
        // A file that cannot be opened looks the same as an empty one here, so a test that
        // compares two reads should first make sure that the old content is not empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A new fixture and folder are made for each test, so names such as "bad.xml" can be used
    // again.
    QTemporaryDir dir;
};

} // namespace

TEST_F(SettingsXmlTest, WritesGroupsItemsAndEmptyGroups) {
    const QString file = path("a.presets");
    {
        SettingsXML xml(file);
        xml.setValue("A/x", 5);
        xml.setValue("A/B/y", QString("hi"));
        // The key "@{nil}@" stands for a group without content. It is written as a bare group
        // element with no item, and the reader turns such an element back into this key with an
        // empty string.
        xml.setValue("C/@{nil}@", QString());
    }
    // The output follows key order and not the order of the calls: "A/B/y" sorts before "A/x", so
    // group B precedes the item x, although x was set first.
    EXPECT_EQ(readFile(file), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<Zelvo>\n"
                                         "    <group name=\"A\">\n"
                                         "        <group name=\"B\">\n"
                                         "            <item y=\"hi\"/>\n"
                                         "        </group>\n"
                                         "        <item x=\"5\"/>\n"
                                         "    </group>\n"
                                         "    <group name=\"C\"/>\n"
                                         "</Zelvo>\n"));

    SettingsXML back(file, true);
    EXPECT_EQ(back.status(), QSettings::NoError);
    EXPECT_FALSE(back.isModified());
    EXPECT_EQ(back.allKeys(), (QStringList{"A/B/y", "A/x", "C/@{nil}@"}));
    // The file holds only the text "5", so the reader works out the type from the way the text
    // looks.
    EXPECT_EQ(back.value("A/x").userType(), int(QMetaType::Int));
    EXPECT_EQ(back.value("A/x"), QVariant(5));
    EXPECT_EQ(back.value("A/B/y"), QVariant("hi"));
    EXPECT_EQ(back.value("C/@{nil}@"), QVariant(QString("")));
}

TEST_F(SettingsXmlTest, ValuesRoundTripThroughTheFile) {
    const QString file = path("values.xml");
    {
        SettingsXML xml(file);
        // A leading "@" introduces typed values such as "@Size(1 2)", so a plain string that
        // begins with one is written with the sign doubled.
        xml.setValue("T/home", QString("@home"));
        xml.setValue("T/mail", QString("a@b@c"));
        xml.setValue("T/tenth", 0.1);
        // Written as "3.0", because a bare "3" would come back as an int.
        xml.setValue("T/three", 3.0);
        xml.setValue("T/zero", QString("007"));
        xml.setValue("T/clock", QString("12:30"));
        xml.setValue("T/ver", QString("1.2.3"));
        xml.setValue("T/rect", QRect(1, 2, 3, 4));
        xml.setValue("T/list", QStringList{"p", "q"});
        xml.setValue("T/quote", QString("<\"&'>"));
    }
    const QByteArray text = readFile(file);
    EXPECT_TRUE(text.contains("home=\"@@home\"")) << text.constData();
    EXPECT_TRUE(text.contains("tenth=\"0.1\""));
    EXPECT_TRUE(text.contains("three=\"3.0\""));

    SettingsXML back(file, true);
    ASSERT_EQ(back.status(), QSettings::NoError);
    EXPECT_EQ(back.value("T/home"), QVariant("@home"));
    EXPECT_EQ(back.value("T/mail"), QVariant("a@b@c"));
    EXPECT_EQ(back.value("T/tenth"), QVariant(0.1));
    EXPECT_EQ(back.value("T/three"), QVariant(3.0));
    // Stored as the string "007" but read back as the int 7: text that forms a whole number loses
    // its string type and its leading zeros. "12:30" and "1.2.3" are not numbers and stay strings.
    EXPECT_EQ(back.value("T/zero"), QVariant(7));
    EXPECT_EQ(back.value("T/clock"), QVariant("12:30"));
    EXPECT_EQ(back.value("T/ver"), QVariant("1.2.3"));
    EXPECT_EQ(back.value("T/rect"), QVariant(QRect(1, 2, 3, 4)));
    EXPECT_EQ(back.value("T/list"), QVariant(QStringList{"p", "q"}));
    EXPECT_EQ(back.value("T/quote"), QVariant("<\"&'>"));
}

// Keys at the root, and a key that is also the group of deeper keys, read
// back under their own names.
TEST_F(SettingsXmlTest, RootKeysAndValueGroupsRoundTrip) {
    const QString file = path("nested.xml");
    // "a/b" holds a value and is also the group of "a/b/c" and "a/b/d/e", while "a/bz" merely
    // begins alike. The list is in key order, so it can be compared directly with allKeys().
    const QStringList keys{"a/b", "a/b/c", "a/b/d/e", "a/bz", "top"};
    {
        SettingsXML xml(file);
        for (int i = 0; i < keys.size(); ++i)
            xml.setValue(keys[i], i + 1);
    }
    SettingsXML back(file, true);
    ASSERT_EQ(back.status(), QSettings::NoError);
    EXPECT_EQ(back.allKeys(), keys);
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(back.value(keys[i]), QVariant(i + 1)) << keys[i].toStdString();
}

TEST_F(SettingsXmlTest, ReaderTakesArraysAnyRootAndCaseOfNames) {
    // The reader accepts any root name and any case in element names, and it skips loose text. An
    // unknown element such as "extra" adds nothing to the key, so its item becomes "G/w". Of the
    // last item only the first attribute is taken.
    const QString file = writeFile("in.xml", "<?xml version=\"1.0\"?>\n"
                                             "<Anything>\n"
                                             "  <GROUP name=\"G\">some text\n"
                                             "    <Array name=\"L\" size=\"2\">\n"
                                             "      <aitem idx=\"1\" v=\"a\"/>\n"
                                             "      <AItem idx=\"2\" v=\"7\"/>\n"
                                             "    </Array>\n"
                                             "    <extra><Item w=\"true\"/></extra>\n"
                                             "  </GROUP>\n"
                                             "  <group name=\"E\"><group name=\"F\"/></group>\n"
                                             "  <item r=\"@Size(1 2)\" ignored=\"x\"/>\n"
                                             "</Anything>\n");
    SettingsXML xml(file, true);
    EXPECT_EQ(xml.status(), QSettings::NoError);
    EXPECT_TRUE(SettingsXML::lastError().isEmpty());
    // A group holding an array or values is not marked empty; an empty group
    // inside another marks only itself.
    EXPECT_EQ(xml.allKeys(), (QStringList{"E/F/@{nil}@", "G/L/1/v", "G/L/2/v", "G/w", "r"}));
    // The idx attribute supplies the element number and the other attribute the key and value, so
    // the first aitem becomes "G/L/1/v".
    EXPECT_EQ(xml.value("G/L/1/v"), QVariant("a"));
    EXPECT_EQ(xml.value("G/L/2/v"), QVariant(7));
    EXPECT_EQ(xml.value("G/w"), QVariant(true));
    EXPECT_EQ(xml.value("r"), QVariant(QSize(1, 2)));
}

TEST_F(SettingsXmlTest, ReaderErrors) {
    struct Case {
        const char* body;
        const char* message;
    };
    // Groups need a name and items an attribute. An array needs a name and a size above 0. One
    // that falls short of its size before another array follows is a size error, and a surplus
    // aitem is an item error. Each aitem carries idx and exactly one value.
    const std::vector<Case> cases{
        {"<group name=\"A\">\n<item/>\n</group>", "Expectied Attributes"},
        {"<group/>", "Expectied Attributes"},
        {"<group name=\"\"><item x=\"1\"/></group>", "Expectied Group Name"},
        {"<array size=\"1\"><aitem idx=\"1\" v=\"1\"/></array>", "Expectied Array Name"},
        {"<array name=\"L\" size=\"0\"/>", "Invalid Array Size"},
        {"<array name=\"L\" size=\"x\"/>", "Invalid Array Size"},
        {"<array name=\"L\" size=\"2\"><aitem idx=\"1\" v=\"1\"/></array><array name=\"M\" size=\"1\"/>",
         "Invalid Array Size"},
        {"<array name=\"L\" size=\"1\"><aitem idx=\"1\" v=\"1\"/><aitem idx=\"2\" v=\"2\"/></array>",
         "Invalid Array item"},
        {"<array name=\"L\" size=\"1\"><aitem idx=\"1\" v=\"1\" w=\"2\"/></array>", "Invalid Array item"},
        {"<array name=\"L\" size=\"1\"><aitem idx=\"1\"/></array>", "Invalid Array item"},
    };
    for (const Case& c : cases) {
        const QString file = writeFile("bad.xml", QByteArray("<Zelvo>") + c.body + "</Zelvo>");
        SettingsXML xml(file, true);
        EXPECT_EQ(xml.status(), QSettings::AccessError) << c.body;
        // The comparison stops before the line number, because the position differs from case to
        // case.
        EXPECT_TRUE(SettingsXML::lastError().startsWith(QString("Error[2]: %1 (L: ").arg(c.message)))
            << c.body << " -> " << SettingsXML::lastError().toStdString();
        // The flag must stay clear after a failed load, or the partly read map would be written
        // over the file when the object ends.
        EXPECT_FALSE(xml.isModified());
    }
}

TEST_F(SettingsXmlTest, ErrorTextNamesLineAndColumnAndKeepsValuesReadBefore) {
    const QString file = writeFile("bad.xml", "<Zelvo>\n<group name=\"A\">\n<item x=\"1\"/>\n  <item/>\n</group>\n</Zelvo>\n");
    SettingsXML xml(file, true);
    EXPECT_EQ(xml.status(), QSettings::AccessError);
    EXPECT_EQ(SettingsXML::lastError(), QString("Error[2]: Expectied Attributes (L: 4, C: 9)"));
    EXPECT_EQ(xml.allKeys(), QStringList{"A/x"});

    // A good file on the same thread clears the text.
    SettingsXML good(writeFile("good.xml", "<Zelvo/>"), true);
    EXPECT_EQ(good.status(), QSettings::NoError);
    EXPECT_TRUE(SettingsXML::lastError().isEmpty());
}

TEST_F(SettingsXmlTest, MalformedOrMissingFilesLeaveStatusOne) {
    SettingsXML broken(writeFile("broken.xml", "<Zelvo><group name=\"A\">"), true);
    EXPECT_EQ(broken.status(), QSettings::AccessError);
    // Input that ends inside an open element carries the number 4, while breaches of the layout
    // rules in the tests above carry 2.
    EXPECT_TRUE(SettingsXML::lastError().startsWith("Error[4]: ")) << SettingsXML::lastError().toStdString();

    SettingsXML empty(writeFile("empty.xml", ""), true);
    EXPECT_EQ(empty.status(), QSettings::AccessError);

    SettingsXML missing(path("none.xml"), true);
    EXPECT_EQ(missing.status(), QSettings::AccessError);
    EXPECT_FALSE(missing.hasKeys());
    // Nothing was changed, so nothing is written at the end.
    missing.sync();
    EXPECT_FALSE(QFileInfo::exists(path("none.xml")));
}

TEST_F(SettingsXmlTest, LastErrorIsPerThread) {
    // This leaves an error text on the main thread, which the second thread must neither see nor
    // clear.
    SettingsXML bad(writeFile("bad.xml", "<Zelvo><item/></Zelvo>"), true);
    ASSERT_FALSE(SettingsXML::lastError().isEmpty());
    const QString good = writeFile("good.xml", "<Zelvo/>");
    QString otherBefore, otherAfter;
    std::thread t([&] {
        otherBefore = SettingsXML::lastError();
        SettingsXML xml(good, true);
        otherAfter = SettingsXML::lastError();
    });
    // The thread fills both strings through references, so they may be read only after the join.
    t.join();
    EXPECT_TRUE(otherBefore.isEmpty());
    EXPECT_TRUE(otherAfter.isEmpty());
    EXPECT_FALSE(SettingsXML::lastError().isEmpty());
}

TEST_F(SettingsXmlTest, LoadAddsToTheMapAndSyncWritesOnlyChanges) {
    const QString file = writeFile("in.xml", "<Zelvo><item k=\"1\"/></Zelvo>");
    // Without the second argument the constructor reads no file and just takes the name.
    SettingsXML xml(path("unused.xml"));
    xml.setValue("mine", 2);
    // Loading keeps the keys already in the map, takes over the name of the loaded file and clears
    // the modified flag. "mine" thus counts as unchanged although the file lacks it, and the next
    // sync alone does not write it.
    xml.load(file);
    EXPECT_EQ(xml.fileName(), file);
    EXPECT_EQ(xml.allKeys(), (QStringList{"k", "mine"}));
    EXPECT_FALSE(xml.isModified());

    const QByteArray before = readFile(file);
    xml.sync();  // unchanged since the load: the file stays as it is
    EXPECT_EQ(readFile(file), before);

    // The removal sets the flag again, so this sync writes the whole map, now including "mine", to
    // the loaded file.
    xml.remove("k");
    xml.sync();
    EXPECT_FALSE(xml.isModified());
    SettingsXML back(file, true);
    EXPECT_EQ(back.allKeys(), QStringList{"mine"});
}

TEST_F(SettingsXmlTest, SyncCreatesFoldersAndReportsWriteFailures) {
    // None of the three folders exists yet, so sync() has to create them before it can write the
    // file.
    const QString nested = path("x/y/z/out.presets");
    {
        SettingsXML xml(nested);
        xml.setValue("a", 1);
        xml.sync();
        EXPECT_EQ(xml.status(), QSettings::NoError);
    }
    EXPECT_TRUE(QFileInfo::exists(nested));

    // A folder where the file should be: cannot be opened for writing.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    SettingsXML blocked(path("taken"));
    blocked.setValue("a", 1);
    blocked.sync();
    EXPECT_EQ(blocked.status(), QSettings::AccessError);
    // The flag is cleared even when the write fails, so a caller learns from status(), not from
    // isModified(), that the values did not reach the disk.
    EXPECT_FALSE(blocked.isModified());
    EXPECT_EQ(blocked.value("a"), QVariant(1));  // the map stays in memory

    // A device that takes no data: the failure is reported, not hidden.
    if (QFileInfo::exists("/dev/full")) {
        SettingsXML full("/dev/full");
        // The values alone come to 80,000 characters, more than a small write buffer could hold
        // back.
        for (int i = 0; i < 2000; ++i)
            full.setValue(QString("k/v%1").arg(i), QString(40, QChar('x')));
        full.sync();
        EXPECT_EQ(full.status(), QSettings::AccessError);
    }
}

// A ".presets" file rewritten on a full disk (a small tmpfs) keeps its old
// bytes, and one that is a link is replaced, its target left as it was.
TEST_F(SettingsXmlTest, SyncNeverLeavesTheOldFileDamaged) {
    ZelvoTest::SmallDisk disk(64 * 1024);
    // Where the small disk cannot be mounted the test is skipped with the reason, since without it
    // there is no full disk to write to.
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const QString file = QString::fromStdString(disk.file("old.presets"));
    {
        SettingsXML xml(file);
        for (int i = 0; i < 20; ++i) xml.setValue(QString("Presets/%1/Name").arg(i), QString("preset %1").arg(i));
    }
    const QByteArray old = readFile(file);
    ASSERT_FALSE(old.isEmpty());
    // The rest of the space is taken only after the old file is in place, so the rewrite finds no
    // room for new data.
    ASSERT_TRUE(disk.fill());
    {
        SettingsXML xml(file, true);
        // A change is needed here, because sync() leaves an unmodified map unwritten and the full
        // disk would never be tried.
        xml.setValue("Presets/20/Name", QString(100, QChar('n')));
        xml.sync();
        EXPECT_EQ(xml.status(), QSettings::AccessError);
    }
    EXPECT_TRUE(readFile(file) == old) << readFile(file).size() << " bytes now";
    // Hidden files are listed as well, so a partly written helper file left behind by the failed
    // sync would show up beside the filler and the old file.
    EXPECT_EQ(QDir(QString::fromStdString(disk.path())).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".filler", "old.presets"}));

    const QString target = path("target.txt");
    writeFile("target.txt", "not presets");
    const QString link = path("link.presets");
    ASSERT_TRUE(QFile::link(target, link));
    {
        SettingsXML xml(link);
        xml.setValue("a", 1);
    }
    // Writing through the link would have changed this text. Instead a regular file now stands
    // under the link's name.
    EXPECT_EQ(readFile(target), QByteArray("not presets"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    SettingsXML back(link, true);
    EXPECT_EQ(back.value("a").toInt(), 1);
}

// An export fills the file through the views; an import reads the same
// layout back with the array views.
TEST_F(SettingsXmlTest, PresetsLayoutThroughViews) {
    const QString file = path("export.presets");
    {
        SettingsXML xml(file);
        Zelvo::SettingsGroupRW group(&xml, "VexlorPreset");
        // Declared after the store, so it ends first: its size goes into the map before the store
        // writes the file. In the reverse order the size would be missing from the file.
        Zelvo::SettingsArrayRW arr(group, "presets", -1);
        for (int i = 0; i < 3; ++i) {
            arr.setArrayIndex(i);
            arr.setValue("Name", QString("Preset (%1)").arg(i + 1));
            arr.setValue("Data", QString("name{=}P{;}version{=}1.1{;}%1{=}12").arg(i));
        }
    }
    SettingsXML xml(file, true);
    ASSERT_EQ(xml.status(), QSettings::NoError);
    Zelvo::SettingsGroupRO group(&xml, "VexlorPreset");
    Zelvo::SettingsArrayRO arr(group, "presets");
    // The count comes from the size that the array view wrote when it ended, and the elements are
    // there to back it.
    ASSERT_EQ(arr.size(), 3);
    for (int i = 0; i < 3; ++i) {
        arr.setArrayIndex(i);
        EXPECT_EQ(arr.value("Name").toString(), QString("Preset (%1)").arg(i + 1));
        EXPECT_EQ(arr.value("Data").toString(), QString("name{=}P{;}version{=}1.1{;}%1{=}12").arg(i));
    }
}

// A presets file holding crafted values (a pen whose dash count Qt's reader
// trusts, alone, in a list and named as a user type; a type number that names
// no type; a rectangle past the int range) loads: those values are refused,
// the others are read.
TEST_F(SettingsXmlTest, CraftedValuesAreRefusedAndTheRestLoads) {
    // Builds the text of a typed value: whatever the callback streams is encoded as base64 inside
    // "@Variant(...)". The stream version settles how the data is laid out, so it is set before
    // the callback runs.
    auto variant = [](const std::function<void(QDataStream&)>& write) {
        QByteArray data;
        {
            QDataStream out(&data, QIODevice::WriteOnly);
            out.setVersion(7);
            write(out);
        }
        return QByteArray("@Variant(") + data.toBase64() + ")";
    };
    // The fields are streamed by hand, because a real pen would write a dash count that matches
    // its dashes. Here the count is 0x7FFFFFF0 with no dash after it; at eight bytes each, a
    // reader that reserved room first would ask for about 16 GiB.
    auto pen = [](QDataStream& out) {
        out << quint8(Qt::DashLine) << double(1.0) << quint8(Qt::SolidPattern) << qint8(1) << quint16(0xFFFF)
            << quint16(0) << quint16(0) << quint16(0) << quint16(0) << double(2.0) << quint32(0x7FFFFFF0);
    };
    // The same pen comes in three wrappings, so a check of the outermost type alone would not be
    // enough. For the rectangle, the right edge is x + width - 1 = 2147483647 + 2 - 1, one past
    // the largest int.
    const QByteArray items[] = {
        "pen=\"" + variant([&](QDataStream& out) { out << quint32(77); pen(out); }) + "\"",
        "list=\"" + variant([&](QDataStream& out) { out << quint32(9) << quint32(1) << quint32(77); pen(out); }) + "\"",
        "named=\"" + variant([&](QDataStream& out) { out << quint32(127) << QByteArray("QPen"); pen(out); }) + "\"",
        "number=\"@Variant(gAAAtwQAAAA=)\"",
        "rect=\"@Rect(2147483647 0 2 1)\"",
    };
    QByteArray body = "<Zelvo><group name=\"P\">";
    for (const QByteArray& item : items)
        body += "<item " + item + "/>";
    // The ordinary item comes last, so finding it shows that the reader went on after every
    // refused value.
    body += "<item kept=\"5\"/></group></Zelvo>";
    SettingsXML xml(writeFile("crafted.presets", body), true);
    // A refused value is not a load error, so the status stays clean.
    EXPECT_EQ(xml.status(), QSettings::NoError);
    // The default of 7 is not returned either: the key exists and holds an invalid value, which
    // differs from a key that is absent.
    for (const char* key : {"P/pen", "P/list", "P/named", "P/number", "P/rect"})
        EXPECT_FALSE(xml.value(key, 7).isValid()) << key;
    EXPECT_EQ(xml.value("P/kept", 0), QVariant(5));
}
