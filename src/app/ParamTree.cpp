#include "app/ParamTree.h"

#include <cstdio>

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

} // namespace Zelvo
