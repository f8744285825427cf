/*
 * Turns JSON text into typed values and reports bad input as a ConfigError that names the file and
 * the place. parseJsonText() builds the node tree; a JsonReader then wraps one node, and field()
 * and read() create a child reader for each nested value, extending the place as they descend. The
 * typed read methods check a node's type and range before handing a value back. Given a list for
 * unknown keys, member() notes each name asked for, and reportUnknownKeys() compares these with
 * the object's keys once its record has been read.
 */
#include "engine/services/Json.h"

#include "engine/services/DataFolder.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t k_MaxShownValue = 60;

std::string describe(const Json& i_Node) {
    switch (i_Node.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return std::string("boolean ") + (i_Node.get<bool>() ? "true" : "false");
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer " + i_Node.dump();
    case Json::value_t::number_float:
        return "number " + i_Node.dump();
    case Json::value_t::string: {
        // The replace handler keeps dump() from throwing on invalid UTF-8 while an error message
        // is being built.
        std::string shown = i_Node.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (shown.size() > k_MaxShownValue) {
            // The cut removes the closing quote, so it is added back after the dots.
            shown = shown.substr(0, k_MaxShownValue) + "...\"";
        }
        return "string " + shown;
    }
    case Json::value_t::array:
        return "an array of " + std::to_string(i_Node.size()) + (i_Node.size() == 1 ? " item" : " items");
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

// nlohmann reports the 1-based offset of the last byte it read.
void lineAndColumn(const std::string& i_Text, size_t i_Byte, size_t& o_Line, size_t& o_Column) {
    const size_t end = std::min(i_Byte == 0 ? 0 : i_Byte - 1, i_Text.size());
    o_Line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < end; ++i) {
        if (i_Text[i] == '\n') {
            ++o_Line;
            lineStart = i + 1;
        }
    }
    o_Column = end - lineStart + 1;
}

} // namespace

// Keeps a reference to i_Node, so the node must outlive the reader; child readers share the
// o_UnknownKeys list.
JsonReader::JsonReader(const Json& i_Node, std::string i_File, std::string i_Place,
                       std::vector<std::string>* o_UnknownKeys)
    : m_Node(i_Node), m_File(std::move(i_File)), m_Place(std::move(i_Place)), m_UnknownKeys(o_UnknownKeys) {}

// Notes the name even when the key is absent. A key holding null still gives a node, not nullptr,
// so a typed read rejects it instead of keeping the default.
const Json* JsonReader::member(const char* i_Name) {
    if (!m_Node.is_object()) {
        failExpected("an object");
    }
    if (m_UnknownKeys) {
        m_AskedKeys.emplace_back(i_Name);
    }
    const auto it = m_Node.find(i_Name);
    return it == m_Node.end() ? nullptr : &*it;
}

// Does not note the name as asked: a key only tested here is still reported as unknown.
bool JsonReader::has(const char* i_Name) const { return m_Node.is_object() && m_Node.contains(i_Name); }

std::string JsonReader::childPlace(const std::string& i_Name) const {
    return m_Place.empty() ? i_Name : m_Place + "." + i_Name;
}

// read() calls this after the record's own reader, since a key counts as unknown only once the
// field() calls have been made.
void JsonReader::reportUnknownKeys() const {
    if (!m_UnknownKeys || !m_Node.is_object()) {
        return;
    }
    for (const auto& item : m_Node.items()) {
        bool asked = false;
        for (const std::string& name : m_AskedKeys) {
            if (name == item.key()) {
                asked = true;
                break;
            }
        }
        if (!asked) {
            m_UnknownKeys->push_back(childPlace(item.key()));
        }
    }
}

void JsonReader::fail(const std::string& i_Message) const {
    throw ConfigError(m_File + ": at " + (m_Place.empty() ? std::string("top level") : m_Place) + ": " +
                      i_Message);
}

void JsonReader::failExpected(const std::string& i_Expected) const {
    fail("expected " + i_Expected + ", found " + describe(m_Node));
}

void JsonReader::readBool(bool& o_Value) const {
    if (!m_Node.is_boolean()) {
        failExpected("true or false");
    }
    o_Value = m_Node.get<bool>();
}

