// Preset library files: the writer against a hand-written file, round trips,
// the reader's errors and value rules, and the two file operations with
// their boxes and their care for an existing file.

#include "ui/presets/PresetListFile.h"
#include "ui/presets/PresetsDialog.h"

#include "support/MessageCapture.h"
#include "support/SmallDisk.h"
#include "support/WidgetApplication.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using Zelvo::XmlTools::OptionLibrary;
using Zelvo::XmlTools::OptionSet;
using Zelvo::XmlTools::PresetListReader;
using Zelvo::XmlTools::PresetListWriter;
using Zelvo::XmlTools::VexlorOptionLibrary;

namespace {

constexpr quint64 code(const char (&c)[5]) {
    return (quint64(quint8(c[0])) << 24) | (quint64(quint8(c[1])) << 16) | (quint64(quint8(c[2])) << 8) |
           quint64(quint8(c[3]));
}

OptionSet preset(const QString& name, std::initializer_list<std::pair<quint64, QString>> options) {
    OptionSet set(name, QStringLiteral("1.1"));
    for (const auto& o : options)
        set.setStringValue(o.first, o.second);
    return set;
}

QByteArray written(const OptionLibrary& library, const QList<OptionSet>& presets, int mode, bool* ok = nullptr) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    PresetListWriter writer(library);
    const bool result = writer.write(&buffer, presets, 0, mode);
    if (ok)
        *ok = result;
    return buffer.data();
}

struct ReadResult {
    bool ok = false;
    QList<OptionSet> presets;
    int mode = -1;
    QString error;
};

ReadResult readText(const QByteArray& text, const OptionLibrary& library = VexlorOptionLibrary()) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    PresetListReader reader(library);
    ReadResult r;
    r.ok = reader.read(&buffer, r.presets, r.mode);
    r.error = reader.errorString();
    return r;
}

QByteArray file1(const QByteArray& body, const QByteArray& style = "VexlorFL") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE preset_list>\n<preset_list version=\"1.0\" "
           "useStyle=\"" + style + "\">\n" + body + "</preset_list>\n";
}

void expectSameLists(const QList<OptionSet>& a, const QList<OptionSet>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].name, b[i].name) << i;
        EXPECT_EQ(a[i].version, b[i].version) << i;
        EXPECT_EQ(a[i].id, b[i].id) << i;
        ASSERT_EQ(a[i].options.size(), b[i].options.size()) << i;
        for (int k = 0; k < a[i].options.size(); ++k) {
            EXPECT_EQ(a[i].options[k].id, b[i].options[k].id) << i << "/" << k;
            EXPECT_EQ(a[i].options[k].value, b[i].options[k].value) << i << "/" << k;
        }
    }
}

// A library with one option of each value type, for the boolean rules the
// product's library has no option for.
class TypesLibrary : public OptionLibrary {
public:
    TypesLibrary() {
        m_modes = {{"Types", 7, 9, std::uint32_t(code("sBoo"))}};
        m_kinds = {{"types_option", 9}};
        m_options = {{"Flag", std::uint32_t(code("sBoo")), 0, ValueBoolean, 9},
                     {"Number", std::uint32_t(code("sNum")), 0, ValueNumber, 9},
                     {"Text", std::uint32_t(code("sTxt")), 0, ValueText, 9}};
    }
};

// The dialog's file operations over the product's library.
class FileDialog : public Zelvo::XmlTools::PresetsDialog {
public:
    explicit FileDialog(int mode) : PresetsDialog(mode, QString(), nullptr) {}
    const OptionLibrary* optionLibrary() const override { return &m_library; }
    QList<OptionSet>& list() { return m_presets; }

private:
    VexlorOptionLibrary m_library;
};

// The texts of the boxes shown (logged under ZELVO_NONINTERACTIVE).
class Boxes {
public:
    Boxes() : m_capture("lib.cmp.panels.presets", QtWarningMsg) {}
    QStringList texts() const {
        QStringList out;
        for (const QString& m : m_capture.messages())
            if (m.startsWith(QLatin1String("Message box not shown:")))
                out << m;
        return out;
    }
    bool shown(const QString& text) const {
        for (const QString& m : texts())
            if (m.contains(text))
                return true;
        return false;
    }

private:
    ZelvoTest::MessageCapture m_capture;
};

class PresetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    static void store(const QString& file, const QByteArray& data) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------- writer

TEST(PresetListWriter, WritesTheFileAsItIsSpelledOut) {
    const QList<OptionSet> presets = {
        preset(QStringLiteral("Portrait \"soft\" & <warm>"),
               {{code("sFpd"), QStringLiteral("-3")}, {code("sFvR"), QStringLiteral("12")},
                {code("sFSt"), QStringLiteral("30")}}),
        preset(QStringLiteral("Empty"), {}),
    };
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE preset_list>\n"
        "<preset_list version=\"1.0\" useStyle=\"VexlorFL\">\n"
        "    <preset name=\"Portrait &quot;soft&quot; &amp; &lt;warm&gt;\">\n"
        "        <vexlor_fl_option id=\"1\">\n"
        "            <option id=\"sFSt\" value=\"30\"/>\n"
        "            <option id=\"sFpd\" value=\"-3\"/>\n"
        "        </vexlor_fl_option>\n"
        "    </preset>\n"
        "    <preset name=\"Empty\">\n"
        "        <vexlor_fl_option id=\"1\"/>\n"
        "    </preset>\n"
        "</preset_list>\n";
    bool ok = false;
    EXPECT_EQ(written(VexlorOptionLibrary(), presets, 1, &ok), expected);
    EXPECT_TRUE(ok);
}

