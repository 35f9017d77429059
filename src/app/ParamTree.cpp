#include "app/ParamTree.h"

// The property tree's value translators trip a known false alarm of the
// optimiser (an optional's storage "may be used uninitialized").
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/property_tree/info_parser.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <new>
#include <sstream>
#include <utility>
#include <vector>

namespace Zelvo {

namespace {

constexpr std::uint32_t kTypeLong = 0x6C6F6E67u;  // 'long'
constexpr std::uint32_t kTypeText = 0x54455854u;  // 'TEXT'

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first line (counted from 1) that holds a directive, 0 when none does.
unsigned long firstDirectiveLine(const std::string& text) {
    unsigned long line = 1;
    bool lineStart = true;
    for (const char c : text) {
        if (c == '\n') {
            ++line;
            lineStart = true;
        } else if (lineStart && !std::isspace(static_cast<unsigned char>(c))) {
            if (c == '#')
                return line;
            lineStart = false;
        }
    }
    return 0;
}

// The number of levels below the root, counted without recursion.
std::size_t treeDepth(const boost::property_tree::ptree& tree) {
    std::size_t deepest = 0;
    std::vector<std::pair<const boost::property_tree::ptree*, std::size_t>> pending{{&tree, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto& child : *node)
            pending.emplace_back(&child.second, depth + 1);
    }
    return deepest;
}

} // namespace

std::uint32_t fourCCFromString(const std::string& text) {
    if (text.size() == 4) {
        std::uint32_t code = 0;
        for (char c : text)
            code = (code << 8) | static_cast<unsigned char>(c);
        return code;
    }
    if (text.size() < 3 || text.compare(0, 2, "0x") != 0)
        return 0;
    // Nothing but hexadecimal digits after "0x" (no sign, blank or second
    // "0x"), and a number of at most 32 bits; anything else is no code.
    std::uint64_t value = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0)
            return 0;
        value = (value << 4) | std::uint64_t(d);
        if (value > 0xFFFFFFFFu)
            return 0;
    }
    return std::uint32_t(value);
}

std::string fourCCToString(std::uint32_t code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(code));
    return buf;
}

void putParam(boost::property_tree::ptree& tree, std::uint32_t key, std::uint32_t type,
              boost::property_tree::ptree value) {
    using boost::property_tree::ptree;
    value.push_back(ptree::value_type("n", ptree(fourCCToString(key))));
    value.push_back(ptree::value_type("t", ptree(fourCCToString(type))));
    value.push_back(ptree::value_type("f", ptree("0")));
    tree.push_back(ptree::value_type("z", value));
}

void putIntegerParam(boost::property_tree::ptree& tree, std::uint32_t key, int value) {
    boost::property_tree::ptree v;
    v.push_back(boost::property_tree::ptree::value_type("v", boost::property_tree::ptree(std::to_string(value))));
    putParam(tree, key, kTypeLong, std::move(v));
}

void putStringParam(boost::property_tree::ptree& tree, std::uint32_t key, const std::string& value) {
    boost::property_tree::ptree v;
    v.push_back(boost::property_tree::ptree::value_type("v", boost::property_tree::ptree(value)));
    putParam(tree, key, kTypeText, std::move(v));
}

bool readParamText(const std::string& text, boost::property_tree::ptree& tree, std::string& error) {
    using boost::property_tree::ptree;
    dismantleParamTree(tree);
    if (const unsigned long line = firstDirectiveLine(text)) {
        error = "line " + std::to_string(line) + " holds a directive ('#'), and none is read";
        return false;
    }
    // Read into a tree of our own: the reader's own would be destroyed
    // recursively on an error.
    ptree parsed;
    try {
        std::istringstream in(text);
        boost::property_tree::info_parser::read_info_internal(in, parsed, std::string(), 0);
    } catch (const boost::property_tree::info_parser_error& e) {
        dismantleParamTree(parsed);
        error = e.message() + " at line " + std::to_string(e.line());
        return false;
    } catch (const boost::property_tree::ptree_error& e) {
        dismantleParamTree(parsed);
        error = e.what();
        return false;
    } catch (const std::bad_alloc&) {
        dismantleParamTree(parsed);
        error = "out of memory while reading";
        return false;
    }
    if (treeDepth(parsed) > kMaxParamTreeDepth) {
        dismantleParamTree(parsed);
        error = "nested deeper than " + std::to_string(kMaxParamTreeDepth) + " levels";
        return false;
    }
    tree.swap(parsed);
    return true;
}

void dismantleParamTree(boost::property_tree::ptree& tree) {
    using boost::property_tree::ptree;
    std::deque<ptree> pending(1);
    pending.back().swap(tree);
    while (!pending.empty()) {
        ptree node;
        node.swap(pending.back());
        pending.pop_back();
        for (auto& child : node) {
            pending.emplace_back();
            pending.back().swap(child.second);
        }
    }
}

} // namespace Zelvo