std::int64_t JsonReader::readSigned(std::int64_t i_Min, std::int64_t i_Max) const {
    const std::string expected =
        "an integer from " + std::to_string(i_Min) + " to " + std::to_string(i_Max);
    // Must come first: the parser stores 200 as unsigned, and is_number_integer() is true for
    // unsigned nodes too. i_Max must not be negative, or the cast would turn it into a huge limit.
    if (m_Node.is_number_unsigned()) {
        const auto v = m_Node.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(i_Max)) {
            failExpected(expected);
        }
        return static_cast<std::int64_t>(v);
    }
    if (m_Node.is_number_integer()) {
        const auto v = m_Node.get<std::int64_t>();
        if (v < i_Min || v > i_Max) {
            failExpected(expected);
        }
        return v;
    }
    if (m_Node.is_number_float()) {
        // Whole numbers written as 3.0 are accepted; anything with a fraction is not.
        const double v = m_Node.get<double>();
        if (std::trunc(v) != v || v < static_cast<double>(i_Min) || v > static_cast<double>(i_Max)) {
            failExpected(expected);
        }
        return static_cast<std::int64_t>(v);
    }
    failExpected("an integer");
}

std::uint64_t JsonReader::readUnsigned(std::uint64_t i_Max) const {
    const std::string expected = "an integer from 0 to " + std::to_string(i_Max);
    if (m_Node.is_number_unsigned()) {
        const auto v = m_Node.get<std::uint64_t>();
        if (v > i_Max) {
            failExpected(expected);
        }
        return v;
    }
    if (m_Node.is_number_integer()) {
        // Unsigned nodes have returned above, so in parsed text this is a number with a minus
        // sign.
        failExpected(expected);
    }
    if (m_Node.is_number_float()) {
        const double v = m_Node.get<double>();
        if (std::trunc(v) != v || v < 0 || v > static_cast<double>(i_Max)) {
            failExpected(expected);
        }
        return static_cast<std::uint64_t>(v);
    }
    failExpected("an integer");
}

double JsonReader::readNumber(double i_MaxMagnitude) const {
    if (!m_Node.is_number()) {
        failExpected("a number");
    }
    const double v = m_Node.get<double>();
    // Tested before read() narrows to float: 1e39 is finite as a double but above the float limit
    // of about 3.4e38.
    if (!std::isfinite(v) || std::fabs(v) > i_MaxMagnitude) {
        failExpected("a number within +/-" + Json(i_MaxMagnitude).dump());
    }
    return v;
}

void JsonReader::readString(std::string& o_Value) const {
    if (!m_Node.is_string()) {
        failExpected("a string");
    }
    o_Value = m_Node.get<std::string>();
}

// i_RequiredSize counts only with i_SizeFixed; vectors pass 0 and false and take any length.
void JsonReader::expectArray(size_t i_RequiredSize, bool i_SizeFixed) const {
    if (!m_Node.is_array() || (i_SizeFixed && m_Node.size() != i_RequiredSize)) {
        failExpected(i_SizeFixed ? "an array of " + std::to_string(i_RequiredSize) + " items" : "an array");
    }
}

Json parseJsonText(const std::string& i_Text, const std::string& i_SourceName) {
    try {
        return Json::parse(i_Text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        size_t line = 0;
        size_t column = 0;
        lineAndColumn(i_Text, e.byte, line, column);
        std::string detail = e.what();
        // The library's text already gives line and column, so everything up to the colon after
        // them is cut. Without "column" in it the search finds nothing and the text stays whole.
        const size_t cut = detail.find(": ", detail.find("column"));
        if (cut != std::string::npos) {
            detail = detail.substr(cut + 2);
        }
        throw ConfigError(i_SourceName + ": malformed JSON at line " + std::to_string(line) + ", column " +
                          std::to_string(column) + ": " + detail);
    } catch (const Json::exception& e) {
        // Numbers beyond a double (1e999) and the like arrive as out_of_range, not parse_error.
        throw ConfigError(i_SourceName + ": unreadable JSON: " + e.what());
    }
}

std::string readConfigFileText(const std::string& i_Path) {
    // Far beyond any configuration; a bigger file, a FIFO or a device is refused unread.
    constexpr size_t k_MaxBytes = size_t{16} << 20;
    FileRead read = readRegularFile(i_Path, k_MaxBytes);
    if (read.result == FileRead::eResult::Missing) {
        throw ConfigError(i_Path + ": cannot open file");
    }
    if (read.result == FileRead::eResult::Refused) {
        throw ConfigError(i_Path + ": " + read.why);
    }
    // A member of a local is not moved implicitly on return; without std::move the text would be
    // copied.
    return std::move(read.text);
}

void logUnknownConfigKeys(const std::string& i_Path, const std::vector<std::string>& i_UnknownKeys) {
    if (i_UnknownKeys.empty()) {
        return;
    }
    std::string list;
    for (const std::string& key : i_UnknownKeys) {
        list += (list.empty() ? "" : ", ") + key;
    }
    Log::warn(i_Path + ": ignoring unknown keys: " + list);
}

void logConfigError(const ConfigError& i_Error) { Log::error(i_Error.what()); }

} // namespace engine
