/*
 * Turns property-list XML into a tree of PlistValue, and unpacks base64 text and compressed bytes.
 * parsePlist lets pugixml build a document and passes the first element under the root to
 * parseElement, which calls itself for the contents of dicts and arrays. The first error ends the
 * whole parse, with the reason set where it occurred and false passed up through each level.
 * decodeBase64 and inflateData do not touch the tree; the output of the first has the type the
 * second takes as input.
 */
#include "stage/nodes/PlistParser.h"

#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <pugixml.hpp>

namespace stage {

double PlistValue::asNumber(double fallback) const {
    switch (type_) {
        case Type::Real:
        case Type::Integer:
        case Type::Bool:
            return number_;
        case Type::String: {
            const char* begin = text_.c_str();
            char* end = nullptr;
            double v = std::strtod(begin, &end);
            // Only the start of the text has to be a number: "12px" gives 12, while "abc" or an
            // empty string gives the fallback.
            return end != begin ? v : fallback;
        }
        default:
            return fallback;
    }
}

std::string PlistValue::asString() const {
    switch (type_) {
        case Type::String:
        case Type::Data:
            return text_;
        case Type::Real:
        case Type::Integer:
        case Type::Bool:
            // The number is held as a double, so std::to_string prints six decimals: an integer 5
            // becomes "5.000000" and true becomes "1.000000".
            return std::to_string(number_);
        default:
            return {};
    }
}

// The returned pointer refers into this value's own map, so it must not be used after this value
// is destroyed or assigned to.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    auto it = dict_.find(key);
    return it == dict_.end() ? nullptr : &it->second;
}

// The type is stored unchecked; it has to be String or Data for asString to return the text.
PlistValue PlistValue::makeString(Type type, std::string text) {
    PlistValue v;
    v.type_ = type;
    v.text_ = std::move(text);
    return v;
}

PlistValue PlistValue::makeNumber(Type type, double value) {
    PlistValue v;
    v.type_ = type;
    v.number_ = value;
    return v;
}

PlistValue PlistValue::makeDict(std::map<std::string, PlistValue> entries) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(entries);
    return v;
}

PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(items);
    return v;
}

namespace {

constexpr int kMaxDepth = 64;   // deeper nesting than any real property list; guards the recursion

// Stricter than asNumber: apart from surrounding whitespace the whole text must be the number, so
// " 12 " passes and "12x" fails.
bool parseNumber(const char* text, bool integer, double& out) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    char* end = nullptr;
    // The conversions set errno on a range error but do not clear it on success, so an old ERANGE
    // would reject a good number.
    errno = 0;
    // Integers also end up in a double, so magnitudes above 2^53 may be rounded.
    out = integer ? static_cast<double>(std::strtoll(text, &end, 10)) : std::strtod(text, &end);
    if (end == text || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    return *end == '\0';
}

// Assigns out only once the element and everything inside it has parsed. The top element has depth
// 0, so depths 0 to 64 are accepted.
bool parseElement(const pugi::xml_node& node, PlistValue& out, std::string& error, int depth) {
    if (depth > kMaxDepth) {
        error = "nesting too deep";
        return false;
    }
    const std::string name = node.name();
    using T = PlistValue::Type;
    // A date takes the String type, so later code cannot tell it from a string.
    if (name == "string" || name == "date") {
        out = PlistValue::makeString(T::String, node.text().get());
    } else if (name == "data") {
        out = PlistValue::makeString(T::Data, node.text().get());
    } else if (name == "real" || name == "integer") {
        double v = 0;
        if (!parseNumber(node.text().get(), name == "integer", v)) {
            error = "bad <" + name + "> value \"" + node.text().get() + "\"";
            return false;
        }
        out = PlistValue::makeNumber(name == "real" ? T::Real : T::Integer, v);
    } else if (name == "true" || name == "false") {
        out = PlistValue::makeNumber(T::Bool, name == "true" ? 1 : 0);
    } else if (name == "dict") {
        std::map<std::string, PlistValue> entries;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // Skips comments and other nodes that are not elements, which may stand between
            // entries.
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) != "key") {
                error = std::string("expected <key> in <dict>, found <") + child.name() + ">";
                return false;
            }
            std::string key = child.text().get();
            pugi::xml_node value = child.next_sibling();
            while (value && value.type() != pugi::node_element) value = value.next_sibling();
            if (!value) {
                error = "key \"" + key + "\" has no value";
                return false;
            }
            PlistValue parsed;
            if (!parseElement(value, parsed, error, depth + 1)) return false;
            // When a key occurs twice, the later value replaces the earlier one.
            entries[key] = std::move(parsed);
            // The loop then steps on from the value to the next key; without this the value itself
            // would be checked as a key and rejected.
            child = value;
        }
        out = PlistValue::makeDict(std::move(entries));
    } else if (name == "array") {
        std::vector<PlistValue> items;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            PlistValue parsed;
            if (!parseElement(child, parsed, error, depth + 1)) return false;
            items.push_back(std::move(parsed));
        }
        out = PlistValue::makeArray(std::move(items));
    } else {
        error = "unknown element <" + name + ">";
        return false;
    }
    return true;
}

}  // namespace

bool parsePlist(const uint8_t* data, size_t size, PlistValue& out, std::string& error) {
    // Clearing first means that a failed parse leaves a value of type None, not the caller's
    // earlier content.
    out = PlistValue();
    if (!data || size == 0) {
        error = "empty file";
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(data, size);
    if (!result) {
        error = std::string("XML error: ") + result.description() + " at byte " + std::to_string(result.offset);
        return false;
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        error = "no <plist> root element";
        return false;
    }
    // Only the first element below the root is read; later siblings are ignored.
    pugi::xml_node top = root.first_child();
    while (top && top.type() != pugi::node_element) top = top.next_sibling();
    if (!top) {
        error = "<plist> is empty";
        return false;
    }
    return parseElement(top, out, error, 0);
}

// Each symbol adds six bits, and a byte is written as soon as eight are waiting. "QUI=" holds 18
// bits: it yields the two bytes "AB", and the last 2 bits are dropped.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    size_t symbols = 0, padding = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') { ++padding; continue; }
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        else return false;
        if (padding) return false;   // data after the padding
        ++symbols;
        // Bits already written move up and finally fall off the top, which is well defined for an
        // unsigned type; at most 12 bits are still needed at once.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    // One symbol over a multiple of four carries just six bits, too few for a byte. Absent padding
    // is accepted, since only more than two signs is an error.
    if (symbols % 4 == 1 || padding > 2) {
        out.clear();
        return false;
    }
    return true;
}

bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t maxBytes) {
    out.clear();
    if (in.empty()) return false;
    // Zeroed allocator fields make zlib use its default memory functions.
    z_stream zs{};
    // 15 + 32: accept both the zlib and the gzip header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    int rc = Z_OK;
    uint8_t chunk[16384];
    // Runs until zlib reports the end of the stream; input bytes after that point are ignored.
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // This also catches Z_BUF_ERROR, which zlib returns when it can make no progress, for
        // example when the input has run out.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = sizeof chunk - zs.avail_out;
        // Tested before the chunk is appended, so out never grows beyond maxBytes; a result of
        // exactly maxBytes passes.
        if (out.size() + produced > maxBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            rc = Z_DATA_ERROR;   // truncated stream
            break;
        }
    }
    // Every exit from the loop comes through here, so zlib's internal state is freed on failure
    // too.
    inflateEnd(&zs);
    // Anything short of a complete stream counts as failure, and the partial output is thrown
    // away.
    if (rc != Z_STREAM_END) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace stage
