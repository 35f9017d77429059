#pragma once
// Four-character codes as text, and typed parameters in the property tree that
// carries the scripting parameters to the host: one child "z" per parameter
// with the children "v" (value), "n" (key code), "t" (type code) and "f" (0).

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zelvo {

// Exactly four bytes: the code with the first byte most significant; "0x"
// followed by nothing but hexadecimal digits of a number of at most 32 bits:
// that number; anything else: 0. The one reader of codes as text, also of the
// host bridge's code_from_string.
std::uint32_t fourCCFromString(const std::string& text);
// "0x" and eight upper-case hexadecimal digits, for every code.
std::string fourCCToString(std::uint32_t code);

// Adds "n", "t" and "f" to the value tree and appends it to the tree as a new
// child "z" (also for a key already present).
void putParam(boost::property_tree::ptree& tree, std::uint32_t key, std::uint32_t type,
              boost::property_tree::ptree value);
// A parameter of type 'long' with the integer in decimal.
void putIntegerParam(boost::property_tree::ptree& tree, std::uint32_t key, int value);
// A parameter of type 'TEXT'.
void putStringParam(boost::property_tree::ptree& tree, std::uint32_t key, const std::string& value);

// The most levels below the root a scripting text may nest. Items are two
// levels below it and nothing the host sends needs more than a few; a tree
// must stay shallow enough for the recursion of its destructor and writer,
// and the writer indents every line by its level.
constexpr std::size_t kMaxParamTreeDepth = 256;

// The one reader of scripting texts from outside (the host's descriptor text
// in the worker, the --params file in vexlor-host): replaces the tree's
// content by the items of the INFO text. A text that does not parse, that
// holds a directive (a line whose first character after white space is '#':
// the reader would follow "#include" to any file of this machine, a device
// or a pipe) or that nests deeper than kMaxParamTreeDepth is refused: false,
// one line in `error`, and an empty tree.
bool readParamText(const std::string& text, boost::property_tree::ptree& tree, std::string& error);

// Empties a tree level by level, so that however deep it is, no destructor
// recurses more than one level.
void dismantleParamTree(boost::property_tree::ptree& tree);

} // namespace Zelvo
