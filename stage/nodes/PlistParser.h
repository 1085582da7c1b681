#pragma once
// PlistParser: XML property lists (the format of particle definitions) into a tree of PlistValue.
//
// Supported elements: dict, array, string, real, integer, true, false, data (base64, kept as text), date
// (kept as text). Anything else, a dict key without a value or a missing root is an error with a reason;
// the caller logs it with the file name.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace stage {

class PlistValue {
public:
    enum class Type { None, String, Real, Integer, Bool, Data, Dict, Array };

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isNumber() const { return type_ == Type::Real || type_ == Type::Integer || type_ == Type::Bool; }

    // A number of any numeric kind (a numeric string too); `fallback` when there is none.
    double asNumber(double fallback = 0) const;
    // The text of a string, data or date; a number printed; empty otherwise.
    std::string asString() const;
    const std::map<std::string, PlistValue>& dict() const { return dict_; }
    const std::vector<PlistValue>& array() const { return array_; }
    // The value of a dict key, or null when absent or when this is not a dict.
    const PlistValue* find(const std::string& key) const;

    static PlistValue makeString(Type type, std::string text);
    static PlistValue makeNumber(Type type, double value);
    static PlistValue makeDict(std::map<std::string, PlistValue> entries);
    static PlistValue makeArray(std::vector<PlistValue> items);

private:
    Type type_ = Type::None;
    double number_ = 0;
    std::string text_;
    std::map<std::string, PlistValue> dict_;
    std::vector<PlistValue> array_;
};

// Parses a property list from bytes. False with a reason in `error` on malformed input.
bool parsePlist(const uint8_t* data, size_t size, PlistValue& out, std::string& error);

// Standard base64 (whitespace ignored). False on a character outside the alphabet or a bad length.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
// Inflates gzip or zlib data (detected from the header) into out, at most maxBytes. False on bad data or
// when the result would be larger.
bool inflateData(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, size_t maxBytes);

}  // namespace stage
