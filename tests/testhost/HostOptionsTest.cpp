// The command line of vexlor-host: what each option sets, every refusal with
// its one line, and the help text's list of scripting codes.

#include "host/HostMain.h"
#include "host/HostOptions.h"
#include "HostTestSupport.h"

#include <boost/property_tree/info_parser.hpp>

using namespace Zelvo::VexlorHost;
using namespace Zelvo::VexlorHost::Test;

namespace {

// One row of the refusal table: an argument list without the program name, and the whole message
// parseArguments must give for it. The message is compared in full, so a reworded error has to be
// changed here too.
struct RefusalCase {
    std::vector<std::string> args;
    const char* error;
};

TEST(HostOptions, RefusesMalformedArgumentsWithOneLine) {
    // The rows sit just outside what is accepted: 0 and 900000001 for a range of 1 to 900000000, 0
    // and 4 for the modes 1 to 3. Numbers are taken strictly, so a leading space, a plus sign, an
    // empty value, a fraction or a value too large for the integer is refused rather than trimmed
    // or cut. Words are matched with their case, so 'Small' is refused where small is accepted.
    const std::vector<RefusalCase> cases = {
        {{"--bogus", "a", "b"}, "unknown option --bogus"},
        {{"-x", "a", "b"}, "unknown option -x"},
        {{"--mode", "4", "a", "b"}, "--mode must be 1, 2 or 3, not '4'"},
        {{"--mode", "0", "a", "b"}, "--mode must be 1, 2 or 3, not '0'"},
        {{"--mode", " 2", "a", "b"}, "--mode must be 1, 2 or 3, not ' 2'"},
        {{"--mode"}, "--mode needs a value"},
        {{"--set", "xyzw=1", "a", "b"}, "unknown scripting code 'xyzw' (see --help)"},
        {{"--set", "sFvR=abc", "a", "b"}, "--set sFvR needs an integer, not 'abc'"},
        {{"--set", "sFvR=", "a", "b"}, "--set sFvR needs an integer, not ''"},
        {{"--set", "sFvR=+5", "a", "b"}, "--set sFvR needs an integer, not '+5'"},
        {{"--set", "sFvR=99999999999", "a", "b"}, "--set sFvR needs an integer, not '99999999999'"},
        {{"--set", "sFvR", "a", "b"}, "--set needs CODE=VALUE, not 'sFvR'"},
        {{"--set", "sKPm=fastvexlor", "a", "b"},
         "--set sKPm must be VexlorFL, FastVexlor or Correction, not 'fastvexlor'"},
        {{"--depth", "12", "a", "b"}, "--depth must be 8 or 16, not '12'"},
        {{"--compression", "9", "a", "b"}, "--compression must be fast or small, not '9'"},
        {{"--compression", "Small", "a", "b"}, "--compression must be fast or small, not 'Small'"},
        {{"--compression"}, "--compression needs a value"},
        {{"--max-pixels", "0", "a", "b"}, "--max-pixels must be a whole number from 1 to 900000000, not '0'"},
        {{"--max-pixels", "900000001", "a", "b"},
         "--max-pixels must be a whole number from 1 to 900000000, not '900000001'"},
        {{"--timeout", "0", "a", "b"}, "--timeout must be a whole number of seconds from 1 to 1000000, not '0'"},
        {{"--timeout", "1.5", "a", "b"}, "--timeout must be a whole number of seconds from 1 to 1000000, not '1.5'"},
        {{"--show=1", "a", "b"}, "--show takes no value"},
        {{"--params=", "a", "b"}, "--params needs a value"},
        {{"a"}, "INPUT and OUTPUT are needed (see --help)"},
        {{}, "INPUT and OUTPUT are needed (see --help)"},
        {{"a", "b", "c"}, "only INPUT and OUTPUT are taken, not 'c'"},
        {{"--record", "r.info", "a", "b"}, "--record needs --show: only Apply in the window writes parameters"},
    };
    for (const RefusalCase& c : cases) {
        std::string joined;
        // The arguments are joined for the trace alone, so that a failure names its row; the
        // parser gets them as separate strings, which keeps the space in " 2".
        for (const std::string& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const ParseResult r = parseArguments(c.args);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(HostOptions, EveryOptionLandsInItsField) {
    // Both spellings are mixed on purpose, the value as the next argument and the value after '='.
    // In --set=sHOp=30;1/2/3 the first '=' ends the option and the second ends the code, and the
    // rest is kept as it is. --show has to be present, since --record is refused without it.
    const ParseResult r = parseArguments({"--mode", "2", "--set", "sFvR=20", "--set=sHOp=30;1/2/3", "--params",
                                          "p.info", "--record=r.info", "--show", "--overwrite", "--timeout", "7",
                                          "--keep-logs", "logs", "--trace", "t.txt", "--quiet", "--worker", "w",
                                          "--depth", "16", "--compression=small", "--max-pixels", "5000", "in.png",
                                          "out.tif"});
    ASSERT_TRUE(r.ok) << r.error;
    const HostOptions& o = r.options;
    EXPECT_EQ(o.mode, 2);
    // An assertion that stops the test, because the lines below index both elements. The settings
    // keep the order of the command line.
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[0].code, "sFvR");
    EXPECT_EQ(o.settings[0].value, "20");
    EXPECT_EQ(o.settings[1].code, "sHOp");
    EXPECT_EQ(o.settings[1].value, "30;1/2/3");
    EXPECT_EQ(o.paramsFile, "p.info");
    EXPECT_EQ(o.recordFile, "r.info");
    EXPECT_TRUE(o.show);
    EXPECT_TRUE(o.overwrite);
    EXPECT_EQ(o.timeoutSeconds, 7);
    EXPECT_EQ(o.keepLogs, "logs");
    EXPECT_EQ(o.traceFile, "t.txt");
    EXPECT_TRUE(o.quiet);
    EXPECT_EQ(o.worker, "w");
    EXPECT_EQ(o.depth, 16);
    EXPECT_TRUE(o.smallOutput);
    EXPECT_EQ(o.maxPixels, 5000u);
    EXPECT_EQ(o.input, "in.png");
    EXPECT_EQ(o.output, "out.tif");
}

TEST(HostOptions, DefaultsAndNamesAfterTheDoubleDash) {
    // After "--" an argument that starts with a dash is a file name; before it, such a name would
    // be refused as an unknown option.
    const ParseResult r = parseArguments({"--", "-in.png", "--out.png"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.input, "-in.png");
    EXPECT_EQ(r.options.output, "--out.png");
    EXPECT_EQ(r.options.timeoutSeconds, 1800);
    // Zero stands for "not given" in mode, depth and maxPixels. It can't be mistaken for a user's
    // choice, because the parser refuses 0 for --mode and --max-pixels and takes 8 or 16 for
    // --depth.
    EXPECT_EQ(r.options.mode, 0);
    EXPECT_EQ(r.options.depth, 0);
    EXPECT_FALSE(r.options.show);
    EXPECT_FALSE(r.options.smallOutput);
    EXPECT_EQ(r.options.maxPixels, 0u);
}

TEST(HostOptions, HelpListsEveryScriptingCode) {
    // --help succeeds without INPUT and OUTPUT, which an empty argument list does not.
    ASSERT_TRUE(parseArguments({"--help"}).ok);
    const std::string help = helpText();
    // The count is fixed, so adding or removing a scripting code fails here until the number is
    // changed with it.
    ASSERT_EQ(scriptCodes().size(), 13u);
    // The two spaces on both sides make the code match as a column of its own in the list, not as
    // part of a word in some description.
    for (const ScriptCode& c : scriptCodes())
        EXPECT_NE(help.find(std::string("  ") + c.code + "  "), std::string::npos) << c.code;
}

// The scripting text: the --params text first, then the mode and each --set,
// as "z" items the worker reads.
TEST(HostOptions, ScriptTextHoldsTheModeThenEverySetting) {
    ParseResult r = parseArguments({"--mode", "2", "--set", "sFvR=20", "in.png", "out.png"});
    ASSERT_TRUE(r.ok);
    const ScriptText s = scriptTextOf(r.options);
    ASSERT_TRUE(s.ok && s.present);
    // The text is compared byte for byte, indentation included. Mode 2 comes out as an item with
    // the value FastVexlor, ahead of the --set item.
    EXPECT_EQ(s.text,
              "z\n{\n    v FastVexlor\n    n 0x734B506D\n    t 0x54455854\n    f 0\n}\n"
              "z\n{\n    v 20\n    n 0x73467652\n    t 0x6C6F6E67\n    f 0\n}\n");

    // With no --mode, --set or --params there is no scripting text at all, which present tells
    // apart from a failure.
    r = parseArguments({"in.png", "out.png"});
    EXPECT_FALSE(scriptTextOf(r.options).present);

    TempFolder folder;
    const std::string recorded = "z\n{\n    v Correction\n    n 0x734B506D\n    t 0x54455854\n    f 0\n}\n";
    writeFile(folder.file("p.info"), recorded);
    r = parseArguments({"--params", folder.file("p.info"), "in.png", "out.png"});
    const ScriptText alone = scriptTextOf(r.options);
    ASSERT_TRUE(alone.ok && alone.present);
    // Without --mode or --set the file's text is handed on unchanged, not parsed and written
    // again.
    EXPECT_EQ(alone.text, recorded);

    r = parseArguments({"--params", folder.file("p.info"), "--set", "sFvC=5", "in.png", "out.png"});
    const ScriptText merged = scriptTextOf(r.options);
    ASSERT_TRUE(merged.ok);
    // The merged text is read back as a tree, so this part checks items and their order and not
    // the layout. Both items have the key "z", so they are reached by position; a lookup by key
    // would find the first one alone.
    boost::property_tree::ptree tree;
    std::istringstream in(merged.text);
    boost::property_tree::read_info(in, tree);
    ASSERT_EQ(tree.size(), 2u);
    auto it = tree.begin();
    EXPECT_EQ(it->second.get<std::string>("v"), "Correction");
    ++it;
    // The number is compared as a string because it is written in hex, which get<int> would not
    // convert.
    EXPECT_EQ(it->second.get<std::string>("n"), "0x73467643");
    EXPECT_EQ(it->second.get<int>("v"), 5);

    // The group is opened and never closed, so the text does not parse.
    writeFile(folder.file("bad.info"), "z\n{\n    v 1\n");
    r = parseArguments({"--params", folder.file("bad.info"), "in.png", "out.png"});
    EXPECT_FALSE(scriptTextOf(r.options).ok);
    r = parseArguments({"--params", folder.file("missing.info"), "in.png", "out.png"});
    EXPECT_FALSE(scriptTextOf(r.options).ok);
    // 1048577 spaces, one byte over 1 MiB. White space holds no syntax error, so the message must
    // name the size as the reason.
    writeFile(folder.file("big.info"), std::string((1 << 20) + 1, ' '));
    r = parseArguments({"--params", folder.file("big.info"), "in.png", "out.png"});
    const ScriptText big = scriptTextOf(r.options);
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.error.find("larger than"), std::string::npos);
}

} // namespace

namespace {

// An item nested `levels` below the root: levels - 1 groups "a", then "v 1".
std::string nestedText(int levels) {
    // For levels = 3 this gives two opened groups, "v 1" inside the inner one, and two closing
    // braces; for levels = 1 it is "v 1" alone.
    std::string text;
    for (int i = 1; i < levels; ++i)
        text += "a\n{\n";
    text += "v 1\n";
    for (int i = 1; i < levels; ++i)
        text += "}\n";
    return text;
}

// `items` items "b" at `levels` below the root.
std::string wideDeepText(int levels, int items) {
    // The text stays small however deep it goes: 250 levels with 5000 items take 11494 bytes, far
    // below the size at which a file is refused on reading.
    std::string text;
    for (int i = 1; i < levels; ++i)
        text += "a\n{\n";
    for (int i = 0; i < items; ++i)
        text += "b\n";
    for (int i = 1; i < levels; ++i)
        text += "}\n";
    return text;
}

// --params texts that the worker's reader refuses are refused by the host
// before it reads further: a directive would have the reader open any file
// of this machine (a device without end, a pipe that never answers), and a
// tree nested too deep grows without bound when the host writes it again
// with --mode or --set.
TEST(HostOptions, ParamsWithADirectiveOrNestedTooDeepAreRefused) {
    TempFolder folder;
    const std::string recorded = "z\n{\n    v Correction\n    n 0x734B506D\n    t 0x54455854\n    f 0\n}\n";
    writeFile(folder.file("included.info"), recorded);
    // The included file exists and holds a valid item, so a reader that followed the directive
    // would succeed; the refusal must come from the directive itself.
    const std::string include = "#include \"" + folder.file("included.info") + "\"\n";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> extra;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"include", include, {}, "line 1 holds a directive"},
        {"include with --mode", include, {"--mode", "1"}, "line 1 holds a directive"},
        {"indented include after an item", recorded + "   " + include, {"--set", "sFvR=3"}, "line 8 holds a directive"},
        {"257 levels", nestedText(257), {}, "nested deeper than 256 levels"},
        {"257 levels with --mode", nestedText(257), {"--mode", "2"}, "nested deeper than 256 levels"},
        {"120000 levels with --mode", nestedText(120000), {"--mode", "2"}, "nested deeper than 256 levels"},
        // Every line is written again indented by its level: 5000 items at
        // level 250 would take 5 MB.
        {"many items deep down with --set", wideDeepText(250, 5000), {"--set", "sFvR=3"},
         "larger than 4194304 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder.file("p.info"), c.text);
        std::vector<std::string> args = {"--params", folder.file("p.info")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.insert(args.end(), {"in.png", "out.png"});
        const ParseResult r = parseArguments(args);
        // Parsing the command line succeeds even for a bad file, because the file's content is
        // judged in scriptTextOf.
        ASSERT_TRUE(r.ok) << r.error;
        const ScriptText s = scriptTextOf(r.options);
        EXPECT_FALSE(s.ok);
        // The table holds a fragment of the message, hence a search here and not the full
        // comparison of the refusal table.
        EXPECT_NE(s.error.find(c.error), std::string::npos) << s.error;
        EXPECT_EQ(s.error.find('\n'), std::string::npos) << s.error;
    }

    // A quoted key that starts with '#' reads, but the writer leaves it bare:
    // written again it would begin a directive, which the worker refuses.
    writeFile(folder.file("p.info"), "\"#x\" 1\n");
    const ParseResult quoted = parseArguments({"--params", folder.file("p.info"), "--mode", "1", "in.png", "out.png"});
    ASSERT_TRUE(quoted.ok);
    const ScriptText rewritten = scriptTextOf(quoted.options);
    EXPECT_FALSE(rewritten.ok) << rewritten.text;
    EXPECT_NE(rewritten.error.find("would not read back: line 1 holds a directive"), std::string::npos)
        << rewritten.error;

    // 256 levels are still read, and written again with the mode.
    writeFile(folder.file("p.info"), nestedText(256));
    // The accepted side of the limit, one level less than the 257 refused above.
    const ParseResult r = parseArguments({"--params", folder.file("p.info"), "--mode", "1", "in.png", "out.png"});
    ASSERT_TRUE(r.ok);
    const ScriptText s = scriptTextOf(r.options);
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_NE(s.text.find("v VexlorFL"), std::string::npos);
}

} // namespace