TEST(PresetListWriter, WritesNothingForAModeTheLibraryDoesNotKnow) {
    bool ok = true;
    EXPECT_TRUE(written(VexlorOptionLibrary(), {preset(QStringLiteral("a"), {})}, 4, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST(PresetListWriter, BooleansAreWrittenYesOrNo) {
    const QByteArray text = written(TypesLibrary(),
                                    {preset(QStringLiteral("a"), {{code("sBoo"), QStringLiteral("1")}}),
                                     preset(QStringLiteral("b"), {{code("sBoo"), QStringLiteral("true")}})},
                                    7);
    EXPECT_TRUE(text.contains("<option id=\"sBoo\" value=\"yes\"/>")) << text.constData();
    EXPECT_TRUE(text.contains("<option id=\"sBoo\" value=\"no\"/>")) << text.constData();
}

TEST(PresetListFile, ModesRoundTripWithAnyCharactersInTheirNames) {
    const QString names[] = {QStringLiteral("Say \"cheese\""), QStringLiteral("Salt & pepper"),
                             QStringLiteral("a < b > c"), QString::fromUtf8("Пейзаж вечером"),
                             QString::fromUtf8("夜景 ポートレート")};
    const std::vector<std::pair<int, std::vector<std::pair<quint64, QString>>>> modes = {
        {1, {{code("sFDs"), QStringLiteral("13")}, {code("sFSt"), QStringLiteral("-20")},
             {code("sFDc"), QStringLiteral("150")}, {code("sFpd"), QStringLiteral("4")}}},
        {2, {{code("sFvR"), QStringLiteral("12")}, {code("sFvC"), QStringLiteral("25")},
             {code("sFvD"), QStringLiteral("25")}, {code("sFvL"), QStringLiteral("20")}}},
        {3, {{code("sHOp"), QStringLiteral("30;10/20/0;0/0/1;5/5/2;0/0/0;0/0/0;0/0/0;40/0/6")}}},
    };
    for (const auto& m : modes) {
        QList<OptionSet> list;
        for (const QString& name : names) {
            OptionSet set(name, QStringLiteral("1.1"));
            for (const auto& o : m.second)
                set.setStringValue(o.first, o.second);
            list << set;
        }
        const ReadResult back = readText(written(VexlorOptionLibrary(), list, m.first));
        ASSERT_TRUE(back.ok) << m.first << ": " << back.error.toStdString();
        EXPECT_EQ(back.mode, m.first);
        expectSameLists(back.presets, list);
    }
}

// ---------------------------------------------------------------- reader

TEST(PresetListReader, RefusesFilesThatAreNotPresetListsOfVersionOne) {
    const struct {
        const char* what;
        QByteArray text;
        QString error;
    } cases[] = {
        {"document type presets", "<?xml version=\"1.0\"?>\n<!DOCTYPE presets>\n<preset_list version=\"1.0\" "
                                  "useStyle=\"VexlorFL\"/>\n",
         QStringLiteral("The file is not an 'preset_list' file.")},
        {"version 1.1", "<preset_list version=\"1.1\" useStyle=\"VexlorFL\"/>",
         QStringLiteral("The file is not an 'preset_list' version 1.0 file.")},
        {"no version", "<preset_list useStyle=\"VexlorFL\"/>",
         QStringLiteral("The file is not an 'preset_list' version 1.0 file.")},
        {"another root", "<presets version=\"1.0\" useStyle=\"VexlorFL\"/>",
         QStringLiteral("The file is not an 'preset_list' version 1.0 file.")},
        {"empty file", "", QStringLiteral("The file is not an 'preset_list' version 1.0 file.")},
        {"mode in lower case", "<preset_list version=\"1.0\" useStyle=\"vexlorfl\"/>",
         QStringLiteral("Unsupported mode 'vexlorfl'.")},
    };
    for (const auto& c : cases) {
        const ReadResult r = readText(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST(PresetListReader, ReadsAFileWithoutDocumentTypeAndAnEmptyList) {
    ReadResult r = readText("<preset_list version=\"1.0\" useStyle=\"Correction\"/>");
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.mode, 3);
    EXPECT_TRUE(r.presets.isEmpty());

    r = readText(file1("<preset name=\"x\"><fastvxl_option id=\"2\"><option id=\"sFvR\" value=\"7\"/>"
                       "</fastvxl_option></preset>\n",
                       "FastVexlor"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.mode, 2);
    ASSERT_EQ(r.presets.size(), 1);
    EXPECT_EQ(r.presets[0].stringValue(code("sFvR")), QStringLiteral("7"));
}

TEST(PresetListReader, TurnsYesNoWordsIntoNumbersAndFlags) {
    const struct {
        const char* value;
        const char* number;  // a type-1 option
        const char* flag;    // a type-2 option
    } cases[] = {
        {"Yes", "100", "1"}, {"TRUE", "100", "1"}, {"e", "100", "1"},  {"", "100", "1"},
        {"no", "0", "0"},    {"False", "0", "0"},  {"30", "30", "0"},  {"-3", "-3", "0"},
    };
    for (const auto& c : cases) {
        const QByteArray value = QString::fromUtf8(c.value).toHtmlEscaped().toUtf8();
        ReadResult r = readText(file1("<preset name=\"p\"><vexlor_fl_option id=\"1\"><option id=\"sFSt\" value=\"" +
                                      value + "\"/></vexlor_fl_option></preset>"));
        ASSERT_TRUE(r.ok) << c.value;
        ASSERT_EQ(r.presets.size(), 1);
        EXPECT_EQ(r.presets[0].stringValue(code("sFSt"), QStringLiteral("absent")), QLatin1String(c.number))
            << "number " << c.value;

        r = readText("<preset_list version=\"1.0\" useStyle=\"Types\"><preset name=\"p\"><types_option>"
                     "<option id=\"sBoo\" value=\"" + value + "\"/><option id=\"sTxt\" value=\"" + value +
                         "\"/></types_option></preset></preset_list>",
                     TypesLibrary());
        ASSERT_TRUE(r.ok) << c.value;
        EXPECT_EQ(r.presets[0].stringValue(code("sBoo"), QStringLiteral("absent")), QLatin1String(c.flag))
            << "flag " << c.value;
        EXPECT_EQ(r.presets[0].stringValue(code("sTxt"), QStringLiteral("absent")), QLatin1String(c.value))
            << "text " << c.value;
    }
}

TEST(PresetListReader, TakesOnlyKnownOptionsOfTheElementsKind) {
    const ReadResult r = readText(file1(
        "<preset name=\"p\" extra=\"1\">\n"
        "  <unknown><option id=\"sFSt\" value=\"1\"/></unknown>\n"
        "  <vexlor_fl_option id=\"7\">\n"
        "    <option id=\"sFS\" value=\"1\"/>\n"        // three characters
        "    <option id=\"sFStx\" value=\"1\"/>\n"      // five
        "    <option id=\"zzzz\" value=\"1\"/>\n"       // not in the table
        "    <option id=\"sFvR\" value=\"9\"/>\n"       // kind 2 in a kind-1 element
        "    <comment>skipped <b>with</b> its subtree</comment>\n"
        "    <option id=\"sFDs\" value=\"21\"/>\n"
        "  </vexlor_fl_option>\n"
        "  <fastvxl_option id=\"1\"><option id=\"sFvC\" value=\"40\"/></fastvxl_option>\n"
        "</preset>\n"
        "<other/>\n"
        "<preset/>\n"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.presets.size(), 2);
    const OptionSet& p = r.presets[0];
    EXPECT_EQ(p.name, QStringLiteral("p"));
    ASSERT_EQ(p.options.size(), 2);
    EXPECT_EQ(p.options[0].id, code("sFDs"));
    EXPECT_EQ(p.options[0].value, QStringLiteral("21"));
    EXPECT_EQ(p.options[1].id, code("sFvC"));  // kept: it sits in its own kind's element
    EXPECT_EQ(p.options[1].value, QStringLiteral("40"));
    for (const OptionSet& s : r.presets) {
        EXPECT_EQ(s.version, QStringLiteral("1.1"));
        EXPECT_EQ(s.id, 0);
    }
    EXPECT_TRUE(r.presets[1].name.isEmpty());
}

TEST(PresetListReader, AnEmptyOptionSetWritesBackSelfClosed) {
    const ReadResult r = readText(file1("<preset name=\"e\"><vexlor_fl_option id=\"1\"></vexlor_fl_option></preset>"));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.presets.size(), 1);
    EXPECT_TRUE(r.presets[0].options.isEmpty());
    EXPECT_TRUE(written(VexlorOptionLibrary(), r.presets, 1).contains("<vexlor_fl_option id=\"1\"/>"));
}

TEST(PresetListReader, AnElementInsideAnOptionOrACutFileFails) {
    EXPECT_FALSE(readText(file1("<preset name=\"p\"><vexlor_fl_option><option id=\"sFSt\" value=\"1\"><x/>"
                                "</option></vexlor_fl_option></preset>"))
                     .ok);
    const QByteArray whole = file1("<preset name=\"p\"><vexlor_fl_option id=\"1\"/></preset>\n");
    const ReadResult cut = readText(whole.left(whole.size() - 20));
    EXPECT_FALSE(cut.ok);
    EXPECT_FALSE(cut.error.isEmpty());
}

// ---------------------------------------------------------------- file operations

TEST_F(PresetFiles, LoadFileShowsWhereAFileIsBroken) {
    FileDialog dialog(1);
    dialog.list() = {preset(QStringLiteral("kept"), {})};
    const QString file = path("cut.vexlor");
    store(file, "<?xml version=\"1.0\"?>\n<preset_list version=\"1.0\" useStyle=\"FastVexlor\">\n<preset name=\"a\">");
    Boxes boxes;
    EXPECT_FALSE(dialog.loadFile(file));
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.shown(QStringLiteral("Parse error in file %1 at line 3, column 17:\n").arg(file)))
        << boxes.texts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(dialog.presets().size(), 1);
    EXPECT_EQ(dialog.presets()[0].name, QStringLiteral("kept"));
    EXPECT_EQ(dialog.mode(), 2);  // the mode was read before the failure
}

TEST_F(PresetFiles, LoadFileReportsAMissingFileAndIgnoresAnEmptyName) {
    FileDialog dialog(1);
    Boxes boxes;
    EXPECT_FALSE(dialog.loadFile(QString()));
    EXPECT_TRUE(boxes.texts().isEmpty());
    const QString missing = path("missing.vexlor");
    EXPECT_FALSE(dialog.loadFile(missing));
    EXPECT_TRUE(boxes.shown(QStringLiteral("Cannot read file %1:\n").arg(missing)));
}

TEST_F(PresetFiles, WriteFileAndLoadFileRoundTrip) {
    FileDialog out(3);
    out.list() = {preset(QStringLiteral("Tone"), {{code("sHOp"), QStringLiteral("30;1/2/0;0/0/0;0/0/0;0/0/0;0/0/0;"
                                                                                  "0/0/0;0/0/6")}})};
    const QString file = path("tone.vexlor");
    ASSERT_TRUE(out.writeFile(file));
    FileDialog in(1);
    ASSERT_TRUE(in.loadFile(file));
    EXPECT_EQ(in.mode(), 3);
    expectSameLists(in.presets(), out.presets());
}

TEST_F(PresetFiles, AFailedWriteKeepsTheOldFile) {
    const QByteArray old = "old contents\n";
    const QString file = path("old.vexlor");
    store(file, old);
    Boxes boxes;

    FileDialog unknownMode(4);
    unknownMode.list() = {preset(QStringLiteral("a"), {})};
    EXPECT_FALSE(unknownMode.writeFile(file));
    EXPECT_TRUE(boxes.shown(QStringLiteral("Error writing %1").arg(file)));
    EXPECT_EQ(contents(file), old);

    // A disk that fills up while the file is written: every byte beyond the
    // limit is refused.
    FileDialog big(1);
    for (int i = 0; i < 400; ++i)
        big.list() << preset(QStringLiteral("Preset %1").arg(i), {{code("sFSt"), QString::number(i)}});
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = big.writeFile(file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(contents(file), old);
    EXPECT_EQ(boxes.texts().size(), 2);
}

// A small file on a disk with no room left (its write fails only when the
// file is closed), and a file that is a link: the old file keeps its bytes,
// the link's target is never written.
TEST_F(PresetFiles, AWriteNeverDamagesTheOldFileOrALinksTarget) {
    ZelvoTest::SmallDisk disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const QByteArray old = "old contents\n";
    const QString file = QString::fromStdString(disk.file("old.vexlor"));
    store(file, old);
    ASSERT_TRUE(disk.fill());
    Boxes boxes;
    FileDialog one(1);
    one.list() = {preset(QStringLiteral("a"), {{code("sFSt"), QStringLiteral("1")}})};
    EXPECT_FALSE(one.writeFile(file));
    EXPECT_TRUE(boxes.shown(QStringLiteral("Error writing %1").arg(file)));
    EXPECT_EQ(contents(file), old);
    EXPECT_EQ(QDir(QString::fromStdString(disk.path())).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".filler"), QStringLiteral("old.vexlor")}));

    const QString target = path("target.txt");
    store(target, "a file of someone else's\n");
    const QString link = path("link.vexlor");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(one.writeFile(link));
    EXPECT_EQ(contents(target), QByteArray("a file of someone else's\n"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    FileDialog in(1);
    ASSERT_TRUE(in.loadFile(link));
    expectSameLists(in.presets(), one.presets());
}

TEST_F(PresetFiles, AFullDeviceOrAFolderThatTakesNoFilesFails) {
    FileDialog dialog(1);
    dialog.list() = {preset(QStringLiteral("a"), {{code("sFSt"), QStringLiteral("1")}})};
    Boxes boxes;
    EXPECT_FALSE(dialog.writeFile(QStringLiteral("/dev/full")));
    EXPECT_TRUE(boxes.shown(QStringLiteral("Error writing /dev/full")));
    EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());  // still the device

    // Not even root may create files in /proc.
    EXPECT_FALSE(dialog.writeFile(QStringLiteral("/proc/self/presets.vexlor")));
    EXPECT_TRUE(boxes.shown(QStringLiteral("Error opening /proc/self/presets.vexlor:\n")));
}

} // namespace
